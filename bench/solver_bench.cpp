#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "puzzle/solver.hpp"

// The puzzle's solver as a hint uses it: figures over 1,000 random solvable
// boards per level, with the blank anywhere. Build with
// -DCMAKE_BUILD_TYPE=Release and run one at a time:
//   build/bench/playroom_bench --benchmark_filter=Solver
namespace {

using pr::solver::Board;
using Clock = std::chrono::steady_clock;

std::vector<Board> boards(int n, int count, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<Board> out;
    while (static_cast<int>(out.size()) < count) {
        Board b(static_cast<std::size_t>(n * n));
        for (int i = 0; i < n * n; ++i) b[static_cast<std::size_t>(i)] = i;
        std::shuffle(b.begin(), b.end(), g);
        if (pr::solver::solvable(b, n)) out.push_back(b);
    }
    return out;
}

// Median and worst time of one solve, the plan's mean length and how many
// plans are proven shortest.
void BM_SolverHint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pr::solver::Solver solver(n);
    solver.prepare(SIZE_MAX);
    const auto set = boards(n, 1000, 1);
    std::vector<double> ms;
    double length = 0;
    int optimal = 0;
    for (auto _ : state) {
        for (const Board& b : set) {
            auto t0 = Clock::now();
            auto plan = solver.solve(b);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            if (!plan) {
                state.SkipWithError("a solvable board got no plan");
                return;
            }
            length += static_cast<double>(plan->taps.size());
            optimal += plan->optimal ? 1 : 0;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["mean_moves"] = length / static_cast<double>(ms.size());
    state.counters["optimal"] = optimal;
}
BENCHMARK(BM_SolverHint)->Arg(3)->Arg(4)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 4x4 plans against the shortest ones, found by the search without a
// budget. That takes about a second a board, so it runs on the first
// state.range(0) boards of the same 1,000.
void BM_Solver4x4VersusShortest(benchmark::State& state) {
    pr::solver::PatternTables tables;
    tables.build(SIZE_MAX);
    auto set = boards(4, 1000, 1);
    set.resize(static_cast<std::size_t>(state.range(0)));
    double ratio = 0;
    double shortest = 0;
    for (auto _ : state) {
        for (const Board& b : set) {
            auto fast = pr::solver::solve_4x4(b, tables);
            auto best = pr::solver::solve_4x4_optimal(b, tables);
            ratio +=
                static_cast<double>(fast->taps.size()) / static_cast<double>(best->taps.size());
            shortest += static_cast<double>(best->taps.size());
        }
    }
    state.counters["mean_ratio"] = ratio / static_cast<double>(set.size());
    state.counters["mean_shortest"] = shortest / static_cast<double>(set.size());
}
BENCHMARK(BM_Solver4x4VersusShortest)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// Building the 4x4 tables whole, and the memory they hold.
void BM_SolverTables(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        pr::solver::PatternTables tables;
        tables.build(SIZE_MAX);
        bytes = tables.bytes();
    }
    state.counters["table_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_SolverTables)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
