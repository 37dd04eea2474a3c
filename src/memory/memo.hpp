#pragma once

#include <string>
#include <vector>

#include "memory/memo_show.hpp"
#include "platform/controller.hpp"
#include "platform/int_table.hpp"
#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/scene/registry.hpp"
#include "platform/sprite.hpp"
#include "platform/types.hpp"
#include "platform/ui/button.hpp"

namespace pr {

// The memory game: 24 cards, twelve faces on two cards each. The player sees
// the face-up deal, presses START, then turns two cards a turn in search of
// pairs; the twelfth pair wins.
class memo : public Controller {
  public:
    explicit memo(const ControllerContext& ctx);

    // --- filled by the scene ---
    GameObject* memos = nullptr;
    std::vector<Sprite> memo_1;
    std::vector<Sprite> memo_2;
    std::vector<Sprite> memo_3;
    std::vector<Sprite> memo_4;
    Sprite deafault;
    ui::Button* Start_btn = nullptr;
    // The row of small cards that shows the pairs found (optional).
    GameObject* pairs_row = nullptr;

    void start() override;
    void update() override;
    void on_gui() override;

    // Click actions.
    void onstartclick();
    void Open();

    // The deal and the board's looks.
    void check(IntList& alpha);
    void addvalue_hasttable();
    void setsprite();
    void setDEFsprite();
    void set_face(GameObject& card, int index, const Sprite& face);
    void enablecollider();
    void disablecollider();

    // Turns.
    void checkMatcher(int a, int b);
    Routine wait();

    // Read-only views of the working state, for the driver and the tests.
    struct State {
        bool countC;
        int counter;
        bool turn;
        int a;
        int b;
        int match;
        bool show;
    };
    State state() const { return {countC, counter, turn, a, b, match, show}; }
    const IntTable& board_map() const { return random; }
    const IntList& deal_order() const { return first_list; }
    const std::vector<Sprite>& faces_in_play() const { return Sprite_memo; }
    Rect window_rect() const { return windowRect; }

  private:
    static constexpr int kFaces = 12;

    GameObject& board() const;
    GameObject& cell(int i) const;
    // Returns what is wrong with the chosen set, or "".
    std::string copy_card_set();
    void deal();

    IntTable random;
    Rect windowRect;
    bool show = false;
    std::vector<Sprite> Sprite_memo;
    int counter = 0;
    bool countC = false;
    int a = 0;
    int b = 0;
    int match = 0;
    bool turn = false;
    IntList first_list;
    MemoShow show_;
};

void register_memo(scene::Registry& registry);

}  // namespace pr
