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
#include "puzzle/puzzle_show.hpp"

namespace pr {

// What one level of the puzzle is: its grid size and the order in which the
// neighbours of each cell are read when that cell is tapped.
struct PuzzleLevel {
    int n;
    const std::vector<std::vector<int>>& neighbours;

    int cells() const { return n * n; }
    int blank() const { return n * n - 1; }
};

// The screen of one puzzle level: board, taps, shuffle, win, preview and the
// two dialogs. The three level classes differ only in their PuzzleLevel and
// in what a tap on cell 5 writes to the log.
class sliding_puzzle : public Controller {
  public:
    sliding_puzzle(const ControllerContext& ctx, const PuzzleLevel& level);

    void start() override;
    void update() override;
    void on_gui() override;

    // Click actions.
    void Randomize();
    void setpreview();
    void Open() { show = true; }
    void Open1() { show1 = true; }
    void back();

    void DialogWindow(int windowID);
    void DialogWindow1(int windowID);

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

  private:
    IntTable random;
    IntList first_list;
    bool checkbtn = false;
    bool checkbtn1 = false;

  protected:
    // What a tap on cell 5 writes before and after its neighbours are read.
    virtual void cell5_before() = 0;
    virtual void cell5_after() = 0;
    void print_value();

  private:
    friend struct PuzzlePeek;  // tests and benchmarks look inside

    void setsprite();
    void click_check(int i);
    void swaping(int a, int b);
    void check(IntList& alpha);
    void addvalue_hasttable();
    void make_solvable();
    bool winchecker();
    void setwin();

    GameObject& board() const;
    GameObject& cell(int k) const;
    const Sprite& piece_sprite(int piece) const;

    const PuzzleLevel& level_;
    PuzzleShow show_;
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
        .template field<ui::Text*>("moves_label", &Level::moves_label);
    b.action("Randomize", &Level::Randomize)
        .action("setpreview", &Level::setpreview)
        .action("Open", &Level::Open)
        .action("Open1", &Level::Open1)
        .action("back", &Level::back);
    return b.build();
}

}  // namespace pr
