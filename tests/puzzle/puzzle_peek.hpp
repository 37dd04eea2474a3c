#pragma once

#include <vector>

#include "platform/int_table.hpp"
#include "platform/sprite.hpp"
#include "platform/types.hpp"
#include "puzzle/sliding_puzzle.hpp"

namespace pr {

// Reaches the working state of a puzzle screen, which the screen keeps private.
struct PuzzlePeek {
    explicit PuzzlePeek(sliding_puzzle& p) : p_(p) {}

    IntTable& random() { return p_.random; }
    IntList& first_list() { return p_.first_list; }
    bool& checkbtn() { return p_.checkbtn; }
    bool& checkbtn1() { return p_.checkbtn1; }
    bool& show() { return p_.show; }
    bool& show1() { return p_.show1; }
    Rect& windowRect() { return p_.windowRect; }
    Rect& windowRect1() { return p_.windowRect1; }
    std::vector<Sprite>& Playing_S_puzzle() { return p_.Playing_S_puzzle; }
    bool winchecker() { return p_.winchecker(); }
    void setsprite() { p_.setsprite(); }
    void print_value() { p_.print_value(); }
    void click_check(int i) { p_.click_check(i); }

    // Puts an arrangement on the board (cell -> piece) with the colliders a
    // move would leave: off on the empty cell, on everywhere else.
    void arrange(const std::vector<int>& pieces) {
        p_.random.clear();
        int blank = static_cast<int>(pieces.size()) - 1;
        for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
            p_.random.add(k, pieces[static_cast<std::size_t>(k)]);
            p_.playing_puzzle->child(k).collider().enabled =
                pieces[static_cast<std::size_t>(k)] != blank;
        }
        p_.setsprite();
    }

  private:
    sliding_puzzle& p_;
};

}  // namespace pr
