#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace pr::testing {

// Solves an n x n sliding puzzle (board[cell] = piece, piece n*n-1 the blank)
// row by row: the top n-2 rows a piece at a time (the last two of a row
// together), then the bottom two rows a column at a time, then the last 2x2.
// Each step is a small breadth-first search over the positions of the blank
// and the one to three pieces being placed, with the solved cells locked, so
// it stays fast on 5x5. Returns the cells to tap in order; throws when the
// board cannot be solved.
class PuzzleSolver {
  public:
    PuzzleSolver(std::vector<int> board, int n)
        : n_(n), cells_(n * n), board_(std::move(board)), locked_(static_cast<std::size_t>(n * n)) {
        if (static_cast<int>(board_.size()) != cells_) throw std::invalid_argument("board size");
    }

    std::vector<int> solve() {
        for (int r = 0; r < n_ - 2; ++r) {
            for (int c = 0; c < n_ - 2; ++c) place({r * n_ + c});
            place({r * n_ + n_ - 2, r * n_ + n_ - 1});
        }
        for (int c = 0; c < n_ - 2; ++c) place({(n_ - 2) * n_ + c, (n_ - 1) * n_ + c});
        place({(n_ - 2) * n_ + n_ - 2, (n_ - 2) * n_ + n_ - 1, (n_ - 1) * n_ + n_ - 2});
        for (int k = 0; k < cells_; ++k) {
            if (board_[static_cast<std::size_t>(k)] != k) throw std::logic_error("not solved");
        }
        return taps_;
    }

  private:
    int at(int cell) const { return board_[static_cast<std::size_t>(cell)]; }
    int where(int piece) const {
        for (int k = 0; k < cells_; ++k) {
            if (at(k) == piece) return k;
        }
        throw std::invalid_argument("piece missing");
    }
    std::vector<int> neighbours(int k) const {
        std::vector<int> out;
        int r = k / n_;
        int c = k % n_;
        if (r > 0) out.push_back(k - n_);
        if (r < n_ - 1) out.push_back(k + n_);
        if (c > 0) out.push_back(k - 1);
        if (c < n_ - 1) out.push_back(k + 1);
        return out;
    }

    // Positions of the blank then of each piece, as one number.
    std::int64_t encode(const std::vector<int>& pos) const {
        std::int64_t s = 0;
        for (auto it = pos.rbegin(); it != pos.rend(); ++it) s = s * cells_ + *it;
        return s;
    }
    std::vector<int> decode(std::int64_t s, std::size_t count) const {
        std::vector<int> pos(count);
        for (auto& p : pos) {
            p = static_cast<int>(s % cells_);
            s /= cells_;
        }
        return pos;
    }

    // Moves `pieces` into their own cells, then locks those cells.
    void place(const std::vector<int>& pieces) {
        std::vector<int> start{where(cells_ - 1)};
        for (int p : pieces) start.push_back(where(p));
        std::vector<int> goal_pieces(pieces.begin(), pieces.end());
        auto done = [&](const std::vector<int>& pos) {
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (pos[i + 1] != goal_pieces[i]) return false;
            }
            return true;
        };
        struct Step {
            std::int64_t from;
            int tap;
        };
        std::unordered_map<std::int64_t, Step> seen;
        std::deque<std::int64_t> queue;
        std::int64_t first = encode(start);
        seen[first] = {-1, -1};
        queue.push_back(first);
        std::int64_t found = -1;
        while (!queue.empty()) {
            std::int64_t s = queue.front();
            queue.pop_front();
            std::vector<int> pos = decode(s, start.size());
            if (done(pos)) {
                found = s;
                break;
            }
            for (int next : neighbours(pos[0])) {
                if (locked_[static_cast<std::size_t>(next)]) continue;
                std::vector<int> moved = pos;
                for (std::size_t i = 1; i < moved.size(); ++i) {
                    if (moved[i] == next) moved[i] = pos[0];
                }
                moved[0] = next;
                std::int64_t code = encode(moved);
                if (seen.count(code) != 0) continue;
                seen[code] = {s, next};
                queue.push_back(code);
            }
        }
        if (found < 0) throw std::runtime_error("this board cannot be solved");
        std::vector<int> path;
        for (std::int64_t s = found; seen[s].from >= 0; s = seen[s].from)
            path.push_back(seen[s].tap);
        for (auto it = path.rbegin(); it != path.rend(); ++it) tap(*it);
        for (int p : pieces) locked_[static_cast<std::size_t>(p)] = true;
    }

    void tap(int cell) {
        int blank = where(cells_ - 1);
        std::swap(board_[static_cast<std::size_t>(blank)], board_[static_cast<std::size_t>(cell)]);
        taps_.push_back(cell);
    }

    int n_;
    int cells_;
    std::vector<int> board_;
    std::vector<bool> locked_;
    std::vector<int> taps_;
};

inline std::vector<int> solve_puzzle(std::vector<int> board, int n) {
    return PuzzleSolver(std::move(board), n).solve();
}

}  // namespace pr::testing
