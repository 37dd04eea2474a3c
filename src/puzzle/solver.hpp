#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pr::solver {

// A board as the puzzle keeps it: board[cell] = piece, cells in row-major
// order, piece n*n-1 the blank. A plan is the cells to tap, in order: each
// tap slides the piece of that cell into the empty cell next to it.
using Board = std::vector<int>;

struct Plan {
    std::vector<int> taps;
    bool optimal = false;  // no shorter plan exists
};

// True when `board` is an arrangement of 0..n*n-1 that some sequence of
// moves solves.
bool solvable(const Board& board, int n);

// The board after tapping `cell`; the same board when the cell is not next
// to the empty one.
Board after_tap(Board board, int n, int cell);

// Solves any solvable board of size n >= 3: rows and columns are placed one
// at a time from the top left until a 3x3 corner is left, which is solved
// optimally. Fast on every size; not optimal above 3x3.
std::optional<Plan> reduce_and_solve(const Board& board, int n);

// Optimal for 3x3 (IDA* with Manhattan distance and linear conflicts).
std::optional<Plan> solve_3x3(const Board& board);

// Additive pattern databases for 4x4: three tables of five pieces each, one
// byte per entry, looked up also for the board mirrored on its diagonal.
// Built in slices so that no frame pays for the whole build.
class PatternTables {
  public:
    PatternTables();
    ~PatternTables();
    PatternTables(const PatternTables&) = delete;
    PatternTables& operator=(const PatternTables&) = delete;

    // Does at most `work` units of building (one unit: one state expanded);
    // true once every table is complete.
    bool build(std::size_t work);
    bool ready() const;
    std::size_t bytes() const;

    // The lower bound on the moves left; the tables must be ready.
    int estimate(const Board& board) const;

    struct Impl;
    const Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// How hard the 4x4 search may work before it gives up for a plan that is
// not proven shortest. Counted in positions, not time, so a run replays the
// same everywhere.
struct Budget {
    std::size_t nodes = 150'000;
};

// Optimal when the search fits in a tenth of the budget; otherwise IDA* on
// g + w * h with w = 1.5, 2, then 3 with what is left, and if none of them
// finishes, the row and column reduction.
std::optional<Plan> solve_4x4(const Board& board, const PatternTables& tables,
                              const Budget& budget = {});

// Optimal search without a budget (for checking the others; may be slow).
std::optional<Plan> solve_4x4_optimal(const Board& board, const PatternTables& tables);

// The level's solver: 3x3 optimal, 4x4 with the tables (the reduction while
// they are still being built), 5x5 by reduction.
class Solver {
  public:
    explicit Solver(int n);

    // Spends up to `work` units on the 4x4 tables; true when nothing is left
    // to build.
    bool prepare(std::size_t work);
    std::optional<Plan> solve(const Board& board) const;
    // A plan made now would be bettered once the 4x4 tables are built.
    bool better_later() const { return tables_ != nullptr && !tables_->ready(); }

  private:
    int n_;
    std::unique_ptr<PatternTables> tables_;
};

}  // namespace pr::solver
