#pragma once

#include <array>
#include <vector>

#include "platform/int_table.hpp"

namespace pr {

// The cells that share a side with one cell of an n x n grid, at most four:
// above, left, right, below. Nothing wraps from the end of a row.
struct Neighbours {
    std::array<int, 4> cells{};
    int count = 0;

    const int* begin() const { return cells.data(); }
    const int* end() const { return cells.data() + count; }
};

inline Neighbours grid_neighbours(int cell, int n) {
    Neighbours out;
    const int r = cell / n;
    const int c = cell % n;
    if (r > 0) out.cells[static_cast<std::size_t>(out.count++)] = cell - n;
    if (c > 0) out.cells[static_cast<std::size_t>(out.count++)] = cell - 1;
    if (c < n - 1) out.cells[static_cast<std::size_t>(out.count++)] = cell + 1;
    if (r < n - 1) out.cells[static_cast<std::size_t>(out.count++)] = cell + n;
    return out;
}

// A sliding puzzle's board, the game with no screen in it. An n x n grid of
// cells numbered in row-major order; cell k holds piece at(k), piece k
// belongs in cell k, and piece n*n-1 is the blank that marks the empty cell.
//
// It is also the board map of the screen: it holds no cells until the first
// shuffle, and reading a cell it does not hold is a fault (std::out_of_range),
// as reading an absent key of a table is.
class SlidingBoard {
  public:
    using Cells = std::vector<int>;

    // A board of size n with no cells yet.
    explicit SlidingBoard(int n) : n_(n) {}
    // The arrangement `cells` (cell -> piece) as given.
    SlidingBoard(int n, Cells cells) : n_(n), cells_(std::move(cells)) {}

    int size() const { return n_; }
    int blank() const { return n_ * n_ - 1; }
    // The cells the board holds: none before the first shuffle, else n*n.
    int count() const { return static_cast<int>(cells_.size()); }
    int at(int cell) const;
    const Cells& cells() const { return cells_; }
    // The cell that holds the blank, -1 on a board with no cells.
    int empty_cell() const;

    Neighbours neighbours(int cell) const { return grid_neighbours(cell, n_); }
    // The cell a step of (rows, columns) away from `cell`, -1 off the grid.
    int beside(int cell, int rows, int columns) const;
    // The neighbour of `cell` that holds the blank, -1 when there is none.
    int empty_next_to(int cell) const;
    bool can_move(int cell) const { return empty_next_to(cell) >= 0; }
    // Slides the piece of `cell` into the empty cell next to it; returns the
    // cell the piece went to, or -1 (and nothing changes) when it cannot move.
    int move(int cell);

    // Every cell holds its own piece; a board with no cells is not solved.
    bool solved() const;
    // Some sequence of moves solves it.
    bool solvable() const { return solvable(cells_, n_); }
    static bool solvable(const Cells& cells, int n);

    // A new deal: `order` is shuffled in place (it keeps its order from the
    // last deal), `range(i, count)` drawing uniformly from [i, count); cell k
    // gets the piece order[k], the blank goes to the last cell, and an order
    // that could not be solved has the pieces of cells 0 and 1 exchanged,
    // which maps the odd orders one to one onto the even ones.
    template <class Range>
    void shuffle(IntList& order, Range&& range) {
        pr::shuffle(order, range);
        deal(order.items());
    }
    void clear() { cells_.clear(); }

    bool operator==(const SlidingBoard& other) const = default;

  private:
    void deal(const std::vector<int>& order);

    int n_;
    Cells cells_;
};

}  // namespace pr
