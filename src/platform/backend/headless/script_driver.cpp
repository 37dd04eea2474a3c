/*
 * Turns a text script into engine frames, one command a line. run reads the lines, and run_line
 * splits each one and calls its row of the command table, which may run frames, ask the engine a
 * question or queue input in pending_. Queued taps, keys, typing and focus changes reach the
 * engine only as run_frames hands them over, one entry a frame, so a tap needs a command after it
 * that runs frames. A command that fails is reported and counted, and the script goes on until it
 * ends or the engine asks to quit.
 */
#include "platform/backend/headless/script_driver.hpp"

#include <cmath>
#include <sstream>

#include "platform/inspection.hpp"
#include "platform/ui/button.hpp"

namespace pr {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The whole word has to be the number: for "12x" stoll stops after 2 of 3 characters, and the word
// is refused. A number too large for long long throws and is refused as well. `out` may be written
// even when the answer is false.
bool parse_long(const std::string& s, long long& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stoll(s, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == s.size();
}

bool parse_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stod also reads "inf" and "nan", which would pass or upset the range checks of the callers.
    return used == s.size() && std::isfinite(out);
}

// Bounds one frames or wait command, and keeps the quotient in do_wait small enough to convert to
// a whole number.
constexpr long long kMaxFrames = 100'000'000;

}  // namespace

ScriptDriver::ScriptDriver(Engine& engine, LineHost& host, std::ostream& out, int width, int height,
                           double frame_time)
    : engine_(engine),
      host_(host),
      out_(out),
      width_(width),
      height_(height),
      frame_time_(frame_time) {}

void ScriptDriver::error(const std::string& text) {
    ++errors_;
    out_ << "error: " << text << '\n';
    out_.flush();
}

void ScriptDriver::run_frames(long long n) {
    // The quit request is looked at before each frame, so a long wait stops at the frame in which
    // the engine asked to quit.
    for (long long i = 0; i < n && !engine_.quit_requested(); ++i) {
        FrameInput in;
        if (!pending_.empty()) {
            in = pending_.front();
            pending_.pop_front();
            // The ends count from the front of pending_, so they move down with it: two taps end
            // at 4, and after one frame at 3. A kind with nothing queued stays at 0 instead of
            // wrapping round.
            for (std::size_t* end :
                 {&taps_end_, &escapes_end_, &keys_end_, &typed_end_, &focus_end_}) {
                if (*end > 0) --*end;
            }
        }
        // The pointer stays where the last press or release put it, so frames without a tap do not
        // send it elsewhere.
        if (in.pointer_pressed || in.pointer_released) pointer_ = in.pointer;
        in.pointer = pointer_;
        in.width = width_;
        in.height = height_;
        in.dt = frame_time_;
        in.gui_scale = gui_scale;
        in.insets = insets;
        // Asked before the step, so that a missed caption is reported only for a frame that began
        // with a press waiting.
        bool forced = engine_.gui().press_pending();
        engine_.step(in);
        if (forced) {
            if (auto missed = engine_.gui().take_missed_press()) {
                error("gui: no button " + quoted(*missed, '"') + " in the GUI pass");
            }
        }
    }
}

// Index 0 is the next frame to run, and asking past the end adds frames with no input. Kinds share
// frames: a tap and a key queued together put the press and the key in frame 0 and the release in
// frame 1.
FrameInput& ScriptDriver::pending_at(std::size_t i) {
    while (pending_.size() <= i) pending_.emplace_back();
    return pending_[i];
}

// Taps, keys, typing and focus changes each fill the frames ahead from the
// front with no gap, one a frame (two keys make two moves, as in the
// window), so each kind keeps where its queue ends instead of looking for
// it: a script of many taps or keys is queued in linear time.
void ScriptDriver::queue_tap(Vec2 at) {
    // Press and release need a frame each, so a second tap queued at once takes frames 2 and 3.
    const std::size_t i = taps_end_;
    taps_end_ += 2;
    FrameInput& press = pending_at(i);
    press.pointer_pressed = true;
    press.pointer = at;
    FrameInput& release = pending_at(i + 1);
    release.pointer_released = true;
    release.pointer = at;
}

// On failure the error is already reported and `out` is left alone, so the caller just stops. The
// point is worked out now, with the camera as it stands, and does not follow an object that moves
// before the queued tap runs.
bool ScriptDriver::screen_point_of(const std::string& path, Vec2& out) {
    GameObject* o = engine_.find(path);
    if (o == nullptr) {
        error("no object at path " + quoted(path));
        return false;
    }
    out = engine_.main_camera().world_to_screen(o->world_position());
    return true;
}

std::span<const ScriptDriver::Command> ScriptDriver::commands() {
    // Static, because the span returned points into it. A new command needs only its method and a
    // row here.
    static const Command table[] = {
        {"frames", "frames N", &ScriptDriver::do_frames},
        {"wait", "wait S", &ScriptDriver::do_wait},
        {"tap", "tap X Y", &ScriptDriver::do_tap},
        {"tap-object", "tap-object PATH", &ScriptDriver::do_tap_object},
        {"click", "click TARGET", &ScriptDriver::do_click},
        {"gui", "gui TEXT", &ScriptDriver::do_gui},
        {"key", "key NAME", &ScriptDriver::do_key},
        {"focus", "focus STATE", &ScriptDriver::do_focus},
        {"scene", "scene", &ScriptDriver::do_scene},
        {"query", "query PATH", &ScriptDriver::do_query},
        {"windows", "windows", &ScriptDriver::do_windows},
        {"targets", "targets", &ScriptDriver::do_targets},
        {"type", "type TEXT", &ScriptDriver::do_type},
        {"gate", "gate answer", &ScriptDriver::do_gate},
        {"screenshot", "screenshot FILE", &ScriptDriver::do_screenshot},
        {"resize", "resize WxH", &ScriptDriver::do_resize},
    };
    return table;
}

// The answer is whether to read on: false once the engine has asked to quit, and true after a mere
// error.
bool ScriptDriver::run_line(const std::string& raw) {
    std::string line = raw;
    // '#' starts a comment, except inside a path segment such as board/#3.
    for (std::size_t hash = line.find('#'); hash != std::string::npos;
         hash = line.find('#', hash + 1)) {
        // "tap 5 6 # start" is cut to the tap, while "query board/#3" stays whole because a slash
        // comes before the '#'.
        if (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t') {
            line = line.substr(0, hash);
            break;
        }
    }
    line = trim(line);
    if (line.empty()) return !engine_.quit_requested();
    std::istringstream words(line);
    std::string cmd;
    words >> cmd;
    Words w;
    // The line is trimmed, so the command stands at its very start and the rest follows it. `rest`
    // keeps the spaces inside a path or caption, while `args` has the same text split into words.
    w.rest = trim(line.substr(cmd.size()));
    for (std::string word; words >> word;) w.args.push_back(word);

    const Command* found = nullptr;
    for (const Command& c : commands()) {
        if (c.name == cmd) found = &c;
    }
    if (found == nullptr) {
        error("unknown command " + quoted(cmd));
    } else {
        (this->*found->run)(w);
    }
    out_.flush();
    return !engine_.quit_requested();
}

void ScriptDriver::do_frames(const Words& w) {
    long long n = 0;
    if (w.args.size() != 1 || !parse_long(w.args[0], n) || n < 0 || n > kMaxFrames) {
        error("frames: expected a frame count, got " + quoted(w.rest));
    } else {
        run_frames(n);
    }
}

void ScriptDriver::do_wait(const Words& w) {
    double s = 0;
    // The range is checked on the quotient before it is converted, as converting a double too
    // large for long long is undefined.
    if (w.args.size() != 1 || !parse_double(w.args[0], s) || s < 0 ||
        s / frame_time_ > static_cast<double>(kMaxFrames)) {
        error("wait: expected seconds, got " + quoted(w.rest));
    } else {
        // Part of a frame counts as a whole one: 0.25 s at 0.1 s a frame is 2.5 and runs 3. The
        // small subtraction keeps a quotient that rounding left a hair above 3 from costing a
        // fourth.
        run_frames(static_cast<long long>(std::ceil(s / frame_time_ - 1e-9)));
    }
}

// The screen has the new size from the next frame on, as a phone turned or
// a window resized between two frames.
void ScriptDriver::do_resize(const Words& w) {
    constexpr long long kMaxSide = 16384;
    long long width = 0;
    long long height = 0;
    const std::string& a = w.args.size() == 1 ? w.args[0] : w.rest;
    // "720x1280" splits into 720 and 1280. Only the first x splits, so "1x2x3" leaves "2x3", which
    // parse_long refuses, as it does the empty side of "720x".
    std::size_t x = a.find('x');
    if (w.args.size() != 1 || x == std::string::npos || !parse_long(a.substr(0, x), width) ||
        !parse_long(a.substr(x + 1), height) || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide) {
        error("resize: expected WxH, each a whole number from 1 to 16384, got " + quoted(w.rest));
        return;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
}

void ScriptDriver::do_tap(const Words& w) {
    double x = 0;
    double y = 0;
    if (w.args.size() != 2 || !parse_double(w.args[0], x) || !parse_double(w.args[1], y)) {
        error("tap: expected X Y, got " + quoted(w.rest));
    } else {
        queue_tap({static_cast<float>(x), static_cast<float>(y)});
    }
}

void ScriptDriver::do_tap_object(const Words& w) {
    Vec2 at;
    if (w.rest.empty()) {
        error("tap-object: expected a path");
    } else if (screen_point_of(w.rest, at)) {
        queue_tap(at);
    }
}

// TARGET is an operation CLASS.ACTION (the first button bound to it, in scene
// order) or the path of the button's object.
void ScriptDriver::do_click(const Words& w) {
    const std::string& rest = w.rest;
    if (rest.empty()) {
        error("click: expected CLASS.ACTION or a path");
        return;
    }
    ui::Button* found = nullptr;
    GameObject* owner = nullptr;
    // "Menu.Play" is taken as an operation, "menu/play.1" as a path because of its slash, and
    // "Play" as a path because it has no dot.
    bool by_path = rest.find('/') != std::string::npos || rest.find('.') == std::string::npos;
    if (!by_path) {
        engine_.for_each_object([&](GameObject& o) {
            // The walk goes on over the remaining objects after a match, so the test for null is
            // what keeps the first button.
            if (found == nullptr && o.find_button() != nullptr && o.find_button()->bound_to(rest)) {
                found = o.find_button();
                owner = &o;
            }
        });
    }
    // An operation that no button is bound to is tried as a path too, which still finds an object
    // with a dot in its name.
    if (found == nullptr) {
        owner = engine_.find(rest);
        found = owner != nullptr ? owner->find_button() : nullptr;
    }
    if (found == nullptr) {
        error("click: no button bound to or at " + quoted(rest));
    } else if (!owner->active_in_hierarchy()) {
        error("click: the button '" + owner->path() + "' is hidden");
    } else if (!found->interactable()) {
        error("click: the button '" + owner->path() + "' is not interactable");
    } else {
        // Goes to the engine directly and not through pending_, so it takes no place among the
        // queued taps.
        engine_.queue_click(*found);
    }
}

void ScriptDriver::do_gui(const Words& w) {
    if (w.rest.empty()) {
        error("gui: expected a button caption");
    } else {
        // Whether such a button exists shows only in the next frame run, where run_frames reports
        // a caption that was not met.
        engine_.gui().press_next(w.rest);
    }
}

namespace {

unsigned key_bit(const std::string& name) {
    static const std::pair<const char*, Key> kKeys[] = {
        {"left", Key::left},   {"right", Key::right}, {"up", Key::up},   {"down", Key::down},
        {"enter", Key::enter}, {"space", Key::space}, {"tab", Key::tab},
    };
    for (const auto& [n, k] : kKeys) {
        if (name == n) return static_cast<unsigned>(k);
    }
    // No bit means an unknown name, which do_key turns into its error.
    return 0;
}

}  // namespace

void ScriptDriver::do_key(const Words& w) {
    if (w.args.size() == 1 && (w.args[0] == "escape" || w.args[0] == "back")) {
        // Escape has a queue of its own, apart from the other keys, so an escape and a left queued
        // together fall in the same frame.
        pending_at(escapes_end_++).escape = true;
    } else if (unsigned bit = w.args.size() == 1 ? key_bit(w.args[0]) : 0u; bit != 0) {
        pending_at(keys_end_++).keys = bit;
    } else {
        error("key: expected escape, back, left, right, up, down, enter, space or tab, got " +
              quoted(w.rest));
    }
}

void ScriptDriver::do_focus(const Words& w) {
    if (w.args.size() == 1 && (w.args[0] == "lost" || w.args[0] == "gained")) {
        pending_at(focus_end_++).focus = w.args[0] == "lost" ? -1 : 1;
    } else {
        error("focus: expected lost or gained, got " + quoted(w.rest));
    }
}

// The questions are answered by the engine layer, as for every front end.
void ScriptDriver::answer(const inspect::Answer& a) {
    if (!a.error.empty()) {
        error(a.error);
    } else {
        out_ << a.lines;
    }
}

void ScriptDriver::do_scene(const Words&) {
    answer(inspect::ask(engine_, "scene"));
}

void ScriptDriver::do_query(const Words& w) {
    // The path goes on whole, spaces included, and an empty one is left for the engine layer to
    // judge.
    answer(inspect::ask(engine_, "query " + w.rest));
}

void ScriptDriver::do_windows(const Words&) {
    answer(inspect::ask(engine_, "windows"));
}

void ScriptDriver::do_targets(const Words&) {
    answer(inspect::ask(engine_, "targets"));
}

void ScriptDriver::do_type(const Words& w) {
    if (w.rest.empty()) {
        error("type: expected the characters to type");
        return;
    }
    // All the characters arrive in a single frame; a second type command takes the frame after it.
    pending_at(typed_end_++).typed = w.rest;
}

// `gate answer` types the gate's number as a grown-up would, once the gate
// takes input: whatever input is queued (the tap that asks for it) runs
// first.
void ScriptDriver::do_gate(const Words& w) {
    if (w.rest != "answer") {
        error("gate: expected answer, got '" + w.rest + "'");
        return;
    }
    GrownUpGate& gate = engine_.gate();
    while (!pending_.empty() && !engine_.quit_requested()) run_frames(1);
    // Asks about the frame that would run next, since that is the one the number would be typed
    // in.
    auto ready = [&] { return gate.takes_input_from(engine_.frame_count() + 1); };
    // The gate may need a few frames after the tap before it takes input, so it gets up to three
    // and no more, and a gate that never opens ends in an error.
    for (int i = 0; i < 3 && !ready() && !engine_.quit_requested(); ++i) run_frames(1);
    if (!ready()) {
        if (gate.open() && gate.locked()) {
            error("gate answer: the gate is locked for " +
                  std::to_string(static_cast<int>(std::ceil(gate.lock_left()))) + " more seconds");
        } else {
            error("gate answer: no gate is asking");
        }
        return;
    }
    // The queue was run out above, so index 0 is the very next frame. It is run at once, which is
    // why typed_end_ need not move.
    pending_at(0).typed = gate.answer();
    run_frames(1);
}

void ScriptDriver::do_screenshot(const Words& w) {
    if (w.rest.empty()) {
        error("screenshot: expected a file name");
    } else if (!screenshot) {
        error("screenshot: not available in this build");
    } else {
        // Draws the state as it is, without a step, so input still queued does not show in the
        // picture.
        DrawList list;
        engine_.draw(list);
        std::string why;
        if (!screenshot(list, w.rest, why)) error("screenshot: " + why);
    }
}

// Input still queued after the last line is not run, so a script that ends with a tap needs a
// frames or wait line after it.
int ScriptDriver::run(std::istream& in) {
    for (std::string line; std::getline(in, line);) {
        if (!run_line(line)) break;
    }
    // A read that fails (not the end of the script) must not pass as a
    // script that ran to its end.
    if (in.bad()) error("the script could not be read to its end");
    return errors() > 0 ? 1 : 0;
}

}  // namespace pr
