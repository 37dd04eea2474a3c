/*
 * Checks the sliding-puzzle solvers against results worked out independently here. A breadth-first
 * search from the solved board gives exact shortest distances, and replaying a plan through
 * after_tap shows that it really ends on the solved board. The 3x3 plans are compared with the
 * complete distance table, the 4x4 ones with a shallow table near the goal and with the optimal
 * solver, while 5x5 plans are only replayed. The random generators have fixed seeds, and the 4x4
 * tests share one set of pattern tables through tables().
 */
#include "puzzle/solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace pr::solver {
namespace {

// Piece i sits in cell i, and the highest number is the blank, so on a 3x3 board piece 8 is the
// blank and its home is the last cell.
Board solved(int n) {
    Board b(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n * n; ++i) b[static_cast<std::size_t>(i)] = i;
    return b;
}

// Shuffles until the board is solvable. Half of all arrangements are, so two shuffles are needed
// on average.
Board random_board(std::mt19937& g, int n) {
    Board b = solved(n);
    do {
        std::shuffle(b.begin(), b.end(), g);
    } while (!solvable(b, n));
    return b;
}

// Replays a plan tap by tap; every tap must move a piece.
testing::AssertionResult solves(Board b, int n, const std::vector<int>& taps) {
    for (std::size_t i = 0; i < taps.size(); ++i) {
        // A tap that cannot move a piece comes back as an unchanged board, so the comparison below
        // rejects plans padded with idle taps.
        Board next = after_tap(b, n, taps[i]);
        if (next == b) return testing::AssertionFailure() << "tap " << i << " moves nothing";
        b = next;
    }
    if (b != solved(n)) return testing::AssertionFailure() << "the board is not solved";
    return testing::AssertionSuccess();
}

// Packs four bits per cell with cell 0 in the highest digit. Sixteen cells fill the 64 bits
// exactly; a 5x5 board has pieces above 15 and more cells than fit, so its keys would collide.
std::uint64_t key(const Board& b) {
    std::uint64_t k = 0;
    for (int p : b) k = k * 16 + static_cast<std::uint64_t>(p);  // up to 4x4
    return k;
}

// The exact distance to the solved board of every board within `depth`
// moves of it, by breadth-first search from the solved board.
std::unordered_map<std::uint64_t, int> distances(int n, int depth) {
    std::unordered_map<std::uint64_t, int> dist{{key(solved(n)), 0}};
    std::vector<Board> layer{solved(n)};
    // An empty layer means that no new board is left, so a depth beyond the furthest board costs
    // nothing.
    for (int d = 1; d <= depth && !layer.empty(); ++d) {
        std::vector<Board> next;
        for (const Board& b : layer) {
            for (int cell = 0; cell < n * n; ++cell) {
                Board a = after_tap(b, n, cell);
                // Every cell is tried, and those that move nothing are dropped here. emplace
                // refuses a known key, so a board keeps the smallest d at which it was found.
                if (a == b || !dist.emplace(key(a), d).second) continue;
                next.push_back(a);
            }
        }
        layer = std::move(next);
    }
    return dist;
}

const PatternTables& tables() {
    // The tables outlive a single test, but build runs on each call, and loops that call tables()
    // for every board rely on it being cheap once the tables are complete.
    static PatternTables t;
    t.build(SIZE_MAX);
    return t;
}

// A tap swaps the blank with a neighbour, which flips both the parity of the order and that of the
// blank's distance from home. The two must therefore agree: one swap with the blank one cell away
// is solvable, one swap with the blank at home is not.
TEST(Solvable, ParityOfTheOrderAndOfTheBlanksDistance) {
    struct Case {
        Board board;
        int n;
        bool solvable;
    };
    const std::vector<Case> cases{
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, true},
        {{1, 0, 2, 3, 4, 5, 6, 7, 8}, 3, false},                             // two pieces swapped
        {{0, 1, 2, 3, 4, 8, 6, 7, 5}, 3, true},                              // blank moved up
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14}, 4, true},   // blank moved left
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 13, 15}, 4, false},  // the famous 14-15
        {{0, 1, 2, 3, 4, 5, 6, 7, 7}, 3, false},                             // not an arrangement
        {{0, 1, 2, 3}, 3, false},                                            // too short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solvable(c.board, c.n), c.solvable) << ::testing::PrintToString(c.board);
    }
}

TEST(Solver3x3, PlansAreShortestOverEveryDistance) {
    auto dist = distances(3, 40);  // every solvable 3x3 board
    // Half of the 9! = 362880 arrangements can be reached from the solved board.
    ASSERT_EQ(dist.size(), 181440u);
    std::vector<Board> boards;
    int hardest = 0;
    std::mt19937 g(5);
    for (int i = 0; i < 300; ++i) boards.push_back(random_board(g, 3));
    for (const auto& [k, d] : dist) hardest = std::max(hardest, d);
    EXPECT_EQ(hardest, 31);
    for (const Board& b : boards) {
        auto plan = solve_3x3(b);
        ASSERT_TRUE(plan);
        EXPECT_TRUE(plan->optimal);
        EXPECT_EQ(static_cast<int>(plan->taps.size()), dist.at(key(b)));
        EXPECT_TRUE(solves(b, 3, plan->taps));
    }
    // One of the two hardest boards.
    Board far{7, 5, 6, 1, 4, 3, 2, 8, 0};
    ASSERT_EQ(dist.at(key(far)), 31);
    EXPECT_EQ(solve_3x3(far)->taps.size(), 31u);
}

TEST(Solver4x4, TablesNeverOverestimateAndPlansAreShortestNearTheGoal) {
    auto dist = distances(4, 13);
    int checked = 0;
    std::mt19937 g(9);
    for (const auto& [k, d] : dist) {
        Board b(16);
        std::uint64_t rest = k;
        // The lowest digit of the key is cell 15, so the cells are filled from last to first.
        for (int i = 15; i >= 0; --i, rest /= 16)
            b[static_cast<std::size_t>(i)] = static_cast<int>(rest % 16);
        // A shortest-path search that trusts its estimate can miss the best plan if the estimate
        // ever exceeds the true distance.
        ASSERT_LE(tables().estimate(b), d);
        // About one in fifty of the boards 10 to 13 moves away is solved, which keeps the test
        // quick. The map's iteration order decides which ones, hence the minimum count at the end.
        if (d >= 10 && g() % 50 == 0) {
            auto plan = solve_4x4(b, tables());
            ASSERT_TRUE(plan);
            EXPECT_TRUE(plan->optimal);
            EXPECT_EQ(static_cast<int>(plan->taps.size()), d);
            EXPECT_TRUE(solves(b, 4, plan->taps));
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(Solver4x4, RandomBoardsWithinTheBudgetAndWithout) {
    std::mt19937 g(3);
    for (int i = 0; i < 6; ++i) {
        Board b = random_board(g, 4);
        auto fast = solve_4x4(b, tables());
        auto best = solve_4x4_optimal(b, tables());
        ASSERT_TRUE(fast && best);
        EXPECT_TRUE(solves(b, 4, fast->taps));
        EXPECT_TRUE(solves(b, 4, best->taps));
        // A plan that claims to be optimal must match the optimal length; otherwise it may only be
        // longer.
        if (fast->optimal) {
            EXPECT_EQ(fast->taps.size(), best->taps.size());
        } else {
            EXPECT_GE(fast->taps.size(), best->taps.size());
        }
    }
    // With nothing to spend, the reduction still gives a plan.
    Board b = random_board(g, 4);
    auto plan = solve_4x4(b, tables(), Budget{0});
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->optimal);
    EXPECT_TRUE(solves(b, 4, plan->taps));
}

TEST(Solver, EveryLevelSolvesRandomBoardsWithTheBlankAnywhere) {
    std::mt19937 g(11);
    for (int n : {3, 4, 5}) {
        Solver solver(n);
        // Before the tables are built the reduction answers at once.
        Board early = random_board(g, n);
        ASSERT_TRUE(solver.solve(early));
        EXPECT_TRUE(solves(early, n, solver.solve(early)->taps));
        // The work happens in the condition: each call does a bounded share, and the loop ends
        // when prepare reports that it is done.
        while (!solver.prepare(100'000)) {
        }
        for (int i = 0; i < 40; ++i) {
            Board b = random_board(g, n);
            auto plan = solver.solve(b);
            ASSERT_TRUE(plan) << n;
            EXPECT_TRUE(solves(b, n, plan->taps)) << n << ::testing::PrintToString(b);
        }
        EXPECT_TRUE(solver.solve(solved(n))->taps.empty());
        Board stuck = solved(n);
        // One swap with the blank at home breaks the parity rule at every size.
        std::swap(stuck[0], stuck[1]);
        EXPECT_FALSE(solver.solve(stuck)) << n;
        EXPECT_FALSE(solver.solve(Board{0, 1, 2})) << n;
    }
}

}  // namespace
}  // namespace pr::solver
