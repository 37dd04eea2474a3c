#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "app.hpp"
#include "bench_support.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/line_host.hpp"
#include "shell/scenes.hpp"
#include "software_target.hpp"

namespace {

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

// The real app on the pack, at a phone's size, one frame into a scene.
struct Screen {
    explicit Screen(int scene, int w = 1080, int h = 1920)
        : out(&buffer), host(out), app(PLAYROOM_PACK_DIR), engine(app.make_engine(host, 1)) {
        input.width = w;
        input.height = h;
        if (scene != pr::shell::kSplashScene) engine->load_scene(scene);
        engine->step(input);
        engine->draw(list);
        if (engine->current_scene() != scene) throw std::runtime_error("the scene did not start");
    }
    NullBuffer buffer;
    std::ostream out;
    pr::LineHost host;
    pr::App app;
    std::unique_ptr<pr::Engine> engine;
    pr::FrameInput input;
    pr::DrawList list;
};

// One splash frame drawn by SDL's software renderer at 1080x1920, as the
// driver's screenshots are, with the images and text already loaded.
void BM_SplashFrameSoftware1080x1920(benchmark::State& state) {
    Screen s(pr::shell::kSplashScene);
    bench::SoftwareTarget target(1080, 1920);
    pr::sdl::DrawRenderer& draw = *target.draw;
    draw.draw(s.list);
    SDL_RenderFlush(target.renderer);
    if (draw.images_loaded() == 0) state.SkipWithError("the splash drew no image");
    for (auto _ : state) {
        draw.draw(s.list);
        SDL_RenderFlush(target.renderer);
        benchmark::DoNotOptimize(target.surface->pixels);
    }
}
BENCHMARK(BM_SplashFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

// A frame of the two-pair memory game, its four cards face up, stepped and
// drawn by SDL's software renderer at 1080x1920 (budget: 4 ms).
void BM_MemoryFourCardsFrameSoftware1080x1920(benchmark::State& state) {
    pr::memo_navigation::memo = 1;
    pr::memo_navigation::pairs = 2;
    Screen s(pr::shell::kMemoryScene);
    bench::SoftwareTarget target(1080, 1920);
    pr::sdl::DrawRenderer& draw = *target.draw;
    draw.draw(s.list);
    SDL_RenderFlush(target.renderer);
    for (auto _ : state) {
        s.engine->step(s.input);
        s.engine->draw(s.list);
        draw.draw(s.list);
        SDL_RenderFlush(target.renderer);
        benchmark::DoNotOptimize(target.surface->pixels);
    }
    if (draw.images_loaded() == 0) state.SkipWithError("the cards drew no image");
    pr::reset_selection();
}
BENCHMARK(BM_MemoryFourCardsFrameSoftware1080x1920)->Unit(benchmark::kMillisecond);

// One headless frame of the menu: the engine's step and its draw list.
void BM_MenuFrameHeadless(benchmark::State& state) {
    Screen s(pr::shell::kMenuScene);
    for (auto _ : state) {
        s.engine->step(s.input);
        s.engine->draw(s.list);
        benchmark::DoNotOptimize(s.list.commands.data());
    }
}
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond);

// Every scene built and drawn at 1080x1920 by the software renderer in one
// process, as a long session visits them: the peak memory with the pack.
void BM_EveryScenePeakMemory(benchmark::State& state) {
    pr::give_freed_pictures_back();  // as the window does
    bench::SoftwareTarget target(1080, 1920);
    pr::sdl::DrawRenderer& draw = *target.draw;
    Screen s(pr::shell::kSplashScene);
    for (auto _ : state) {
        for (int scene = 0; scene <= pr::shell::kVeryHardScene; ++scene) {
            s.engine->load_scene(scene);
            for (int frame = 0; frame < 3; ++frame) {
                s.engine->step(s.input);
                s.engine->draw(s.list);
                draw.draw(s.list);
            }
        }
    }
    state.counters["peak_MB"] = static_cast<double>(bench::peak_kb()) / 1024;
    state.counters["images"] = static_cast<double>(draw.images_loaded());
}
BENCHMARK(BM_EveryScenePeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
