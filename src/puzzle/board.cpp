/*
 * Works on a list that gives each cell its piece: finds the blank, swaps a neighbour into it and
 * tells by parity whether an arrangement can be solved. deal uses that parity test to mend an
 * order that cannot.
 */
#include "puzzle/board.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pr {

int SlidingBoard::at(int cell) const {
    if (cell < 0 || cell >= count()) {
        throw std::out_of_range("the key " + std::to_string(cell) +
                                " was not present in the table");
    }
    return cells_[static_cast<std::size_t>(cell)];
}

int SlidingBoard::empty_cell() const {
    auto it = std::find(cells_.begin(), cells_.end(), blank());
    return it == cells_.end() ? -1 : static_cast<int>(it - cells_.begin());
}

int SlidingBoard::beside(int cell, int rows, int columns) const {
    const int r = cell / n_ + rows;
    const int c = cell % n_ + columns;
    // Row and column are checked apart so that no step wraps: on a 3 by 3 board, one column right
    // of cell 2 gives c = 3 and so -1, not cell 3.
    if (cell < 0 || r < 0 || r >= n_ || c < 0 || c >= n_) return -1;
    return r * n_ + c;
}

int SlidingBoard::empty_next_to(int cell) const {
    for (int b : neighbours(cell)) {
        if (at(b) == blank()) return b;
    }
    return -1;
}

int SlidingBoard::move(int cell) {
    const int to = empty_next_to(cell);
    if (to < 0) return -1;
    std::swap(cells_[static_cast<std::size_t>(cell)], cells_[static_cast<std::size_t>(to)]);
    return to;
}

bool SlidingBoard::solved() const {
    for (int k = 0; k < count(); ++k) {
        if (cells_[static_cast<std::size_t>(k)] != k) return false;
    }
    return !cells_.empty();
}

bool SlidingBoard::solvable(const Cells& cells, int n) {
    if (n < 2 || static_cast<int>(cells.size()) != n * n) return false;
    std::vector<bool> seen(cells.size(), false);
    // The cycle walk below uses the pieces as indexes, so each must be in range and appear once.
    for (int p : cells) {
        if (p < 0 || p >= n * n || seen[static_cast<std::size_t>(p)]) return false;
        seen[static_cast<std::size_t>(p)] = true;
    }
    // A move swaps the blank with a neighbour: one transposition, and the
    // blank's distance from its own cell changes by one. So the order's parity
    // always equals that distance's parity on a solvable board.
    int swaps = 0;
    std::fill(seen.begin(), seen.end(), false);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int len = 0;
        for (std::size_t j = i; !seen[j]; j = static_cast<std::size_t>(cells[j])) {
            seen[j] = true;
            ++len;
        }
        // A cycle of len cells takes len - 1 swaps to undo. With just pieces 0 and 1 exchanged,
        // swaps is 1 and the blank's distance 0, so the board is unsolvable.
        if (len > 0) swaps += len - 1;
    }
    const int blank =
        static_cast<int>(std::find(cells.begin(), cells.end(), n * n - 1) - cells.begin());
    const int distance = (n - 1 - blank / n) + (n - 1 - blank % n);
    return swaps % 2 == distance % 2;
}

void SlidingBoard::deal(const std::vector<int>& order) {
    cells_ = order;
    const int last = blank();
    auto it = std::find(cells_.begin(), cells_.end(), last);
    if (it != cells_.end()) std::iter_swap(it, cells_.end() - 1);
    // The blank is in the last cell by now, at distance 0, so one more swap of two other pieces
    // flips the parity and makes the board solvable.
    if (!solvable()) std::swap(cells_[0], cells_[1]);
}

}  // namespace pr
