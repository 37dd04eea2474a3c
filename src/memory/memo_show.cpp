#include "memory/memo_show.hpp"

#include "platform/engine.hpp"
#include "platform/object.hpp"

namespace pr {

namespace {

constexpr int kColumns = 4;
constexpr int kPairs = 12;

}  // namespace

void MemoShow::before_change(const GameObject* board) {
    engine_.presentation().snapshot(board, before_);
}

void MemoShow::flip_changed(const GameObject& board) {
    Presentation& p = engine_.presentation();
    bool any = false;
    const auto& cards = board.children();
    for (std::size_t k = 0; k < before_.size() && k < cards.size(); ++k) {
        const SpriteRenderer* now = cards[k]->find_sprite_renderer();
        if (now == nullptr) break;
        const Sprite& was = before_[k];
        if (was == now->sprite) continue;
        // A wave over the board, row after row.
        const int i = static_cast<int>(k);
        double delay = 0.045 * (i / kColumns) + 0.02 * (i % kColumns);
        p.flip(*cards[k], was, delay);
        any = true;
    }
    if (any) engine_.play_effect(effects::kFlip);
}

void MemoShow::dealt(const GameObject& board) {
    empty_row();
    engine_.presentation().stop_celebration();
    flip_changed(board);
}

void MemoShow::turned_down(const GameObject& board) {
    flip_changed(board);
}

void MemoShow::turned(const GameObject& card, const Sprite& was) {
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
                     const Sprite& face, int pairs) {
    Presentation& p = engine_.presentation();
    // Once the second card is face up.
    p.pop(first, Presentation::kFlip);
    p.pop(second, Presentation::kFlip);
    if (row_ != nullptr && pairs >= 1 && pairs <= row_->child_count()) {
        GameObject& slot = row_->child(pairs - 1);
        if (SpriteRenderer* s = slot.find_sprite_renderer()) s->sprite = face;
        p.pop(slot, Presentation::kFlip);
    }
    if (pairs < kPairs) {
        engine_.play_effect(effects::kMatch);
        return;
    }
    p.celebrate(board.world_rect(), "Well done!", "All 12 pairs!", Presentation::kFlip);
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
