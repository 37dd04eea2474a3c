/*
 * Adds motion and sound to the memory game, whose controller changes the cards and reports each
 * event here. A change of many cards comes as a series of changing calls, closed by dealt or
 * turned_down, which plays one flip sound for them all. With the presentation off, flips and
 * shakes are skipped along with their sounds, while the match, miss and win effects are still
 * played.
 */
#include "memory/memo_show.hpp"

#include "platform/engine.hpp"
#include "platform/object.hpp"

namespace pr {

namespace {

constexpr int kColumns = 4;

}  // namespace

void MemoShow::changing(const GameObject& card, int index, const Sprite& now) {
    if (!engine_.presentation().enabled()) return;
    // A wave over the board, row after row.
    double delay = 0.045 * (index / kColumns) + 0.02 * (index % kColumns);
    // Index 3 waits 0.06 and index 4, the first of the next row, only 0.045, so the rows overlap
    // as they turn.
    engine_.presentation().flip(card, now, delay);
    any_flipped_ = true;
}

void MemoShow::flipped() {
    if (any_flipped_) engine_.play_effect(effects::kFlip);
    // Cleared so that a later deal that changes no card stays silent.
    any_flipped_ = false;
}

void MemoShow::dealt() {
    empty_row();
    // A new deal can follow a win while its celebration is still on view.
    engine_.presentation().stop_celebration();
    flipped();
}

void MemoShow::turned_down() {
    flipped();
}

void MemoShow::turned(const GameObject& card, const Sprite& was) {
    // The controller calls tapped for the same press right after this; the frame number keeps the
    // card just turned from being shaken as blocked.
    turned_in_frame_ = engine_.frame_count();
    if (!engine_.presentation().enabled()) return;
    engine_.presentation().flip(card, was);
    engine_.play_effect(effects::kFlip);
}

void MemoShow::turned_back(const GameObject& first, const Sprite& first_face,
                           const GameObject& second, const Sprite& second_face) {
    if (!engine_.presentation().enabled()) return;
    engine_.presentation().flip(first, first_face);
    engine_.presentation().flip(second, second_face);
    engine_.play_effect(effects::kFlip);
}

void MemoShow::found(const GameObject& board, const GameObject& first, const GameObject& second,
                     const Sprite& face, int pairs, int of) {
    Presentation& p = engine_.presentation();
    // The pair's name, shown and said in the chosen language.
    if (const std::string* picture = engine_.words().picture_of(face.image)) {
        // A picture without a name in the chosen language is still passed to say.
        if (const std::string* name = engine_.words().name(*picture)) {
            p.show_name(board.world_rect(), *name, Presentation::kFlip);
        }
        engine_.say(*picture);
    }
    // Once the second card is face up.
    p.pop(first, Presentation::kFlip);
    p.pop(second, Presentation::kFlip);
    // pairs includes the one just found, so the first pair fills child 0.
    if (row_ != nullptr && pairs >= 1 && pairs <= row_->child_count()) {
        GameObject& slot = row_->child(pairs - 1);
        if (SpriteRenderer* s = slot.find_sprite_renderer()) s->sprite = face;
        p.pop(slot, Presentation::kFlip);
    }
    // The last pair gets the win effect in place of the match effect.
    if (pairs < of) {
        engine_.play_effect(effects::kMatch);
        return;
    }
    const Words& words = engine_.words();
    p.celebrate(board.world_rect(), words.word("memory.well_done"),
                words.word("memory.all_pairs", std::to_string(of)), Presentation::kFlip);
    engine_.play_effect(effects::kWin);
}

void MemoShow::missed() {
    engine_.play_effect(effects::kMiss);
}

void MemoShow::tapped(const GameObject* board, Vec2 world) {
    if (board == nullptr || !engine_.presentation().enabled() ||
        turned_in_frame_ == engine_.frame_count())
        return;
    for (int k = 0; k < board->child_count(); ++k) {
        const GameObject& card = board->child(k);
        // Cards that a small game hides still have a place on the board, so a tap there must not
        // shake them.
        if (!card.active_self() || !card.world_rect().contains(world)) continue;
        engine_.presentation().shake(card);
        engine_.play_effect(effects::kBlocked);
        return;
    }
}

void MemoShow::empty_row() {
    if (row_ == nullptr) return;
    for (int k = 0; k < row_->child_count(); ++k) {
        if (SpriteRenderer* s = row_->child(k).find_sprite_renderer()) s->sprite = Sprite{};
    }
}

}  // namespace pr
