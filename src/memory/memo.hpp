#pragma once

#include <string>
#include <vector>

#include "memory/memo_show.hpp"
#include "memory/memory_board.hpp"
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
    void enablecollider();
    void disablecollider();

    // Turns.
    void checkMatcher(int a, int b);
    Routine wait();

    // The cards and the turn as they stand.
    const MemoryBoard& board() const { return random; }

  private:
    static constexpr int kFaces = MemoryBoard::kFaces;

    GameObject& board_root() const;
    // The cards of this game's size laid out over the board as large as
    // they go; the cards a small game does not use are hidden.
    void lay_out_cards();
    // A small game takes a different few faces of the set at each deal.
    void choose_faces();
    GameObject& cell(int i) const;
    // The card under the pointer: the one whose collider the point query
    // finds, -1 for none.
    int card_under(Vec2 point) const;
    void turn_card(int i);
    // The picture of what a card shows (MemoryBoard::kBack or a face).
    const Sprite& look(int shown) const;
    // Every card drawn as the board says, each that changes flipping from
    // what it showed in `before`.
    // Sets every card's picture from what it shows now; `shown_before_` holds
    // what each showed before the change.
    void draw_cards();
    // Returns what is wrong with the chosen set, or "".
    std::string copy_card_set();
    void deal();

    // The board map with the looks of the cards, and the turn: counter,
    // countC, a, b, match and turn.
    MemoryBoard random;
    std::vector<int> shown_before_;
    Rect windowRect;
    bool show = false;
    std::vector<Sprite> Sprite_memo;
    IntList first_list;
    MemoShow show_;
    // The pairs of this game (the full game: kFaces), and the board's place
    // and size the cards were laid out for.
    int pairs_;
    Rect laid_out_for_;
};

void register_memo(scene::Registry& registry);

}  // namespace pr
