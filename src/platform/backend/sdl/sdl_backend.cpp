#include "platform/backend/sdl/sdl_backend.hpp"

// The desktop backend.
//
// Implements:
//   [x] resizable portrait window "Playroom", drawn at its real pixel size
//   [x] one step function per frame: events -> FrameInput, step, draw, present
//   [x] mouse (left button) and touch as the primary pointer; Escape and
//       the Android back key; focus changes; dt clamped to 0.1 s
//   [x] GUI scale: --gui-scale, else drawn pixels per window unit
//   [x] digit keys typed (they answer the grown-up gate)
//   [x] SDL's software renderer by default (SDL_RENDER_DRIVER=opengl for
//       the GPU, with vsync); a ~60 Hz sleep where presenting does not wait
//   [x] screenshots through the software renderer, no display needed

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/backend/sdl/png_file.hpp"
#include "platform/backend/sdl/sdl_host.hpp"
#include "platform/backend/sdl/window_input.hpp"

namespace pr {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFramePeriod = std::chrono::microseconds(16'667);

bool init_fonts(std::string& error) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return false;
    }
    return true;
}

// One window and everything it draws with, torn down in the right order.
class WindowApp {
  public:
    WindowApp(const EngineFactory& make_engine, std::filesystem::path asset_root,
              const WindowOptions& options)
        : make_engine_(make_engine), asset_root_(std::move(asset_root)), options_(options) {}
    ~WindowApp();

    // Returns false with a message when there is no window to be had.
    bool open(std::string& error);
    // One frame; false once the app is done.
    bool step();

  private:
    void update_sizes();

    const EngineFactory& make_engine_;
    std::filesystem::path asset_root_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::SdlHost> host_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<sdl::DrawRenderer> draw_;
    sdl::WindowInput input_;
    DrawList list_;
    DrawList expected_;  // what the next scene draws first, as far as known
    Clock::time_point last_;
    std::uint64_t frames_ = 0;
    bool report_first_frame_ = false;
    float gui_scale_ = 1;
};

WindowApp::~WindowApp() {
    draw_.reset();
    engine_.reset();
    host_.reset();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (TTF_WasInit() != 0) TTF_Quit();
    SDL_Quit();
}

// An address D-Bus fails on at once (it is no socket), where an empty or
// unset one would make it start a bus.
constexpr const char* kNoBus = "unix:path=/dev/null";

// Whether D-Bus can find the session's bus as it looks for one: named in
// the environment, or the socket in the user's runtime folder.
bool has_session_bus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Without a display SDL quietly falls back to a driver that draws nowhere,
// and the app would play unseen for ever. Those drivers are kept for whoever
// names them in SDL_VIDEODRIVER.
bool on_a_display(std::string& error) {
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen != nullptr && *chosen != '\0') return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
        SDL_strcmp(driver, "dummy") == 0) {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') display = std::getenv("WAYLAND_DISPLAY");
        error = display == nullptr || *display == '\0'
                    ? std::string("DISPLAY is not set")
                    : "the display '" + std::string(display) + "' does not answer";
        return false;
    }
    return true;
}

// A variable set for a while (while SDL starts), then put back as it was,
// so that the programs the app starts later (a browser) never see it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// SDL's video start, without the two slow things it does that a child's
// game never uses:
// - the X input method reads the whole table of compose sequences (some
//   6000 lines of accented letters, 7-10 ms) to type text; the keys, digits
//   too, come through without it;
// - where the session has no message bus, D-Bus forks a helper to start
//   one (3-7 ms), only for SDL to ask about input methods and screen
//   savers (the screen saver is kept off through X either way).
// Both variables are set only while SDL starts, on this thread, before the
// app starts any thread of its own.
int start_video() {
    std::optional<ScopedEnv> compose;
    if (std::getenv("XCOMPOSEFILE") == nullptr) compose.emplace("XCOMPOSEFILE", "/dev/null");
    std::optional<ScopedEnv> bus;
    if (!has_session_bus()) bus.emplace("DBUS_SESSION_BUS_ADDRESS", kNoBus);
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowApp::open(std::string& error) {
    const char* no_display = "no display to open a window on (";
    const char* instead = "); use --headless --script FILE to run without one";
    if (start_video() != 0) {
        error = no_display + std::string(SDL_GetError()) + instead;
        return false;
    }
    if (std::string why; !on_a_display(why)) {
        error = no_display + why + instead;
        return false;
    }
    if (!init_fonts(error)) return false;
    // The software renderer then presents straight through the window
    // system, not through a GL texture (unless the environment says so).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ =
        SDL_CreateWindow("Playroom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                         options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // SDL keeps the display awake by default; here the app decides.
    SDL_EnableScreenSaver();
    // SDL's software renderer unless SDL_RENDER_DRIVER names another: for
    // these few pictures a frame takes a millisecond or two on the CPU, the
    // window opens in half the time and the process needs a third of the
    // memory that a GL driver brings along, and the window shows exactly the
    // pixels of a screenshot.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool gpu = driver != nullptr && *driver != '\0' && SDL_strcasecmp(driver, "software") != 0;
    if (gpu) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    host_ = std::make_unique<sdl::SdlHost>(asset_root_, std::cout);
    engine_ = make_engine_(*host_);
    draw_ = std::make_unique<sdl::DrawRenderer>(renderer_, asset_root_);
    const char* report = std::getenv("PLAYROOM_REPORT_FIRST_FRAME");
    report_first_frame_ = report != nullptr && *report != '\0';
    last_ = Clock::now();
    return true;
}

void WindowApp::update_sizes() {
    int ww = 0;
    int wh = 0;
    int ow = 0;
    int oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    input_.set_sizes(ww, wh, ow, oh);
    // The dialogs count the window system's units, as a phone counts its
    // density-independent pixels: on a display the system scales up (drawn
    // pixels per window unit above 1) they grow with everything else.
    gui_scale_ = options_.gui_scale > 0
                     ? options_.gui_scale
                     : static_cast<float>(std::max(1, ow)) / static_cast<float>(std::max(1, ww));
}

bool WindowApp::step() {
    Clock::time_point start = Clock::now();
    update_sizes();
    for (SDL_Event e; SDL_PollEvent(&e) != 0;) {
        if (input_.handle(e)) return false;
    }
    update_sizes();
    FrameInput in = input_.next();
    in.gui_scale = gui_scale_;
    std::chrono::duration<double> dt = start - last_;
    in.dt = std::clamp(dt.count(), 0.0, kMaxFrameTime);
    in.elapsed = std::max(0.0, dt.count());
    last_ = start;

    // The app runs on while minimised (its timers are game time), unseen.
    engine_->step(in);
    // The next scene's images, made ready while this one shows.
    engine_->draw_expected(expected_);
    draw_->warm(expected_);
    if (input_.visible() || frames_ == 0) {
        engine_->draw(list_);
        draw_->draw(list_);
        SDL_RenderPresent(renderer_);
    }

    if (++frames_ == 1) {
        if (report_first_frame_) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer_, &info);
            std::cerr << "playroom: first frame drawn at " << ns.count() << " ns by "
                      << (info.name != nullptr ? info.name : "?") << '\n';
        }
        // Opening the sound device can take a while; the window comes first.
        host_->open_audio();
    }
    if (engine_->quit_requested()) return false;

    // Where presenting does not wait for the display (no vsync, or a
    // hidden window), the loop would spin: keep it near 60 frames a second.
    auto spent = Clock::now() - start;
    if (spent < kFramePeriod)
        SDL_Delay(static_cast<Uint32>(
            std::chrono::duration_cast<std::chrono::milliseconds>(kFramePeriod - spent).count()));
    return true;
}

}  // namespace

void give_freed_pictures_back() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The threads that decode images allocate from the one heap: each
    // thread's own arena would keep what it freed.
    mallopt(M_ARENA_MAX, 1);
#endif
}

int run_window(const EngineFactory& make_engine, const std::filesystem::path& asset_root,
               const WindowOptions& options) {
    give_freed_pictures_back();
    WindowApp window(make_engine, asset_root, options);
    std::string error;
    if (!window.open(error)) {
        std::cerr << "playroom: " << error << '\n';
        return 1;
    }
    while (window.step()) {
    }
    return 0;
}

bool write_screenshot(const DrawList& frame, const std::filesystem::path& asset_root,
                      const std::string& file, std::string& error) {
    if (frame.width <= 0 || frame.height <= 0 || frame.width > 16384 || frame.height > 16384) {
        error = "the frame has no size";
        return false;
    }
    if (!init_fonts(error)) return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool ok = renderer != nullptr;
    if (!ok) {
        error = std::string("cannot draw the frame: ") + SDL_GetError();
    } else {
        // A picture that cannot be drawn fails the screenshot, which is
        // still written without it.
        std::string missing;
        {
            sdl::DrawRenderer draw(renderer, asset_root, surface);
            draw.draw(frame);
            SDL_RenderFlush(renderer);
            missing = draw.image_problem();
        }
        // Without its alpha: blending leaves the target a shade short of
        // opaque in places, which a window ignores and a PNG viewer would not.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        if (rgb == nullptr) {
            error = "cannot write '" + file + "': " + SDL_GetError();
            ok = false;
        } else if (!sdl::save_png_file(rgb, file, error)) {
            ok = false;
        } else if (!missing.empty()) {
            error = missing;
            ok = false;
        }
        if (rgb != nullptr) SDL_FreeSurface(rgb);
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    return ok;
}

}  // namespace pr
