#pragma once

#include <deque>
#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/inspection.hpp"
#include "platform/line_host.hpp"

namespace pr {

// Runs the app from a script, one command a line (see commands() and the
// README's table of them).
class ScriptDriver {
  public:
    // One command line after its name: the rest of the line, and its words.
    struct Words {
        std::string rest;
        std::vector<std::string> args;
    };
    struct Command {
        std::string_view name;
        std::string_view usage;  // the name and its arguments, as the README lists them
        void (ScriptDriver::*run)(const Words&);
    };
    // Every command, in the README's order.
    static std::span<const Command> commands();

    ScriptDriver(Engine& engine, LineHost& host, std::ostream& out, int width, int height,
                 double frame_time = 1.0 / 60.0);

    // Runs one command line; false once the app has quit.
    bool run_line(const std::string& line);
    // Runs every line; the exit code is non-zero if any error was printed.
    int run(std::istream& in);

    void run_frames(long long n);
    int errors() const { return host_.errors() + errors_; }

    // Device pixels per GUI pixel, given to the engine every frame.
    float gui_scale = 1;
    // The safe-area insets in device pixels, given to the engine every frame.
    Insets insets;

    // Writes a PNG of the frame; returns false with a message on failure.
    std::function<bool(const DrawList&, const std::string& file, std::string& error)> screenshot;

  private:
    void do_frames(const Words& w);
    void do_wait(const Words& w);
    void do_tap(const Words& w);
    void do_tap_object(const Words& w);
    void do_click(const Words& w);
    void do_gui(const Words& w);
    void do_key(const Words& w);
    void do_focus(const Words& w);
    void do_scene(const Words& w);
    void do_query(const Words& w);
    void do_windows(const Words& w);
    void do_targets(const Words& w);
    void do_type(const Words& w);
    void do_gate(const Words& w);
    void do_screenshot(const Words& w);
    void do_resize(const Words& w);

    void error(const std::string& text);
    void answer(const inspect::Answer& a);
    void queue_tap(Vec2 at);
    FrameInput& pending_at(std::size_t i);
    bool screen_point_of(const std::string& path, Vec2& out);

    Engine& engine_;
    LineHost& host_;
    std::ostream& out_;
    int width_;
    int height_;
    double frame_time_;
    Vec2 pointer_;
    std::deque<FrameInput> pending_;
    // Where the queued taps, keys, typing and focus changes end in pending_.
    std::size_t taps_end_ = 0;
    std::size_t escapes_end_ = 0;
    std::size_t keys_end_ = 0;
    std::size_t typed_end_ = 0;
    std::size_t focus_end_ = 0;
    int errors_ = 0;
};

}  // namespace pr
