#include "puzzle/puzzle_show.hpp"

#include <string>

#include "platform/engine.hpp"
#include "platform/object.hpp"
#include "platform/ui/text.hpp"

namespace pr {

namespace {

// Child k of `board` is there and draws a sprite.
bool has_sprite(const GameObject& board, int k) {
    return k < board.child_count() && board.child(k).find_sprite_renderer() != nullptr;
}

// The sprite child k of `board` draws; has_sprite(board, k) must hold.
const Sprite& sprite_of(const GameObject& board, int k) {
    return board.child(k).find_sprite_renderer()->sprite;
}

Vec2 between(const GameObject& from, const GameObject& to) {
    Vec2 a = from.world_position();
    Vec2 b = to.world_position();
    return {a.x - b.x, a.y - b.y};
}

std::string count_of(int moves) {
    return std::to_string(moves) + (moves == 1 ? " move" : " moves");
}

}  // namespace

const PuzzleShow::Snapshot& PuzzleShow::snapshot(const GameObject* board) {
    engine_.presentation().snapshot(board, before_);
    return before_;
}

void PuzzleShow::fade_changed(const GameObject& board, const Snapshot& before, int skip_a,
                              int skip_b, double delay) {
    Presentation& p = engine_.presentation();
    for (int k = 0; k < static_cast<int>(before.size()) && has_sprite(board, k); ++k) {
        if (k == skip_a || k == skip_b) continue;
        const Sprite& was = before[static_cast<std::size_t>(k)];
        if (was != sprite_of(board, k)) p.fade(board.child(k), was, Presentation::kFade, delay);
    }
}

void PuzzleShow::helping() {
    counting_ = false;
    if (label_ != nullptr) label_->set_text("");
}

void PuzzleShow::moved(const GameObject& board, const Snapshot& before, int from, int to,
                       bool solved, bool shown) {
    if (counting_) {
        ++moves_;
        show_count();
    }
    // Solved by show-me: a quiet word, no count and no praise.
    if (solved && shown && label_ != nullptr) label_->set_text("We solved it together!");
    if (!engine_.presentation().enabled()) return;
    if (to >= static_cast<int>(before.size()) || from >= static_cast<int>(before.size())) return;
    Presentation& p = engine_.presentation();
    const GameObject& piece = board.child(to);
    p.slide(piece, between(board.child(from), piece), Presentation::kSlide, 0,
            before[static_cast<std::size_t>(to)]);
    if (!solved) {
        // Moved while the solved picture was on view: the rest comes back too.
        fade_changed(board, before, from, to);
        engine_.play_effect(effects::kSlide);
        return;
    }
    // The piece settles, the picture's own last piece comes up in the empty
    // place, and the board celebrates.
    p.fade(board.child(from), before[static_cast<std::size_t>(to)], Presentation::kFade,
           Presentation::kSlide);
    fade_changed(board, before, from, to, Presentation::kSlide);
    if (shown) {
        p.pop(board, Presentation::kSlide);
        engine_.play_effect(effects::kMatch);
        return;
    }
    Rect area = board.world_rect();
    p.celebrate(area, "Well done!", counting_ ? count_of(moves_) : "",
                Presentation::kSlide + Presentation::kFade / 2);
    engine_.play_effect(effects::kWin);
}

void PuzzleShow::blocked(const GameObject& cell) {
    engine_.presentation().shake(cell);
    engine_.play_effect(effects::kBlocked);
}

void PuzzleShow::shuffled(const GameObject& board, const Snapshot& before) {
    moves_ = 0;
    counting_ = true;
    show_count();
    Presentation& p = engine_.presentation();
    p.stop_celebration();
    if (!p.enabled()) return;
    const int cells = static_cast<int>(before.size());
    std::vector<bool> taken(before.size(), false);
    for (int k = 0; k < cells && has_sprite(board, k); ++k) {
        const Sprite& now = sprite_of(board, k);
        // The piece travels from where it was; the empty place comes up where it is.
        int was = -1;
        for (int o = 0; o < cells && was < 0; ++o) {
            if (!taken[static_cast<std::size_t>(o)] && before[static_cast<std::size_t>(o)] == now)
                was = o;
        }
        if (was < 0) {
            p.fade(board.child(k), before[static_cast<std::size_t>(k)]);
            continue;
        }
        taken[static_cast<std::size_t>(was)] = true;
        // One after another, cell by cell, all home within the shuffle's time.
        const double delay = Presentation::kShuffle * 0.3 * k / cells;
        p.slide(board.child(k), between(board.child(was), board.child(k)),
                Presentation::kShuffle * 0.7, delay);
    }
    engine_.play_effect(effects::kSlide);
}

// A sweep over the board, cell after cell, so that only some of them are
// half-way at once.
void PuzzleShow::previewed(const GameObject& board, const Snapshot& before) {
    Presentation& p = engine_.presentation();
    const int cells = static_cast<int>(before.size());
    for (int k = 0; k < cells && has_sprite(board, k); ++k) {
        const Sprite& was = before[static_cast<std::size_t>(k)];
        if (was == sprite_of(board, k)) continue;
        p.fade(board.child(k), was, Presentation::kFade * 0.5,
               Presentation::kFade * 1.1 * k / cells);
    }
}

void PuzzleShow::show_count() {
    if (label_ != nullptr) label_->set_text("Moves: " + std::to_string(moves_));
}

}  // namespace pr
