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

const Sprite kNothing{};

Vec2 between(const GameObject& from, const GameObject& to) {
    Vec2 a = from.world_position();
    Vec2 b = to.world_position();
    return {a.x - b.x, a.y - b.y};
}

std::string count_of(const Words& words, int moves) {
    return words.word(moves == 1 ? "puzzle.count.one" : "puzzle.count.other",
                      std::to_string(moves));
}

}  // namespace

const Sprite& PuzzleShow::look(const View& view, int cell) const {
    const int last = view.board.blank();
    int piece = cell;
    switch (view.shows) {
        case Shows::nothing:
            return kNothing;
        case Shows::arrangement:
            piece = view.board.at(cell);
            break;
        case Shows::picture:
            if (cell == last) return last_ != nullptr ? *last_ : kNothing;
            break;
    }
    return piece < static_cast<int>(pieces_.size()) ? pieces_[static_cast<std::size_t>(piece)]
                                                    : kNothing;
}

void PuzzleShow::fade_changed(const GameObject& board, const View& before, const View& now,
                              int skip_a, int skip_b, double delay) {
    Presentation& p = engine_.presentation();
    const int cells = before.board.blank() + 1;
    for (int k = 0; k < cells && has_sprite(board, k); ++k) {
        if (k == skip_a || k == skip_b) continue;
        const Sprite& was = look(before, k);
        if (was != look(now, k)) p.fade(board.child(k), was, Presentation::kFade, delay);
    }
}

void PuzzleShow::helping() {
    counting_ = false;
    if (label_ != nullptr) label_->set_text("");
}

// The solved picture's name, shown once the last piece is in and said in
// the chosen language.
void PuzzleShow::show_picture_name(const GameObject& board) {
    for (const Sprite& piece : pieces_) {
        const std::string* picture = engine_.words().picture_of(piece.image);
        if (picture == nullptr) continue;
        Presentation& p = engine_.presentation();
        // As the celebration comes, with motion or without: the name said
        // is printed, and what is printed never waits on motion.
        const double delay = Presentation::kSlide + Presentation::kFade / 2;
        if (const std::string* name = engine_.words().name(*picture)) {
            p.show_name(board.world_rect(), *name, delay, Presentation::kCelebration);
        }
        engine_.say_after(*picture, delay);
        return;
    }
}

void PuzzleShow::moved(const GameObject& board, const View& before, const View& now, int from,
                       int to, bool solved, bool shown) {
    if (counting_) {
        ++moves_;
        show_count();
    }
    // Solved by show-me: a quiet word, no count and no praise.
    if (solved && shown && label_ != nullptr)
        label_->set_text(engine_.words().word("puzzle.solved_together"));
    if (solved) show_picture_name(board);
    if (!engine_.presentation().enabled()) return;
    if (!has_sprite(board, to) || !has_sprite(board, from)) return;
    Presentation& p = engine_.presentation();
    const GameObject& piece = board.child(to);
    p.slide(piece, between(board.child(from), piece), Presentation::kSlide, 0, look(before, to));
    if (!solved) {
        // Moved while the solved picture was on view: the rest comes back too.
        fade_changed(board, before, now, from, to);
        engine_.play_effect(effects::kSlide);
        return;
    }
    // The piece settles, the picture's own last piece comes up in the empty
    // place, and the board celebrates.
    p.fade(board.child(from), look(before, to), Presentation::kFade, Presentation::kSlide);
    fade_changed(board, before, now, from, to, Presentation::kSlide);
    if (shown) {
        p.pop(board, Presentation::kSlide);
        engine_.play_effect(effects::kMatch);
        return;
    }
    Rect area = board.world_rect();
    const Words& words = engine_.words();
    p.celebrate(area, words.word("puzzle.well_done"), counting_ ? count_of(words, moves_) : "",
                Presentation::kSlide + Presentation::kFade / 2);
    engine_.play_effect(effects::kWin);
}

void PuzzleShow::blocked(const GameObject& cell) {
    engine_.presentation().shake(cell);
    engine_.play_effect(effects::kBlocked);
}

void PuzzleShow::shuffled(const GameObject& board, const View& before, const View& now) {
    moves_ = 0;
    counting_ = true;
    show_count();
    Presentation& p = engine_.presentation();
    p.stop_celebration();
    if (!p.enabled()) return;
    int cells = 0;
    while (cells <= before.board.blank() && has_sprite(board, cells)) ++cells;
    std::vector<bool> taken(static_cast<std::size_t>(cells), false);
    for (int k = 0; k < cells; ++k) {
        const Sprite& shown = look(now, k);
        // The piece travels from where it was; the empty place comes up where it is.
        int was = -1;
        for (int o = 0; o < cells && was < 0; ++o) {
            if (!taken[static_cast<std::size_t>(o)] && look(before, o) == shown) was = o;
        }
        if (was < 0) {
            p.fade(board.child(k), look(before, k));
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
void PuzzleShow::previewed(const GameObject& board, const View& before, const View& now) {
    Presentation& p = engine_.presentation();
    if (!p.enabled()) return;
    int cells = 0;
    while (cells <= before.board.blank() && has_sprite(board, cells)) ++cells;
    for (int k = 0; k < cells; ++k) {
        const Sprite& was = look(before, k);
        if (was == look(now, k)) continue;
        p.fade(board.child(k), was, Presentation::kFade * 0.5,
               Presentation::kFade * 1.1 * k / cells);
    }
}

void PuzzleShow::show_count() {
    if (label_ != nullptr)
        label_->set_text(engine_.words().word("puzzle.moves", std::to_string(moves_)));
}

}  // namespace pr
