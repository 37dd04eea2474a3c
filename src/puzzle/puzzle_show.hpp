#pragma once

#include <vector>

#include "platform/presentation.hpp"
#include "platform/sprite.hpp"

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
// change it shows and changes no state of the game.
class PuzzleShow {
  public:
    explicit PuzzleShow(Engine& engine) : engine_(engine) {}

    // The cells' sprites, taken before a change.
    using Snapshot = Presentation::Snapshot;
    // The board's looks before a change; valid until the next call.
    const Snapshot& snapshot(const GameObject* board);

    // The piece of cell `from` went to `to`; `shown` when show-me moved it.
    void moved(const GameObject& board, const Snapshot& before, int from, int to, bool solved,
               bool shown = false);
    // Show-me plays: its moves are not the child's to count.
    void helping();
    void blocked(const GameObject& cell);
    void shuffled(const GameObject& board, const Snapshot& before);
    void previewed(const GameObject& board, const Snapshot& before);

    // Where the count of moves is written; null: nowhere.
    void set_label(ui::Text* label) { label_ = label; }
    int moves() const { return moves_; }

  private:
    void show_count();
    // Every cell not in `skip` whose picture changed comes up through the old one.
    void fade_changed(const GameObject& board, const Snapshot& before, int skip_a, int skip_b,
                      double delay = 0);

    Engine& engine_;
    Snapshot before_;
    ui::Text* label_ = nullptr;
    int moves_ = 0;
    bool counting_ = false;
};

}  // namespace pr
