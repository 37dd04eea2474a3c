/*
 * Plans the taps that solve a sliding puzzle, choosing the method by board size and by whether the
 * 4x4 tables are complete. Solver::solve sends a 3x3 board to an iterative deepening search, a 4x4
 * board to a similar search guided by precomputed distances, and other sizes to a reducer that
 * fixes rows and columns until a 3x3 corner remains. Repeated calls to prepare fill the tables;
 * until they are done a 4x4 board goes to the reducer too. A piece's number is its goal cell, so
 * piece values double as target positions throughout.
 */
#include "puzzle/solver.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

#include "puzzle/board.hpp"

namespace pr::solver {

namespace {

// A search step returns one of these codes or the smallest estimate beyond its bound. Estimates
// are zero or more, so a negative value cannot be mistaken for one.
constexpr int kFound = -1;
constexpr int kGaveUp = -2;
constexpr int kInfinity = std::numeric_limits<int>::max();

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

int blank_cell(const Board& board) {
    int blank = static_cast<int>(board.size()) - 1;
    return static_cast<int>(std::find(board.begin(), board.end(), blank) - board.begin());
}

// Tiles of one line that must step aside for the rest to pass: the line's
// length less its longest increasing run of goal places.
int must_leave(const int* goals, int count) {
    int best = 0;
    std::array<int, 8> run{};
    for (int i = 0; i < count; ++i) {
        // run[i] is the longest increasing run ending at i, gaps allowed. Goals 2, 0, 1 give 1, 1,
        // 2, so best is 2 and one tile must leave; an empty line gives 0.
        run[at(i)] = 1;
        for (int j = 0; j < i; ++j) {
            if (goals[j] < goals[i]) run[at(i)] = std::max(run[at(i)], run[at(j)] + 1);
        }
        best = std::max(best, run[at(i)]);
    }
    return count - best;
}

// --- 3x3: IDA* with Manhattan distance and linear conflicts ---

class Search3 {
  public:
    explicit Search3(const Board& board) {
        std::copy(board.begin(), board.end(), b_.begin());
        blank_ = blank_cell(board);
    }

    // A failed pass returns the smallest total beyond its bound, so the next bound skips no
    // possible length and the first plan found is shortest. An unsolvable board would keep this
    // looping forever, so solve_3x3 tests first; the reducer's corner is reached by legal moves
    // from a tested board.
    std::vector<int> run() {
        int bound = estimate();
        while (true) {
            int t = dfs(0, bound, -1);
            if (t == kFound) return path_;
            bound = t;
        }
    }

  private:
    int estimate() const {
        int h = 0;
        for (int cell = 0; cell < 9; ++cell) {
            int p = b_[at(cell)];
            // A move shifts the blank and one piece, so counting both could put the estimate above
            // the moves left.
            if (p == 8) continue;
            h += std::abs(cell / 3 - p / 3) + std::abs(cell % 3 - p % 3);
        }
        for (int line = 0; line < 3; ++line) {
            std::array<int, 3> row{};
            std::array<int, 3> col{};
            int nr = 0;
            int nc = 0;
            for (int k = 0; k < 3; ++k) {
                int rp = b_[at(line * 3 + k)];
                if (rp != 8 && rp / 3 == line) row[at(nr++)] = rp % 3;
                int pc = b_[at(k * 3 + line)];
                if (pc != 8 && pc % 3 == line) col[at(nc++)] = pc / 3;
            }
            // Stepping out of a line and back costs two moves that the Manhattan distance misses.
            // A top row of 2, 1, 0 has distance 4 and a longest run of 1, so two tiles leave and 4
            // more is added.
            h += 2 * (must_leave(row.data(), nr) + must_leave(col.data(), nc));
        }
        return h;
    }

    // On kFound path_ holds the taps and the board stays solved. Otherwise the board, blank_ and
    // path_ are restored, and the least g + h beyond bound is returned.
    int dfs(int g, int bound, int came_from) {
        int h = estimate();
        if (g + h > bound) return g + h;
        if (h == 0) return kFound;
        int least = kInfinity;
        for (int c : grid_neighbours(blank_, 3)) {
            // Stepping back would undo the last move, which no shortest plan does. The start
            // passes -1, which matches no cell.
            if (c == came_from) continue;
            int from = blank_;
            std::swap(b_[at(from)], b_[at(c)]);
            blank_ = c;
            path_.push_back(c);
            int t = dfs(g + 1, bound, from);
            if (t == kFound) return kFound;
            path_.pop_back();
            blank_ = from;
            std::swap(b_[at(from)], b_[at(c)]);
            least = std::min(least, t);
        }
        return least;
    }

    std::array<int, 9> b_{};
    int blank_ = 0;
    std::vector<int> path_;
};

// --- any size: rows and columns placed from the top left ---

class Reducer {
  public:
    // locked_ is sized from cells_, which works because cells_ is declared before it.
    Reducer(const Board& board, int n)
        : n_(n), cells_(n * n), board_(board), locked_(at(cells_), false) {}

    // Each round makes the open square one smaller. With n = 4 a single round places 0, 1, the
    // pair 2 and 3, then 4 and the pair 8 and 12, leaving the corner that starts at cell 5. With n
    // = 3 no round runs.
    std::vector<int> run() {
        int top = 0;
        for (; n_ - top > 3; ++top) {
            for (int c = top; c < n_ - 2; ++c) place({top * n_ + c});
            // The row's last two go together. With the first of them locked, the end cell would
            // have one open neighbour, and the blank could only go in and out there, putting the
            // same piece back.
            place({top * n_ + n_ - 2, top * n_ + n_ - 1});
            for (int r = top + 1; r < n_ - 2; ++r) place({r * n_ + top});
            place({(n_ - 2) * n_ + top, (n_ - 1) * n_ + top});
        }
        finish_corner(top);
        return taps_;
    }

  private:
    // The cell must be next to the blank; this is not tested here.
    void tap(int cell) {
        int blank = blank_cell(board_);
        std::swap(board_[at(blank)], board_[at(cell)]);
        taps_.push_back(cell);
    }

    int where(int piece) const {
        return static_cast<int>(std::find(board_.begin(), board_.end(), piece) - board_.begin());
    }

    // A breadth-first search over the places of the blank and of `pieces`
    // (one or two), never through a locked cell; then the pieces' cells lock.
    void place(const std::vector<int>& pieces) {
        const int k = static_cast<int>(pieces.size());
        std::vector<int> start{blank_cell(board_)};
        for (int p : pieces) start.push_back(where(p));
        // A state is one number in base cells_, the blank as lowest digit. On a 4x4 board with the
        // blank at 5 and one piece at 2 it is 2 * 16 + 5 = 37.
        auto encode = [&](const std::vector<int>& pos) {
            int s = 0;
            for (auto it = pos.rbegin(); it != pos.rend(); ++it) s = s * cells_ + *it;
            return s;
        };
        int states = cells_;
        for (int i = 0; i < k; ++i) states *= cells_;
        // -2 marks a state not reached and -1 the start; other values are the state before. A pair
        // on a 5x5 board needs 25 * 25 * 25 = 15625 entries.
        std::vector<int> parent(at(states), -2);
        std::vector<int> queue;
        int first = encode(start);
        parent[at(first)] = -1;
        queue.push_back(first);
        int found = -1;
        std::vector<int> pos(at(k + 1));
        for (std::size_t head = 0; head < queue.size() && found < 0; ++head) {
            int s = queue[head];
            for (int i = 0, rest = s; i <= k; ++i, rest /= cells_) pos[at(i)] = rest % cells_;
            bool done = true;
            for (int i = 0; i < k; ++i) done = done && pos[at(i + 1)] == pieces[at(i)];
            if (done) {
                found = s;
                break;
            }
            for (int c : grid_neighbours(pos[0], n_)) {
                if (locked_[at(c)]) continue;
                std::vector<int> moved = pos;
                for (int i = 1; i <= k; ++i) {
                    // A followed piece standing on c takes the blank's old cell. The other pieces
                    // are not tracked, which keeps the state small; tap moves them on the real
                    // board.
                    if (moved[at(i)] == c) moved[at(i)] = pos[0];
                }
                moved[0] = c;
                int code = encode(moved);
                if (parent[at(code)] != -2) continue;
                parent[at(code)] = s;
                queue.push_back(code);
            }
        }
        std::vector<int> blanks;
        // Walks back from the goal, collecting the blank's cell after each move, which is also the
        // cell to tap. The list is last move first, hence the reversed replay. Pieces already home
        // give no taps.
        for (int s = found; s >= 0 && parent[at(s)] >= 0; s = parent[at(s)]) {
            blanks.push_back(s % cells_);
        }
        for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) tap(*it);
        for (int p : pieces) locked_[at(p)] = true;
    }

    // The 3x3 corner left at row and column `top`, solved optimally.
    void finish_corner(int top) {
        auto global = [&](int local) { return (top + local / 3) * n_ + top + local % 3; };
        Board corner(9);
        for (int local = 0; local < 9; ++local) {
            int p = board_[at(global(local))];
            // Renumbers a piece by its goal within the corner. With n = 4 and top = 1, piece 6
            // becomes 1 and the blank 15 becomes 8, which Search3 takes as its blank.
            corner[at(local)] = (p / n_ - top) * 3 + (p % n_ - top);
        }
        for (int local : Search3(corner).run()) tap(global(local));
    }

    int n_;
    int cells_;
    Board board_;
    std::vector<bool> locked_;
    std::vector<int> taps_;
};

}  // namespace

bool solvable(const Board& board, int n) {
    return SlidingBoard::solvable(board, n);
}

Board after_tap(Board board, int n, int cell) {
    if (cell < 0 || cell >= static_cast<int>(board.size())) return board;
    SlidingBoard b(n, std::move(board));
    b.move(cell);
    return b.cells();
}

std::optional<Plan> reduce_and_solve(const Board& board, int n) {
    if (n < 3 || !solvable(board, n)) return std::nullopt;
    // A 3x3 board goes whole to the exact corner search, so only that size is marked optimal.
    return Plan{Reducer(board, n).run(), n == 3};
}

std::optional<Plan> solve_3x3(const Board& board) {
    if (!solvable(board, 3)) return std::nullopt;
    return Plan{Search3(board).run(), true};
}

// --- 4x4: pattern databases ---

namespace {

constexpr int kPatterns = 3;
constexpr int kSlots = 5;
// Five slots of four bits, each holding a cell from 0 to 15, give 1,048,576 one-byte entries per
// table.
constexpr std::size_t kEntries = std::size_t{1} << (4 * kSlots);
constexpr std::uint8_t kUnseen = 0xff;

// Closed under the diagonal mirror: the first maps onto itself, the other
// two onto each other, so one set of tables serves both views.
constexpr std::array<std::array<int, kSlots>, kPatterns> kPieces{{
    {0, 1, 4, 5, 10},
    {2, 3, 6, 7, 11},
    {8, 12, 9, 13, 14},
}};

// Cell 7, in row 1 and column 3, becomes 13. The blank 15 stays in place, so the mirrored board
// needs as many moves as the straight one.
constexpr int mirror(int cell) {
    return (cell % 4) * 4 + cell / 4;
}

}  // namespace

// Keeps an unfinished build between calls. building is the table in progress and reaches kPatterns
// at the end; queue and head belong to that table's search.
struct PatternTables::Impl {
    std::array<std::vector<std::uint8_t>, kPatterns> table;
    std::array<int, 16> pattern_of{};
    std::array<int, 16> slot_of{};
    int building = 0;
    std::vector<std::uint32_t> queue;
    std::size_t head = 0;

    Impl() {
        // The patterns cover pieces 0 to 14 once each, so -1 stays for the blank alone, and code
        // that indexes by pattern must skip it.
        pattern_of.fill(-1);
        for (int p = 0; p < kPatterns; ++p) {
            for (int s = 0; s < kSlots; ++s) {
                pattern_of[at(kPieces[at(p)][at(s)])] = p;
                slot_of[at(kPieces[at(p)][at(s)])] = s;
            }
        }
    }

    // Clears the slot before writing, so it can fill an index or move a piece: with(0x25, 1, 7)
    // gives 0x75.
    static std::uint32_t with(std::uint32_t index, int slot, int cell) {
        const int shift = 4 * slot;
        return (index & ~(0xfu << shift)) | (static_cast<std::uint32_t>(cell) << shift);
    }

    // A pattern's pieces move into any cell next to them that none of the
    // others holds; each such move costs one, so the tables add up.
    bool build(std::size_t work) {
        while (building < kPatterns) {
            auto& t = table[at(building)];
            // Empty means this pattern has not started; a resumed call finds it full size and
            // carries on from head.
            if (t.empty()) {
                t.assign(kEntries, kUnseen);
                std::uint32_t goal = 0;
                for (int s = 0; s < kSlots; ++s) goal = with(goal, s, kPieces[at(building)][at(s)]);
                t[goal] = 0;
                queue.assign(1, goal);
                head = 0;
            }
            for (; head < queue.size(); ++head) {
                // Returns before head advances, so the next call expands this state.
                if (work == 0) return false;
                --work;
                std::uint32_t s = queue[head];
                std::uint8_t d = t[s];
                std::array<int, kSlots> pos{};
                unsigned occupied = 0;
                for (int i = 0; i < kSlots; ++i) {
                    pos[at(i)] = static_cast<int>((s >> (4 * i)) & 0xf);
                    occupied |= 1u << pos[at(i)];
                }
                for (int i = 0; i < kSlots; ++i) {
                    for (int c : grid_neighbours(pos[at(i)], 4)) {
                        if ((occupied >> c) & 1u) continue;
                        std::uint32_t ns = with(s, i, c);
                        // The search runs breadth first from the goal and moves can be reversed,
                        // so the first distance written is the least.
                        if (t[ns] != kUnseen) continue;
                        t[ns] = static_cast<std::uint8_t>(d + 1);
                        queue.push_back(ns);
                    }
                }
            }
            // Swapping with an empty vector releases the memory, which clear would not.
            std::vector<std::uint32_t>().swap(queue);
            ++building;
        }
        return true;
    }

    // The indices of a board in every table, straight and mirrored.
    void indices(const std::array<std::uint8_t, 16>& b, std::array<std::uint32_t, kPatterns>& idx,
                 std::array<std::uint32_t, kPatterns>& midx) const {
        idx.fill(0);
        midx.fill(0);
        for (int cell = 0; cell < 16; ++cell) {
            int x = b[at(cell)];
            if (x == 15) continue;
            idx[at(pattern_of[at(x)])] = with(idx[at(pattern_of[at(x)])], slot_of[at(x)], cell);
            int y = mirror(x);
            // The mirrored view reads piece 1 on cell 7 as piece 4 on cell 13.
            midx[at(pattern_of[at(y)])] =
                with(midx[at(pattern_of[at(y)])], slot_of[at(y)], mirror(cell));
        }
    }

    int lookup(const std::array<std::uint32_t, kPatterns>& idx,
               const std::array<std::uint32_t, kPatterns>& midx) const {
        int straight = 0;
        int mirrored = 0;
        for (int p = 0; p < kPatterns; ++p) {
            straight += table[at(p)][idx[at(p)]];
            mirrored += table[at(p)][midx[at(p)]];
        }
        // A real move shifts one piece and so counts in one table, which keeps both sums at or
        // below the moves left. The larger is the tighter bound.
        return std::max(straight, mirrored);
    }
};

PatternTables::PatternTables() : impl_(std::make_unique<Impl>()) {}
PatternTables::~PatternTables() = default;

bool PatternTables::build(std::size_t work) {
    return impl_->build(work);
}
bool PatternTables::ready() const {
    return impl_->building >= kPatterns;
}

std::size_t PatternTables::bytes() const {
    std::size_t total = impl_->queue.capacity() * sizeof(std::uint32_t);
    for (const auto& t : impl_->table) total += t.capacity();
    return total;
}

namespace {

std::array<std::uint8_t, 16> packed(const Board& board) {
    std::array<std::uint8_t, 16> b{};
    for (int i = 0; i < 16; ++i) b[at(i)] = static_cast<std::uint8_t>(board[at(i)]);
    return b;
}

// Updates indices and distances move by move instead of reading sixteen cells at each position. It
// keeps a reference and raw pointers into the tables, so they must be complete and outlive it.
class Search4 {
  public:
    // Bounds g + h * num / den, so a weight above one trades length for speed.
    Search4(const Board& board, const PatternTables::Impl& t, std::size_t limit, int num = 1,
            int den = 1)
        : t_(t), blank_(blank_cell(board)), limit_(limit), num_(num), den_(den) {
        auto packed_board = packed(board);
        std::copy(packed_board.begin(), packed_board.end(), b_.begin());
        t_.indices(packed_board, idx_, midx_);
        for (int p = 0; p < kPatterns; ++p) tab_[at(p)] = t_.table[at(p)].data();
        for (int p = 0; p < kPatterns; ++p) {
            straight_[at(p)] = tab_[at(p)][idx_[at(p)]];
            mirrored_[at(p)] = tab_[at(p)][midx_[at(p)]];
        }
    }

    std::size_t nodes() const { return nodes_; }

    std::optional<std::vector<int>> run() {
        // Bounds are scaled to stay integers: with 3 / 2, g = 10 and h = 20 give 10 * 2 + 20 * 3 =
        // 80. At the start g is 0, so only num_ counts.
        int bound = estimate() * num_;
        while (true) {
            int r = dfs(0, bound, -1);
            if (r == kFound) return path_;
            if (r == kGaveUp) return std::nullopt;
            bound = r;
        }
    }

  private:
    // Moves a piece into the empty cell. One index changes in each view, so two table reads are
    // enough; blank_ is left to the caller.
    void slide(int from_cell, int to_cell) {
        int x = b_[at(from_cell)];
        b_[at(to_cell)] = x;
        b_[at(from_cell)] = 15;
        int p = t_.pattern_of[at(x)];
        idx_[at(p)] = PatternTables::Impl::with(idx_[at(p)], t_.slot_of[at(x)], to_cell);
        straight_[at(p)] = tab_[at(p)][idx_[at(p)]];
        int y = mirror(x);
        int q = t_.pattern_of[at(y)];
        midx_[at(q)] = PatternTables::Impl::with(midx_[at(q)], t_.slot_of[at(y)], mirror(to_cell));
        mirrored_[at(q)] = tab_[at(q)][midx_[at(q)]];
    }

    int estimate() const {
        int a = straight_[0] + straight_[1] + straight_[2];
        int b = mirrored_[0] + mirrored_[1] + mirrored_[2];
        return a > b ? a : b;
    }

    int dfs(int g, int bound, int came_from) {
        int h = estimate();
        int f = g * den_ + h * num_;
        if (f > bound) return f;
        if (h == 0) return kFound;
        // Comes after the solved test, so a solution met at the limit still counts. nodes_ runs on
        // across the passes of run.
        if (nodes_ == limit_) return kGaveUp;
        ++nodes_;
        int least = kInfinity;
        for (int c : grid_neighbours(blank_, 4)) {
            if (c == came_from) continue;
            int from = blank_;
            slide(c, from);
            blank_ = c;
            path_.push_back(c);
            int r = dfs(g + 1, bound, from);
            // Neither outcome undoes its moves: a found plan needs path_ as it stands, and after
            // giving up the callers read only nodes.
            if (r == kFound || r == kGaveUp) return r;
            path_.pop_back();
            blank_ = from;
            slide(from, c);
            least = std::min(least, r);
        }
        return least;
    }

    const PatternTables::Impl& t_;
    // ints, not bytes: a byte store may alias anything and would make the
    // compiler reload the tables and indices after every move.
    std::array<int, 16> b_{};
    std::array<const std::uint8_t*, kPatterns> tab_{};
    int blank_;
    std::array<std::uint32_t, kPatterns> idx_{};
    std::array<std::uint32_t, kPatterns> midx_{};
    std::array<int, kPatterns> straight_{};
    std::array<int, kPatterns> mirrored_{};
    std::size_t nodes_ = 0;
    std::size_t limit_;
    int num_;
    int den_;
    std::vector<int> path_;
};

}  // namespace

int PatternTables::estimate(const Board& board) const {
    std::array<std::uint32_t, kPatterns> idx{};
    std::array<std::uint32_t, kPatterns> midx{};
    impl_->indices(packed(board), idx, midx);
    return impl_->lookup(idx, midx);
}

std::optional<Plan> solve_4x4(const Board& board, const PatternTables& tables,
                              const Budget& budget) {
    // Tested before any lookup, since an unfinished table is empty or still holds kUnseen for
    // states it will reach later.
    if (!solvable(board, 4) || !tables.ready()) return std::nullopt;
    const auto& t = tables.impl();
    // A tenth of the budget for the shortest plan, which is found in time
    // when the board is nearly solved; then heavier weights, each finding a
    // plan in fewer positions and a little longer, with what is left.
    std::size_t left = budget.nodes;
    // With 150,000 positions the exact try gets 15,000. If it gives up, 135,000 remain and weight
    // 3 / 2 gets six tenths, 81,000. A search stops at its limit, so left cannot wrap below zero.
    Search4 exact(board, t, left / 10);
    if (auto taps = exact.run()) return Plan{*taps, true};
    left -= exact.nodes();
    for (auto [num, den, share] :
         {std::tuple{3, 2, 6}, std::tuple{2, 1, 10}, std::tuple{3, 1, 10}}) {
        Search4 weighted(board, t, left * share / 10, num, den);
        if (auto taps = weighted.run()) return Plan{*taps, false};
        left -= weighted.nodes();
    }
    // The reducer counts no positions, so it can still plan once the budget is spent.
    return reduce_and_solve(board, 4);
}

std::optional<Plan> solve_4x4_optimal(const Board& board, const PatternTables& tables) {
    if (!solvable(board, 4) || !tables.ready()) return std::nullopt;
    auto taps = Search4(board, tables.impl(), std::numeric_limits<std::size_t>::max()).run();
    return Plan{*taps, true};
}

// --- the level's solver ---

Solver::Solver(int n) : n_(n) {
    // Other sizes leave tables_ null, so prepare reports them done at once and solve checks n_
    // before using the pointer.
    if (n_ == 4) tables_ = std::make_unique<PatternTables>();
}

bool Solver::prepare(std::size_t work) {
    return tables_ == nullptr || tables_->build(work);
}

std::optional<Plan> Solver::solve(const Board& board) const {
    if (n_ == 3) return solve_3x3(board);
    if (n_ == 4 && tables_->ready()) return solve_4x4(board, *tables_);
    return reduce_and_solve(board, n_);
}

}  // namespace pr::solver
