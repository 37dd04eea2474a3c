#include <benchmark/benchmark.h>

#include <stdexcept>

#include "app.hpp"
#include "bench_support.hpp"
#include "memory/memo.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/host.hpp"
#include "shell/scenes.hpp"

namespace {

// The real memory screen with the farm set, in play.
struct Board {
    explicit Board(int pairs = 12) : app(PLAYROOM_PACK_DIR) {
        pr::memo_navigation::memo = 1;
        pr::memo_navigation::pairs = pairs;
        engine = app.make_engine(host, 1);
        engine->load_scene(pr::shell::kMemoryScene);
        engine->step(pr::FrameInput{});
        pr::GameObject* o = engine->find("/memo");
        if (o == nullptr || o->controllers().empty()) throw std::runtime_error("no memory screen");
        game = dynamic_cast<pr::memo*>(o->controllers().front().get());
        game->onstartclick();
        plan_taps();
    }

    // Cells in pair order, so that every tap turns a card and every second
    // tap finds a pair.
    void plan_taps() {
        int n = 0;
        for (int f = 0; f < 12; ++f) {
            for (int k = 0; k < game->board().count(); ++k) {
                if (game->board().face(k) == f) {
                    order[n++] = engine->main_camera().world_to_screen(
                        engine->find("/memos/#" + std::to_string(k))->world_position());
                }
            }
        }
    }

    // Restart and START: a new deal, all cards face down.
    void redeal() {
        game->onstartclick();
        game->onstartclick();
        plan_taps();
    }

    bench::CountingHost host;
    pr::App app;
    std::unique_ptr<pr::Engine> engine;
    pr::memo* game = nullptr;
    pr::Vec2 order[24];
};

// One frame with a tap that turns a card: 24 point queries over the scene,
// the judging every second tap, the GUI pass. A new deal every 24 taps is
// left out of the timing.
void BM_MemoTapFrame(benchmark::State& state) {
    Board b;
    int i = 0;
    for (auto _ : state) {
        pr::FrameInput in;
        in.pointer_pressed = true;
        in.pointer = b.order[i];
        b.engine->step(in);
        if (++i == 24) {
            state.PauseTiming();
            if (b.game->board().match() != 12) state.SkipWithError("a tap missed its card");
            b.redeal();
            i = 0;
            state.ResumeTiming();
        }
    }
    if (b.host.errors != 0) state.SkipWithError("the screen reported a fault");
}
BENCHMARK(BM_MemoTapFrame);

// Restart then START: shuffle, board map, sprites and colliders of all 24.
void BM_MemoRedeal(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        b.game->onstartclick();
        b.game->onstartclick();
    }
    if (b.host.errors != 0) state.SkipWithError("the screen reported a fault");
}
BENCHMARK(BM_MemoRedeal);

// The same for each size of game: a deal must fit in one frame (16.7 ms).
void BM_MemoDealOfSize(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.game->onstartclick();
        b.game->onstartclick();
    }
    if (b.game->board().count() != 2 * state.range(0))
        state.SkipWithError("a deal of the wrong size");
    if (b.host.errors != 0) state.SkipWithError("the screen reported a fault");
    pr::reset_selection();
}
BENCHMARK(BM_MemoDealOfSize)->Arg(2)->Arg(3)->Arg(4)->Arg(6)->Arg(12);

}  // namespace
