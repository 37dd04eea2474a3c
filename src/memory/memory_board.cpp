/*
 * Keeps the deal as two arrays indexed by cell, the faces and what each card shows, and steps a
 * turn through pick, judge and turn_back. A miss leaves counter_ at 2, which makes takes_picks
 * answer no until turn_back or start_play sets it to 0. pick does not ask takes_picks itself, so
 * the caller has to.
 */
#include "memory/memory_board.hpp"

#include <stdexcept>
#include <string>

namespace pr {

std::size_t MemoryBoard::checked(int cell) const {
    if (cell < 0 || cell >= count()) {
        throw std::out_of_range("the key " + std::to_string(cell) +
                                " was not present in the table");
    }
    return static_cast<std::size_t>(cell);
}

int MemoryBoard::face(int cell) const {
    return faces_[checked(cell)];
}

int MemoryBoard::shown(int cell) const {
    return shown_[checked(cell)];
}

void MemoryBoard::deal(const std::vector<int>& order) {
    faces_ = order;
    shown_.resize(faces_.size(), kBack);
    match_ = 0;
    turn_ = false;
}

void MemoryBoard::clear() {
    faces_.clear();
    shown_.clear();
}

void MemoryBoard::show_faces() {
    shown_ = faces_;
}

void MemoryBoard::show_backs() {
    shown_.assign(faces_.size(), kBack);
}

void MemoryBoard::start_play() {
    counter_ = 0;
    countC_ = true;
}

void MemoryBoard::stop_play() {
    countC_ = false;
}

MemoryBoard::Pick MemoryBoard::pick(int cell) {
    shown_[checked(cell)] = faces_[checked(cell)];
    if (!turn_) {
        turn_ = true;
        a_ = cell;
        return Pick::first;
    }
    turn_ = false;
    b_ = cell;
    return Pick::second;
}

MemoryBoard::Judged MemoryBoard::judge(int first, int second) {
    counter_ = 2;
    if (face(first) != face(second)) return Judged::miss;
    counter_ = 0;
    ++match_;
    // In a deal of 24 cards the eleventh match gives 22, a pair, and the twelfth gives 24, the
    // win.
    return 2 * match_ == count() ? Judged::won : Judged::pair;
}

void MemoryBoard::turn_back() {
    shown_[checked(a_)] = kBack;
    shown_[checked(b_)] = kBack;
    counter_ = 0;
}

}  // namespace pr
