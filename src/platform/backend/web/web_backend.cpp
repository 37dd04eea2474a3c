#include "platform/backend/web/web_backend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/backend/web/web_canvas.hpp"
#include "platform/backend/web/web_host.hpp"
#include "platform/inspection.hpp"

namespace pr::web {

namespace {

// The one app of the page: the page's callbacks below have no other way to
// reach it.
struct Page {
    EngineFactory make_engine;
    WebHost host;
    std::unique_ptr<Engine> engine;
    CanvasDrawer drawer;
    DrawList list;
    bool shown = false;    // the last frame drew the screen, not the loading state
    Insets insets;         // the page's safe-area insets, in device pixels
    int still_frames = 0;  // frames in a row that painted nothing new
};

constexpr int kStillBeforeAhead = 8;

Page* page = nullptr;

}  // namespace

void run_web(EngineFactory make_engine) {
    static Page the_page;
    page = &the_page;
    page->make_engine = std::move(make_engine);
    page->engine = page->make_engine(page->host);
}

void with_engine(const std::function<void(Engine&)>& f) {
    if (page != nullptr && page->engine) f(*page->engine);
}

}  // namespace pr::web

using pr::web::page;

// One frame: what the page gathered since the last one. Returns 1 when the
// screen was drawn, 0 when the loading state was, 2 when the app has quit.
extern "C" EMSCRIPTEN_KEEPALIVE int pr_web_frame(double dt, int width, int height, float scale,
                                                 int pressed, int released, float x, float y,
                                                 int press_age, int escape, int keys, int focus,
                                                 const char* typed, double elapsed) {
    if (page == nullptr || !page->engine) return 2;
    pr::FrameInput in;
    in.width = std::max(1, width);
    in.height = std::max(1, height);
    in.dt = std::clamp(dt, 0.0, pr::kMaxFrameTime);
    in.elapsed = std::max(0.0, elapsed);
    in.gui_scale = scale > 0 ? scale : 1;
    in.insets = page->insets;
    // A tap on a screen still loading would act on buttons no one has seen.
    in.pointer_pressed = pressed != 0 && page->shown;
    in.pointer_released = released != 0;
    in.pointer = {x, y};
    in.pointer_press_age = std::max(0, press_age);
    in.escape = escape != 0;
    in.keys = static_cast<unsigned>(keys);
    in.focus = focus;
    if (typed != nullptr) in.typed = typed;
    page->engine->step(in);
    if (page->engine->quit_requested()) {
        page->engine.reset();
        return 2;
    }
    page->engine->draw(page->list);
    page->shown = page->drawer.draw(page->list);
    // While a screen stands still (the splash), the scene it leads to is
    // made ahead, a slice in a frame that painted nothing, once the screen's
    // own first paintings are over; so no frame grows long, and the load
    // itself only swaps it in.
    page->still_frames = page->shown && page->drawer.still() ? page->still_frames + 1 : 0;
    if (page->still_frames >= pr::web::kStillBeforeAhead) page->engine->prepare_expected();
    return page->shown ? 1 : 0;
}

// The safe-area insets (the page's env(safe-area-inset-*)) in device
// pixels, given whenever they change: from the next frame on, targets keep
// inside them.
extern "C" EMSCRIPTEN_KEEPALIVE void pr_web_insets(float left, float top, float right,
                                                   float bottom) {
    if (page != nullptr) page->insets = {left, top, right, bottom};
}

// The scene playing, or -1: the page fetches in the background only once the
// splash has handed over, so that nothing slows the splash or the menu's
// first screen.
extern "C" EMSCRIPTEN_KEEPALIVE int pr_web_scene() {
    return page != nullptr && page->engine ? page->engine->current_scene() : -1;
}

// The good-bye screen was tapped: the app starts again, from its splash.
extern "C" EMSCRIPTEN_KEEPALIVE void pr_web_restart() {
    if (page == nullptr || page->engine) return;
    page->shown = false;
    page->engine = page->make_engine(page->host);
}

// The pack's faces have arrived: texts measured before are measured again.
extern "C" EMSCRIPTEN_KEEPALIVE void pr_web_fonts_ready() {
    if (page == nullptr) return;
    page->drawer.measure().forget();
    page->drawer.invalidate();
}

// The canvas may not show the last frame any more (a picture that had
// failed came after all, the canvas was lost and restored): the next frame
// is drawn whole, even if it is the same.
extern "C" EMSCRIPTEN_KEEPALIVE void pr_web_redraw() {
    if (page != nullptr) page->drawer.invalidate();
}

// For tests in a browser: what the headless driver's read-only commands
// (scene, query, windows, targets) print about the running app, so that a
// test can find where to tap. Any other command is refused: nothing here
// changes the app.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pr_web_ask(const char* line) {
    static std::string answer;
    answer.clear();
    if (page == nullptr || !page->engine || line == nullptr) return answer.c_str();
    pr::inspect::Answer a = pr::inspect::ask(*page->engine, line);
    answer = a.error.empty() ? std::move(a.lines) : "error: " + a.error + "\n";
    return answer.c_str();
}
