#include <benchmark/benchmark.h>

#include <stdexcept>

#include "app.hpp"
#include "bench_support.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/host.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/scenes.hpp"

namespace {

// The 5x5 board, shuffled, with the empty cell in the last corner.
struct VeryHardBoard {
    VeryHardBoard() : app(PLAYROOM_PACK_DIR), engine(app.make_engine(host, 1)) {
        engine->load_scene(pr::shell::kVeryHardScene);
        engine->step(pr::FrameInput{});
        pr::GameObject* o = engine->find("puzzle");
        if (o == nullptr || o->controllers().empty()) throw std::runtime_error("no puzzle screen");
        dynamic_cast<pr::sliding_puzzle&>(*o->controllers().front()).Randomize();
        for (int k : {23, 24}) {
            at[k - 23] = engine->main_camera().world_to_screen(
                engine->find("playing_puzzle/#" + std::to_string(k))->world_position());
        }
    }

    // Pressed on cell 23 and 24 in turn: every press moves a piece.
    // Each tap logs the cell it landed on; a miss would measure nothing.
    void check(benchmark::State& state) const {
        if (host.logs != static_cast<long long>(state.iterations())) {
            state.SkipWithError("a tap did not land on a cell");
        }
    }

    pr::FrameInput tap(std::size_t i) const {
        pr::FrameInput in;
        in.pointer_pressed = true;
        in.pointer = at[i % 2];
        return in;
    }

    bench::CountingHost host;
    pr::App app;
    std::unique_ptr<pr::Engine> engine;
    pr::Vec2 at[2];
};

// One frame in which a tap moves a piece: tap check, move, board redrawn
// into the cells' sprites, win test, GUI pass.
void BM_VeryHardTapFrame(benchmark::State& state) {
    VeryHardBoard b;
    std::size_t i = 0;
    for (auto _ : state) b.engine->step(b.tap(i++));
    b.check(state);
}
BENCHMARK(BM_VeryHardTapFrame);

// The same, and the whole frame drawn into a draw list as a backend gets it.
void BM_VeryHardTapFrameAndDraw(benchmark::State& state) {
    VeryHardBoard b;
    pr::DrawList list;
    std::size_t i = 0;
    for (auto _ : state) {
        b.engine->step(b.tap(i++));
        b.engine->draw(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    b.check(state);
}
BENCHMARK(BM_VeryHardTapFrameAndDraw);

}  // namespace
