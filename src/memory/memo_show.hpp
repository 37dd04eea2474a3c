#pragma once

#include <cstdint>
#include <vector>

#include "platform/presentation.hpp"
#include "platform/sprite.hpp"
#include "platform/types.hpp"

namespace pr {

class Engine;
class GameObject;

// What the memory screen shows beyond its state: cards flip when they turn,
// a found pair pops and glows and takes its place in the row of pairs found,
// a miss sounds soft, and the twelfth pair celebrates. Each call comes after
// the state change it shows (`changing` just before it) and changes no state
// of the game.
class MemoShow {
  public:
    explicit MemoShow(Engine& engine) : engine_(engine) {}

    // A new deal or the turn-down, card by card: card number `index` on the
    // board is about to change from the picture `now`. Told just before the
    // change, so that its old look is copied once; it flips, row after row.
    void changing(const GameObject& card, int index, const Sprite& now);
    // Once every card of a deal or the turn-down has changed.
    void dealt();
    void turned_down();
    void turned(const GameObject& card, const Sprite& was);
    void turned_back(const GameObject& first, const Sprite& first_face, const GameObject& second,
                     const Sprite& second_face);
    // `pairs`: how many have been found in this game, this one included, of
    // the game's `of`.
    void found(const GameObject& board, const GameObject& first, const GameObject& second,
               const Sprite& face, int pairs, int of);
    void missed();
    // A tap that turned no card (a face-up card, the pause after a miss, the
    // face-up deal): the card under it shakes, "not now".
    void tapped(const GameObject* board, Vec2 world);

    // The row of small cards that fills up as pairs are found (optional).
    void set_row(GameObject* row) { row_ = row; }

  private:
    void flipped();
    void empty_row();

    Engine& engine_;
    bool any_flipped_ = false;
    GameObject* row_ = nullptr;
    std::uint64_t turned_in_frame_ = 0;
};

}  // namespace pr
