#pragma once

#include <string>
#include <vector>

#include "platform/controller.hpp"
#include "platform/int_table.hpp"
#include "platform/object.hpp"
#include "platform/scene/registry.hpp"
#include "platform/sprite.hpp"
#include "platform/types.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "puzzle/board.hpp"
#include "puzzle/puzzle_show.hpp"
#include "solver.hpp"  // beside this header; the tests have a helper of the same name

namespace pr {

// What one press of the preview button does, from its caption and the two
// flags: a press on "CONTINUE" ends the preview (the board map's arrangement
// comes back, and `checkbtn` is cleared for the moment), any other shows the
// solved picture; then the caption turns to "CONTINUE" when both flags hold,
// and otherwise `checkbtn` is set.
struct PreviewPress {
    bool ends_preview;
    bool to_continue;
};
PreviewPress preview_press(const std::string& caption, bool checkbtn, bool checkbtn1);

// The screen of one puzzle level: board, taps, shuffle, win, preview and the
// two dialogs. The three level classes differ only in their size and in what
// a tap on cell 5 writes to the log.
class sliding_puzzle : public Controller {
  public:
    sliding_puzzle(const ControllerContext& ctx, int n);

    void start() override;
    void update() override;
    void on_gui() override;
    // Show-me waits while the app is in the background.
    void on_application_focus(bool focused) override;

    // Click actions.
    void Randomize();
    void setpreview();
    void Open() { show = true; }
    void Open1() { show1 = true; }
    void back();
    // Help for a stuck player: the next good move glows, the rest of the
    // solution plays itself, the last move is taken back.
    void Hint();
    void ShowMe();
    void Undo();

    void DialogWindow(int windowID);
    void DialogWindow1(int windowID);

    // The board as it stands: no cells before the first shuffle.
    const SlidingBoard& board() const { return random; }

  private:
    Rect windowRect;
    Rect windowRect1;
    bool show = false;
    bool show1 = false;

  public:
    std::vector<Sprite> puzzle1;
    std::vector<Sprite> puzzle2;
    std::vector<Sprite> puzzle3;
    std::vector<Sprite> puzzle4;
    std::vector<Sprite> puzzle5;
    std::vector<Sprite> puzzle6;
    std::vector<Sprite> puzzle7;
    std::vector<Sprite> puzzle8;
    std::vector<Sprite> puzzle9;
    std::vector<Sprite> puzzle10;

  private:
    std::vector<Sprite> Playing_S_puzzle;

  public:
    std::vector<Sprite> lastSpritr;
    ui::Button* SetPre_btn = nullptr;
    ui::Button* randmize_btn = nullptr;
    GameObject* playing_puzzle = nullptr;
    // Where the moves since the last shuffle are shown (optional).
    ui::Text* moves_label = nullptr;
    // The help buttons, hidden while there is nothing for them to do, and
    // the glow a hint puts over the piece to move (with a copy of the piece
    // as its child, nudged toward the empty cell).
    GameObject* hint_btn = nullptr;
    GameObject* showme_btn = nullptr;
    GameObject* undo_btn = nullptr;
    GameObject* hint_glow = nullptr;

  private:
    SlidingBoard random;
    IntList first_list;
    bool checkbtn = false;
    bool checkbtn1 = false;

  protected:
    // What a tap on cell 5 writes before and after its neighbours are read.
    virtual void cell5_before() = 0;
    virtual void cell5_after() = 0;
    void print_value();

  private:
    void setsprite();
    void click_check(int i);
    void swaping(int a, int b);
    bool winchecker() const { return random.solved(); }
    void setwin();

    GameObject& board_root() const;
    GameObject& cell(int k) const;
    const Sprite& piece_sprite(int piece) const;
    // What the cells show now, for the show to compare with what they showed.
    PuzzleShow::View view() const { return {random, shows_}; }
    // The cell under the pointer: the one whose collider the point query
    // finds, -1 for none.
    int cell_under_pointer() const;

    // --- help and keys ---
    // A move exactly as a tap on cell k makes it: the cell's line, then the
    // tap's own handling.
    void tap(int k);
    void read_keys();
    void go_back();
    bool board_tapped() const;
    bool playing();
    // The cached plan from the board as it stands, if any.
    const std::vector<int>* plan();
    void note_move(const SlidingBoard& before);
    void show_hint();
    void stop_hint();
    void run_showme();
    // How long after this show-me move the next one comes.
    double showme_step(std::size_t moves_left) const;
    void refresh_help();

    static constexpr std::size_t kTableWorkPerFrame = 20'000;  // a few ms

    PuzzleShow show_;
    PuzzleShow::Shows shows_ = PuzzleShow::Shows::nothing;
    solver::Solver solver_;
    std::vector<int> plan_;  // from plan_board_
    SlidingBoard plan_board_;
    // Made before the solver was at its best: made again once it is.
    bool plan_provisional_ = false;
    std::vector<SlidingBoard> history_;  // the board before each move since the last shuffle
    bool undoing_ = false;
    int hint_cell_ = -1;
    double hint_since_ = 0;
    bool showing_ = false;
    double showme_due_ = 0;
    double showme_since_ = 0;
    int showme_made_ = 0;       // moves of this show-me
    bool showme_move_ = false;  // the move being made is show-me's, not the child's
    bool focused_ = true;
    double unfocused_since_ = 0;
};

// The registration table shared by the three level classes.
template <class Level>
scene::ClassInfo puzzle_class(const std::string& name) {
    using Sprites = std::vector<Sprite>;
    // Every picture set and the board hold a piece for each cell; the last
    // pieces, one per picture.
    constexpr scene::Need cells = scene::at_least(Level::N * Level::N);
    scene::ClassBuilder<Level> b(name);
    b.template field<Sprites>("puzzle1", &Level::puzzle1, cells)
        .template field<Sprites>("puzzle2", &Level::puzzle2, cells)
        .template field<Sprites>("puzzle3", &Level::puzzle3, cells)
        .template field<Sprites>("puzzle4", &Level::puzzle4, cells)
        .template field<Sprites>("puzzle5", &Level::puzzle5, cells)
        .template field<Sprites>("puzzle6", &Level::puzzle6, cells)
        .template field<Sprites>("puzzle7", &Level::puzzle7, cells)
        .template field<Sprites>("puzzle8", &Level::puzzle8, cells)
        .template field<Sprites>("puzzle9", &Level::puzzle9, cells)
        .template field<Sprites>("puzzle10", &Level::puzzle10, cells)
        .template field<Sprites>("lastSpritr", &Level::lastSpritr, scene::at_least(10))
        .template field<ui::Button*>("SetPre_btn", &Level::SetPre_btn, scene::kNeeded)
        .template field<ui::Button*>("randmize_btn", &Level::randmize_btn, scene::kNeeded)
        .template field<GameObject*>("playing_puzzle", &Level::playing_puzzle, cells)
        .template field<ui::Text*>("moves_label", &Level::moves_label)
        .template field<GameObject*>("hint_btn", &Level::hint_btn)
        .template field<GameObject*>("showme_btn", &Level::showme_btn)
        .template field<GameObject*>("undo_btn", &Level::undo_btn)
        .template field<GameObject*>("hint_glow", &Level::hint_glow);
    b.action("Randomize", &Level::Randomize)
        .action("setpreview", &Level::setpreview)
        .action("Open", &Level::Open)
        .action("Open1", &Level::Open1)
        .action("back", &Level::back)
        .action("Hint", &Level::Hint)
        .action("ShowMe", &Level::ShowMe)
        .action("Undo", &Level::Undo);
    return b.build();
}

}  // namespace pr
