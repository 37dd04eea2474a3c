#pragma once

#include <vector>

#include "platform/presentation.hpp"
#include "platform/sprite.hpp"
#include "puzzle/board.hpp"

namespace pr {

class Engine;
class GameObject;
namespace ui {
class Text;
}

// What the puzzle screen shows beyond its state: a moved piece slides, a
// piece that cannot move shakes, a shuffle sends the pieces travelling, the
// preview cross-fades, the moves since the last shuffle are counted on
// screen, and the solved board celebrates. Each call comes after the state
// change it shows and changes no state of the game. What the cells showed
// and show comes from the board, never from their sprites.
class PuzzleShow {
  public:
    // `pieces`: the picture set in play, entry p the image of piece p.
    PuzzleShow(Engine& engine, const std::vector<Sprite>& pieces)
        : engine_(engine), pieces_(pieces) {}

    // What the cells show: nothing (the scene's empty cells, before the
    // screen draws them), the board's arrangement, or the solved picture
    // (with the picture's own last piece).
    enum class Shows { nothing, arrangement, picture };
    struct View {
        SlidingBoard board;
        Shows shows;
    };
    // The picture's own last piece; null: none.
    void set_last_piece(const Sprite* last) { last_ = last; }

    // The piece of cell `from` went to `to`; `shown` when show-me moved it.
    void moved(const GameObject& board, const View& before, const View& now, int from, int to,
               bool solved, bool shown = false);
    // Show-me plays: its moves are not the child's to count.
    void helping();
    void blocked(const GameObject& cell);
    void shuffled(const GameObject& board, const View& before, const View& now);
    void previewed(const GameObject& board, const View& before, const View& now);

    // Where the count of moves is written; null: nowhere.
    void set_label(ui::Text* label) { label_ = label; }

  private:
    void show_count();
    const Sprite& look(const View& view, int cell) const;
    void show_picture_name(const GameObject& board);
    // Every cell not in `skip` whose picture changed comes up through the old one.
    void fade_changed(const GameObject& board, const View& before, const View& now, int skip_a,
                      int skip_b, double delay = 0);

    Engine& engine_;
    const std::vector<Sprite>& pieces_;
    const Sprite* last_ = nullptr;
    ui::Text* label_ = nullptr;
    int moves_ = 0;
    bool counting_ = false;
};

}  // namespace pr
