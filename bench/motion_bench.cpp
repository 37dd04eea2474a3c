// Frames drawn while a motion or the celebration runs, by SDL's software
// renderer at 1080x1920, as the window and the screenshots draw them. Each
// benchmark plays its motion from start to end, timing every frame's draw
// (the draw list and its pixels, on the thread's own clock; set
// MOTION_BENCH_FRAMES to print each). first_max_ms is the slowest frame of
// the first run, which also loads and scales what the motion shows for the
// first time (as the same change drawn without motion would); max_ms the
// slowest of the runs after it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app.hpp"
#include "bench_support.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "puzzle/solver.hpp"
#include "shell/scenes.hpp"
#include "shell/soundhandler_start.hpp"
#include "software_target.hpp"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Stage {
    explicit Stage(int scene) : app(PLAYROOM_PACK_DIR), engine(app.make_engine(host, 2)) {
        target.emplace(kWidth, kHeight);
        input.width = kWidth;
        input.height = kHeight;
        step(1);
        engine->load_scene(scene);
        still(4);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(input);
    }
    // Frames drawn but not timed: what is on screen before the motion.
    void still(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->step(input);
            frame();
        }
    }
    // The draw's time on this thread's clock: the machine's other work does
    // not count against the frame.
    double frame() {
        const double t0 = thread_ms();
        engine->draw(list);
        target->draw->draw(list);
        SDL_RenderFlush(target->renderer);
        const double ms = thread_ms() - t0;
        if (std::getenv("MOTION_BENCH_FRAMES") != nullptr) std::printf("%d %.3f\n", frames, ms);
        return ms;
    }
    static double thread_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    // The same screen standing still, to set the motion's frames against.
    void baseline() {
        double sum = 0;
        for (int i = 0; i < 30; ++i) {
            engine->step(input);
            const double ms = frame();
            sum += ms;
            still_max = std::max(still_max, ms);
        }
        still_mean = sum / 30;
    }
    void click(const std::string& path) { engine->queue_click(engine->find(path)->button()); }
    void press(const std::string& path) {
        input.pointer = engine->main_camera().world_to_screen(engine->find(path)->world_position());
        input.pointer_pressed = true;
    }
    // Runs frames while the motion lasts (at most `limit`), timing each draw.
    void timed(int limit) {
        for (int i = 0; i < limit; ++i) {
            engine->step(input);
            input.pointer_pressed = false;
            input.pointer_released = false;
            const double ms = frame();
            run_slowest = std::max(run_slowest, ms);
            total += ms;
            ++frames;
            if (!engine->presentation().busy()) break;
        }
    }
    void report(benchmark::State& state) {
        state.counters["max_ms"] = warm_slowest;
        state.counters["first_max_ms"] = first_slowest;
        state.counters["mean_ms"] = frames > 0 ? total / frames : 0;
        state.counters["frames"] = frames;
        state.counters["still_mean_ms"] = still_mean;
        state.counters["still_max_ms"] = still_max;
        state.counters["peak_MB"] = static_cast<double>(bench::peak_kb()) / 1024;
        if (host.errors > 0) state.SkipWithError("the app reported an error");
        if (frames == 0) state.SkipWithError("no motion ran");
    }
    void end_of_first_run() {
        if (runs++ == 0)
            first_slowest = run_slowest;
        else
            warm_slowest = std::max(warm_slowest, run_slowest);
        run_slowest = 0;
    }

    bench::CountingHost host;
    pr::App app;
    std::unique_ptr<pr::Engine> engine;
    std::optional<bench::SoftwareTarget> target;
    pr::FrameInput input;
    pr::DrawList list;
    double still_mean = 0;
    double still_max = 0;
    double run_slowest = 0;
    double warm_slowest = 0;
    double first_slowest = 0;
    int runs = 0;
    double total = 0;
    int frames = 0;
};

// A piece slides into the empty cell and back, on the 5x5 board.
void BM_MotionPuzzleSlide(benchmark::State& state) {
    Stage s(pr::shell::kVeryHardScene);
    s.click("randmize_btn");
    s.step(1);
    s.still(45);
    int i = 0;
    s.baseline();
    for (auto _ : state) {
        s.press(i++ % 2 == 0 ? "playing_puzzle/#23" : "playing_puzzle/#24");
        s.timed(30);
        s.end_of_first_run();
    }
    s.report(state);
}
BENCHMARK(BM_MotionPuzzleSlide)->Iterations(8)->Unit(benchmark::kMillisecond);

// All 25 pieces travel to their new cells.
void BM_MotionPuzzleShuffle(benchmark::State& state) {
    Stage s(pr::shell::kVeryHardScene);
    s.baseline();
    for (auto _ : state) {
        s.click("randmize_btn");
        s.timed(60);
        s.end_of_first_run();
    }
    s.report(state);
}
BENCHMARK(BM_MotionPuzzleShuffle)->Iterations(6)->Unit(benchmark::kMillisecond);

// The preview's cross-fade of the whole 5x5 board, there and back.
void BM_MotionPuzzlePreviewFade(benchmark::State& state) {
    Stage s(pr::shell::kVeryHardScene);
    s.click("randmize_btn");
    s.step(1);
    s.still(45);
    s.baseline();
    for (auto _ : state) {
        s.click("SetPre_btn");
        s.timed(40);
        s.end_of_first_run();
    }
    s.report(state);
}
BENCHMARK(BM_MotionPuzzlePreviewFade)->Iterations(6)->Unit(benchmark::kMillisecond);

// The winning move on the 3x3 board: the piece settles, the last piece
// comes up, the stars and confetti fly with the win dialog open.
void BM_MotionPuzzleWinCelebration(benchmark::State& state) {
    Stage s(pr::shell::kEasyScene);
    s.baseline();
    for (auto _ : state) {
        state.PauseTiming();
        s.click("randmize_btn");
        s.step(1);
        s.still(45);
        pr::solver::Board board;
        for (int k = 0; k < 9; ++k) {
            const pr::Sprite& sp =
                s.engine->find("playing_puzzle/#" + std::to_string(k))->sprite_renderer().sprite;
            board.push_back(sp.cell >= 0 ? sp.cell : 8);
        }
        auto plan = pr::solver::solve_3x3(board);
        if (!plan || plan->taps.empty()) {
            state.SkipWithError("no plan");
            break;
        }
        for (std::size_t t = 0; t + 1 < plan->taps.size(); ++t) {
            s.press("playing_puzzle/#" + std::to_string(plan->taps[t]));
            s.step(1);
            s.input.pointer_pressed = false;
        }
        s.still(20);
        state.ResumeTiming();
        s.press("playing_puzzle/#" + std::to_string(plan->taps.back()));
        s.timed(240);
        s.end_of_first_run();
        state.PauseTiming();
        s.engine->gui().press_next("Restart");
        s.step(2);
        state.ResumeTiming();
    }
    s.report(state);
}
BENCHMARK(BM_MotionPuzzleWinCelebration)->Iterations(3)->Unit(benchmark::kMillisecond);

std::map<std::string, std::vector<int>> memory_faces(Stage& s) {
    std::map<std::string, std::vector<int>> faces;
    for (int k = 0; k < 24; ++k) {
        faces[s.engine->find("memos/#" + std::to_string(k))->sprite_renderer().sprite.name()]
            .push_back(k);
    }
    return faces;
}

// START: every card turns face down in a wave; Restart: a new face-up deal.
void BM_MotionMemoryDealFlips(benchmark::State& state) {
    pr::memo_navigation::memo = 1;
    Stage s(pr::shell::kMemoryScene);
    s.still(40);
    s.baseline();
    for (auto _ : state) {
        s.click("Start_btn");
        s.timed(60);
        s.end_of_first_run();
    }
    s.report(state);
    pr::memo_navigation::memo = 0;
}
BENCHMARK(BM_MotionMemoryDealFlips)->Iterations(6)->Unit(benchmark::kMillisecond);

// One whole game, a card at a time: flips, pops and glows, the row of
// pairs filling, and the celebration of the twelfth pair.
void BM_MotionMemoryGameAndCelebration(benchmark::State& state) {
    pr::memo_navigation::memo = 2;
    Stage s(pr::shell::kMemoryScene);
    s.still(40);
    s.baseline();
    for (auto _ : state) {
        state.PauseTiming();
        auto faces = memory_faces(s);
        s.click("Start_btn");
        s.step(1);
        s.still(40);
        state.ResumeTiming();
        for (const auto& [face, cells] : faces) {
            for (int k : cells) {
                s.press("memos/#" + std::to_string(k));
                s.timed(k == cells.back() ? 200 : 4);
            }
        }
        s.end_of_first_run();
        state.PauseTiming();
        s.engine->gui().press_next("Restart");
        s.step(2);
        s.still(40);
        state.ResumeTiming();
    }
    s.report(state);
    pr::memo_navigation::memo = 0;
}
BENCHMARK(BM_MotionMemoryGameAndCelebration)->Iterations(2)->Unit(benchmark::kMillisecond);

// A sound tile beats while its sound plays.
void BM_MotionSoundTilePulse(benchmark::State& state) {
    pr::soundhandler_start::sound = 1;
    Stage s(pr::shell::kSoundScene);
    s.baseline();
    for (auto _ : state) {
        s.click("/groups/farm/cow");
        s.timed(120);
        s.end_of_first_run();
    }
    s.report(state);
    pr::soundhandler_start::sound = 0;
}
BENCHMARK(BM_MotionSoundTilePulse)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
