// The performance budget, scene by scene, on the real pack at 1080x1920:
//   - one frame of any scene to update: at most 1 ms
//   - one frame of any scene drawn by SDL's software renderer: at most 4 ms
//   - a scene switch, its images already loaded once: at most 16 ms
//   - peak memory with every picture, card set and sound board of the pack
//     drawn: at most 60 MB, in English and with any language's names and
//     font. The peak is the process's, so run one at a time:
//     build/bench/playroom_bench --benchmark_filter='WholePackPeakMemory/3/'
//     (3 frames a screen: nothing is let go yet, the worst case) and /60
//     (a second a screen, as a quick player); in a language:
//     --benchmark_filter='WholePackPeakMemory_ja/3/'.
// Process start to the first frame is timed by bench/desktop.sh.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app.hpp"
#include "bench_support.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/host.hpp"
#include "platform/packages/rating_popup.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"
#include "shell/soundhandler_start.hpp"
#include "software_target.hpp"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The choices the pickers store, so that every scene opens as a player
// reaches it.
void choose(int puzzle, int memo, int sound, int tab) {
    pr::puzzle_navigation::puzzle_nav = puzzle;
    pr::memo_navigation::memo = memo;
    pr::soundhandler_start::sound = sound;
    pr::menu_handler::panelvalue = tab;
}

// The app with SDL's software renderer drawing into a phone-sized surface.
// Frames take no game time unless asked, so the splash stays the splash.
struct Phone {
    explicit Phone(int width = kWidth, int height = kHeight, const std::string& language = "en")
        : app(PLAYROOM_PACK_DIR), engine(app.make_engine(host, 1, false, language)) {
        pr::give_freed_pictures_back();  // as the window does
        target.emplace(width, height);
        input.width = width;
        input.height = height;
        input.dt = 0;
        choose(3, 1, 1, 1);
    }
    // Opens scene N. The menu's second start puts the rating popup up; it
    // is closed here as a player would, its own cost is BM_RatingPopupFrame.
    void open(int scene, bool keep_popup = false) {
        engine->load_scene(scene);
        engine->step(input);
        if (engine->current_scene() != scene || engine->scene_error()) {
            throw std::runtime_error("scene " + std::to_string(scene) + " did not open");
        }
        if (auto* popup = dynamic_cast<pr::RatingPopup*>(&engine->rating()); popup && !keep_popup) {
            popup->close();
        }
    }
    // Opens scene N as a player reaches it: through the splash and the
    // menu, each drawn, the menu's start putting the banner up for the rest
    // of the run.
    void reach(int scene) {
        render();
        if (scene != pr::shell::kSplashScene) {
            open(pr::shell::kMenuScene);
            render();
        }
        if (scene != pr::shell::kMenuScene) open(scene);
    }
    // As the window draws a frame: the next scene's images made ready
    // first, while this one shows.
    void render() {
        engine->draw_expected(expected);
        target->draw->warm(expected);
        engine->draw(list);
        present();
    }
    // Draws the list as it stands onto the surface.
    void present() {
        target->draw->draw(list);
        SDL_RenderFlush(target->renderer);
        benchmark::DoNotOptimize(target->surface->pixels);
    }
    void check(benchmark::State& state) const {
        if (host.errors != 0) state.SkipWithError("the app reported a fault");
    }

    bench::CountingHost host{pr::RuntimePlatform::android};
    pr::App app;
    std::unique_ptr<pr::Engine> engine;
    std::optional<bench::SoftwareTarget> target;
    pr::FrameInput input;
    pr::DrawList list;
    pr::DrawList expected;
};

// One idle frame of scene N: every controller's update, routines, GUI pass.
void BM_SceneUpdate(benchmark::State& state) {
    Phone p;
    p.reach(static_cast<int>(state.range(0)));
    for (auto _ : state) p.engine->step(p.input);
    p.check(state);
}
BENCHMARK(BM_SceneUpdate)->DenseRange(0, pr::shell::kVeryHardScene)->Unit(benchmark::kMicrosecond);

// A frame with a tap on a menu tab: the tab switch shows one panel and
// hides the others. Alternates between the sounds and the puzzles tab.
void BM_MenuTabTapFrame(benchmark::State& state) {
    Phone p;
    p.open(pr::shell::kMenuScene);
    pr::Vec2 tabs[2];
    const char* paths[2] = {"tabs/music", "tabs/puzzle"};
    for (int i = 0; i < 2; ++i) {
        tabs[i] =
            p.engine->main_camera().world_to_screen(p.engine->find(paths[i])->world_position());
    }
    int i = 0;
    for (auto _ : state) {
        pr::FrameInput in = p.input;
        in.pointer_pressed = true;
        in.pointer = tabs[i++ % 2];
        p.engine->step(in);
    }
    if (pr::menu_handler::panelvalue < 1) state.SkipWithError("no tab was switched");
    p.check(state);
}
BENCHMARK(BM_MenuTabTapFrame)->Unit(benchmark::kMicrosecond);

// One frame of scene N drawn: the draw list and SDL's software renderer at
// 1080x1920 (and at the window's 540x960), with its images and texts loaded
// by an earlier frame.
void BM_SceneDrawSoftware(benchmark::State& state) {
    const int width = static_cast<int>(state.range(1));
    Phone p(width, width * 16 / 9);
    p.reach(static_cast<int>(state.range(0)));
    p.render();
    for (auto _ : state) p.render();
    p.check(state);
}
BENCHMARK(BM_SceneDrawSoftware)
    ->ArgsProduct({benchmark::CreateDenseRange(0, pr::shell::kVeryHardScene, 1), {1080, 540}})
    ->Unit(benchmark::kMillisecond);

// A frame of the menu under the rating popup, whose dimming covers the
// whole screen. /0: the menu below stays still, as it does while the popup
// is up, and is copied back from the frame before; /1: something below the
// dimming changes every frame, so all of it is drawn every time (the cost of
// the popup's first frame).
void BM_RatingPopupFrameSoftware(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const bool changing = state.range(1) != 0;
    Phone p(width, width * 16 / 9);
    p.open(pr::shell::kMenuScene);
    p.open(pr::shell::kMenuScene, true);
    auto* popup = dynamic_cast<pr::RatingPopup*>(&p.engine->rating());
    if (popup == nullptr || !popup->open()) state.SkipWithError("the popup did not show");
    p.render();
    std::uint8_t shade = 0;
    for (auto _ : state) {
        p.engine->draw(p.list);
        if (changing) p.list.clear.r = ++shade;  // redrawn, drawn the same
        p.present();
    }
    p.check(state);
}
BENCHMARK(BM_RatingPopupFrameSoftware)
    ->ArgsProduct({{1080, 540}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A tablet turned on scene N: the frame after 2048x1536 became 1536x2048
// (or back), which lays the scene out again, and its drawing by SDL's
// software renderer. /1: the first turn of each way, whose new sizes of
// text and pictures are made then; /0: a turn back to a shape drawn before.
// Budget: one frame, 16 ms.
void BM_TurnRelaidAndDrawn(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool first = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The surface holds either shape; each frame draws into its corner.
        std::optional<Phone> phone(std::in_place, 2048, 2048);
        Phone& p = *phone;
        p.input.width = 2048;
        p.input.height = 1536;
        p.reach(scene);
        p.render();
        if (!first) {
            for (int k = 0; k < 2; ++k) {
                std::swap(p.input.width, p.input.height);
                p.engine->step(p.input);
                p.render();
            }
        }
        if (state.range(1) != 2) std::swap(p.input.width, p.input.height);
        state.ResumeTiming();
        p.engine->step(p.input);
        p.render();
        state.PauseTiming();
        if (state.range(1) != 2 && p.engine->layout_name() != "tablet")
            state.SkipWithError("the upright tablet's layout was not taken");
        p.check(state);
        phone.reset();  // its end is not the turn's frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TurnRelaidAndDrawn)
    ->ArgsProduct({{pr::shell::kMenuScene, pr::shell::kSoundScene, pr::shell::kMemoryScene,
                    pr::shell::kVeryHardScene},
                   {1, 0, 2}})
    ->Iterations(16)
    ->Unit(benchmark::kMillisecond);

// A phone turned on the menu's tab N: the frame after 1080x1920 became
// 1920x1080. The card sets' tab draws twenty card faces as thumbnails, whose
// decoded pictures the cache may have let go.
void BM_PhoneTurnOnMenuTab(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The surface holds either shape; each frame draws into its corner.
        std::optional<Phone> phone(std::in_place, kHeight, kHeight);
        Phone& p = *phone;
        p.input.width = kWidth;
        p.input.height = kHeight;
        p.render();
        choose(3, 1, 1, static_cast<int>(state.range(0)));
        p.open(pr::shell::kMenuScene);
        p.render();
        p.engine->step(p.input);
        p.render();
        std::swap(p.input.width, p.input.height);
        state.ResumeTiming();
        p.engine->step(p.input);
        p.render();
        state.PauseTiming();
        p.check(state);
        phone.reset();  // its end is not the turn's frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhoneTurnOnMenuTab)->DenseRange(1, 4)->Iterations(16)->Unit(benchmark::kMillisecond);

// From the menu into scene N, and back into the menu from a sound board:
// the frame that ends the old scene and builds the new one from its file,
// and its drawing. Every image was drawn once before, as when a player
// comes back. The app never goes back to the splash; /0 is kept as the
// worst case: at 1080x1920 the splash's two screen-sized pictures and the
// menu's, scaled to the screen, do not all fit the scaled pictures' budget,
// so every switch between the two scales them again.
void BM_SceneSwitchWarm(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int from =
        scene == pr::shell::kMenuScene ? pr::shell::kSoundScene : pr::shell::kMenuScene;
    const int width = static_cast<int>(state.range(1));
    Phone p(width, width * 16 / 9);
    p.reach(scene);
    p.render();
    p.open(from);
    p.render();
    using clock = std::chrono::steady_clock;
    clock::duration building{};
    clock::duration drawing{};
    for (auto _ : state) {
        state.PauseTiming();
        p.open(from);
        p.render();
        state.ResumeTiming();
        auto t0 = clock::now();
        p.open(scene);
        auto t1 = clock::now();
        p.render();
        building += t1 - t0;
        drawing += clock::now() - t1;
    }
    // Where the time goes: the frame that builds the scene, and its drawing.
    auto ms = [&](clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["build_ms"] = ms(building);
    state.counters["draw_ms"] = ms(drawing);
    p.check(state);
}
BENCHMARK(BM_SceneSwitchWarm)
    ->ArgsProduct({benchmark::CreateDenseRange(0, pr::shell::kVeryHardScene, 1), {1080, 540}})
    ->Unit(benchmark::kMillisecond);

// The one switch a player always sees cold: the splash ending into the menu
// at launch, the menu's file read and every one of its pictures drawn for
// the first time. The splash stands its two seconds first, as at launch,
// frame by frame (faster than the display would show them: less time for
// getting the menu ready than a player gives it).
void BM_SplashIntoMenuCold(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Phone>(width, width * 16 / 9);
        p->render();
        p->input.dt = 1.0 / 60;
        for (int frame = 0; frame < 119; ++frame) {  // the menu loads at 120
            p->engine->step(p->input);
            p->render();
        }
        p->input.dt = 0;
        if (p->engine->current_scene() != pr::shell::kSplashScene) {
            state.SkipWithError("the splash ended early");
        }
        state.ResumeTiming();
        p->open(pr::shell::kMenuScene);
        p->render();
        state.PauseTiming();
        p->check(state);
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplashIntoMenuCold)->Arg(1080)->Arg(540)->Unit(benchmark::kMillisecond);

// The whole pack on screen: the menu on each tab, every sound board, every
// card set, every picture at every level, N frames each, with the names in
// `language` (its names table and font loaded, as --lang does).
void whole_pack_peak_memory(benchmark::State& state, const std::string& language) {
    Phone p(kWidth, kHeight, language);
    if (!p.app.has_language(language)) state.SkipWithError("the pack has no such language");
    const int frames = static_cast<int>(state.range(0));
    auto visit = [&](int scene) {
        p.open(scene);
        for (int frame = 0; frame < frames; ++frame) {
            p.engine->step(p.input);
            p.render();
        }
    };
    int screens = 0;
    for (auto _ : state) {
        visit(pr::shell::kSplashScene);
        for (int tab = 1; tab <= 4; ++tab, ++screens) {
            choose(0, 1, 1, tab);
            visit(pr::shell::kMenuScene);
        }
        for (int sound = 1; sound <= 6; ++sound, ++screens) {
            choose(0, 1, sound, 1);
            visit(pr::shell::kSoundScene);
        }
        for (int set = 1; set <= 4; ++set, ++screens) {
            choose(0, set, 1, 3);
            visit(pr::shell::kMemoryScene);
        }
        for (int picture = 0; picture <= 9; ++picture) {
            for (int scene :
                 {pr::shell::kEasyScene, pr::shell::kHardScene, pr::shell::kVeryHardScene}) {
                choose(picture, 1, 1, 2);
                visit(scene);
                ++screens;
            }
        }
    }
    state.counters["peak_MB"] = static_cast<double>(bench::peak_kb()) / 1024;
    state.counters["screens"] = screens;
    state.counters["images_held"] = static_cast<double>(p.target->draw->images_loaded());
    p.check(state);
}
void BM_WholePackPeakMemory(benchmark::State& state) {
    whole_pack_peak_memory(state, "en");
}
BENCHMARK(BM_WholePackPeakMemory)->Arg(3)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same in other languages: the largest fonts (Japanese, Chinese), the
// shaped scripts (Arabic, Hindi), Cyrillic and a Latin one with its own
// names.
const bool kLanguagesRegistered = [] {
    for (const char* code : {"fr", "ru", "ar", "hi", "ja", "zh_CN"}) {
        const std::string name = std::string("BM_WholePackPeakMemory_") + code;
        benchmark::RegisterBenchmark(
            name.c_str(), [code](benchmark::State& state) { whole_pack_peak_memory(state, code); })
            ->Arg(3)
            ->Arg(60)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
