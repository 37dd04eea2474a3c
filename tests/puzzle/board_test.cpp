#include "puzzle/board.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace pr {
namespace {

std::vector<int> sorted(Neighbours nb) {
    std::vector<int> v(nb.begin(), nb.end());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SlidingBoard, NeighboursAreExactlyTheCellsSharingASide) {
    for (int n : {3, 4, 5}) {
        const SlidingBoard board(n);
        for (int k = 0; k < n * n; ++k) {
            std::vector<int> want;
            for (int j = 0; j < n * n; ++j) {
                bool row_pair = j / n == k / n && std::abs(j % n - k % n) == 1;
                bool col_pair = j % n == k % n && std::abs(j / n - k / n) == 1;
                if (row_pair || col_pair) want.push_back(j);
            }
            EXPECT_EQ(sorted(board.neighbours(k)), want) << n << "x" << n << " cell " << k;
        }
    }
}

// Boards of every size with the blank in a corner, on an edge and inside.
struct BoardCase {
    int n;
    std::vector<int> cells;
    std::vector<int> movable;  // the cells whose piece can slide
    bool solvable;
};

std::vector<int> solved_cells(int n) {
    std::vector<int> v(static_cast<std::size_t>(n * n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

std::vector<int> swapped(std::vector<int> v, int a, int b) {
    std::swap(v[static_cast<std::size_t>(a)], v[static_cast<std::size_t>(b)]);
    return v;
}

TEST(SlidingBoard, MovesAndSolvabilityOverATableOfBoards) {
    const std::vector<BoardCase> cases{
        {3, solved_cells(3), {5, 7}, true},
        {3, swapped(solved_cells(3), 8, 4), {1, 3, 5, 7}, false},  // one exchange: odd
        {3, swapped(swapped(solved_cells(3), 8, 5), 5, 4), {1, 3, 5, 7}, true},  // two slides
        {3, swapped(solved_cells(3), 0, 1), {5, 7}, false},
        {4, solved_cells(4), {11, 14}, true},
        {4, swapped(swapped(solved_cells(4), 15, 14), 14, 13), {9, 12, 14}, true},
        {4, swapped(solved_cells(4), 13, 14), {11, 14}, false},  // the famous 14-15
        {5, solved_cells(5), {19, 23}, true},
        {5, swapped(swapped(solved_cells(5), 24, 19), 19, 14), {9, 13, 19}, true},
        {5, swapped(solved_cells(5), 24, 0), {1, 5}, false},  // even distance, odd order
    };
    for (const BoardCase& c : cases) {
        SlidingBoard board(c.n, c.cells);
        std::vector<int> movable;
        for (int k = 0; k < c.n * c.n; ++k) {
            if (board.can_move(k)) movable.push_back(k);
        }
        EXPECT_EQ(movable, c.movable) << ::testing::PrintToString(c.cells);
        EXPECT_EQ(board.solvable(), c.solvable) << ::testing::PrintToString(c.cells);
        EXPECT_EQ(board.solved(), c.cells == solved_cells(c.n));

        // A slide swaps the piece with the blank and may be taken back.
        const int empty = board.empty_cell();
        for (int k : c.movable) {
            SlidingBoard moved = board;
            EXPECT_EQ(moved.move(k), empty);
            EXPECT_EQ(moved.at(empty), board.at(k));
            EXPECT_EQ(moved.empty_cell(), k);
            EXPECT_EQ(moved.solvable(), c.solvable);
            EXPECT_EQ(moved.move(empty), k);
            EXPECT_EQ(moved, board);
        }
        SlidingBoard still = board;
        EXPECT_EQ(still.move(empty), -1);  // the empty cell itself
        EXPECT_EQ(still, board);
    }
    EXPECT_FALSE(SlidingBoard::solvable({0, 1, 2, 3, 4, 5, 6, 7, 7}, 3));  // a piece twice
    EXPECT_FALSE(SlidingBoard::solvable({0, 1, 2, 3}, 3));                 // too short
}

TEST(SlidingBoard, BeforeTheFirstShuffleItHoldsNoCellAndReadingOneFails) {
    SlidingBoard board(4);
    EXPECT_EQ(board.count(), 0);
    EXPECT_FALSE(board.solved());
    EXPECT_EQ(board.empty_cell(), -1);
    EXPECT_THROW(board.at(0), std::out_of_range);
    EXPECT_THROW(board.can_move(1), std::out_of_range);
}

TEST(SlidingBoard, BesideStopsAtTheEdgesAndNeverWraps) {
    const SlidingBoard board(3);
    EXPECT_EQ(board.beside(4, -1, 0), 1);
    EXPECT_EQ(board.beside(4, 0, 1), 5);
    EXPECT_EQ(board.beside(2, 0, 1), -1);  // no wrapping to cell 3
    EXPECT_EQ(board.beside(3, 0, -1), -1);
    EXPECT_EQ(board.beside(7, 1, 0), -1);
}

// The deal is the forward Fisher-Yates order of the kept list, laid out with
// the blank moved last; exactly the odd orders get cells 0 and 1 exchanged.
TEST(SlidingBoard, ShuffleKeepsItsOrderMovesTheBlankLastAndMendsOddOrders) {
    struct Deal {
        std::vector<int> draws;  // what the range gives at each step
        std::vector<int> order;  // the kept order afterwards
        std::vector<int> cells;
    };
    // On 3x3, step i draws from [i, 9).
    const std::vector<Deal> deals{
        // Nothing moves: the solved board, even.
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Cells 0 and 2 exchanged: odd, so cells 0 and 1 are exchanged too.
        {{2, 1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 0, 3, 4, 5, 6, 7, 8}, {1, 2, 0, 3, 4, 5, 6, 7, 8}},
        // From the order the last deal left: the blank drawn to the front and
        // moved last, odd again.
        {{8, 1, 2, 3, 4, 5, 6, 7, 8}, {8, 1, 0, 3, 4, 5, 6, 7, 2}, {1, 2, 0, 3, 4, 5, 6, 7, 8}},
        // An even order is dealt as it is.
        {{0, 2, 2, 3, 4, 5, 6, 7, 8}, {8, 0, 1, 3, 4, 5, 6, 7, 2}, {2, 0, 1, 3, 4, 5, 6, 7, 8}},
    };
    IntList order{0, 1, 2, 3, 4, 5, 6, 7, 8};
    SlidingBoard board(3);
    for (const Deal& d : deals) {
        std::size_t step = 0;
        board.shuffle(order, [&](int min, int max) {
            int j = d.draws.at(step++);
            EXPECT_GE(j, min);
            EXPECT_LT(j, max);
            return j;
        });
        EXPECT_EQ(step, 9u);
        EXPECT_EQ(order.items(), d.order);
        EXPECT_EQ(board.cells(), d.cells);
        EXPECT_TRUE(board.solvable());
    }
}

}  // namespace
}  // namespace pr
