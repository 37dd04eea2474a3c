#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw_list.hpp"
#include "platform/types.hpp"

namespace pr {
class Controller;
}

namespace pr::gui {

struct Style {
    float font_size = 0;
};

// The one shared skin; its sizes stay as the last screen left them.
struct Skin {
    Style window{24};
    Style label{20};
    Style button{24};
};

// The immediate-mode GUI. A window request only queues the window; once every
// controller's GUI pass has run, the engine lays the queued windows out in
// request order and their content functions run then.
class Gui {
  public:
    struct WindowRecord {
        int id = 0;
        std::string title;
        Rect rect;
    };

    // Returns the rectangle the window is drawn at: `rect` where it fits the
    // screen's free area (set_screen), else moved (and, if larger, shrunk)
    // into it, so that a window left open across a turn of the screen stays
    // whole on it and off the banner. A caller keeps the returned rectangle,
    // as a window dragged would be kept.
    Rect window(int id, Rect rect, std::string title, std::function<void(int)> content);
    void label(Rect rect, std::string text);
    bool button(Rect rect, std::string text);
    Skin& skin() { return skin_; }
    const Skin& skin() const { return skin_; }

    // --- engine side ---
    struct Queued {
        int id = 0;
        Rect rect;
        std::string title;
        std::function<void(int)> content;
        Controller* owner = nullptr;
    };
    // Pointer state of this frame, in screen pixels.
    // A button acts when the pointer went down on it and comes up on it, as
    // a tap on a window that opened mid-tap must not press what it covers.
    void begin_pass(Controller* owner_hint, bool pressed, bool released, Vec2 press_at,
                    Vec2 release_at);
    void set_owner(Controller* owner) { owner_ = owner; }
    // The part of the screen windows are kept in, in GUI pixels: inside the
    // safe area, above the banner.
    void set_screen(const Rect& area) { screen_ = area; }
    std::vector<Queued> take_queue() { return std::exchange(queue_, {}); }
    void begin_window(const Queued& w);
    void end_window();
    void finish_pass();
    // The driver's `gui TEXT`: press the button with this caption in the next pass.
    void press_next(std::string caption) { forced_ = std::move(caption); }
    bool press_pending() const { return forced_.has_value(); }
    // The caption of a driver press that found no button in its pass, once.
    std::optional<std::string> take_missed_press() { return std::exchange(missed_, {}); }
    const std::vector<WindowRecord>& last_windows() const { return last_windows_; }
    const std::vector<DrawCommand>& draw_commands() const { return draw_; }
    // Captions of the buttons laid out in the last pass, for the driver.
    const std::vector<std::string>& last_buttons() const { return last_buttons_; }
    // Where each of them was, in GUI pixels (same order).
    const std::vector<Rect>& last_button_rects() const { return last_button_rects_; }

  private:
    Skin skin_;
    Rect screen_;
    std::vector<Queued> queue_;
    Controller* owner_ = nullptr;
    bool released_ = false;
    bool pressed_ = false;
    std::optional<std::string> hot_;  // "title\ncaption" of the button pressed down on
    std::string window_title_;
    bool window_was_open_ = false;  // the window being laid out was up last pass too
    Vec2 press_at_;
    Vec2 release_at_;
    std::optional<std::string> forced_;
    bool forced_used_ = false;
    std::optional<std::string> missed_;
    Rect current_;                        // the window being laid out
    Rect on_screen(const Rect& r) const;  // window-space rect -> drawn rect
    bool in_window_ = false;
    std::vector<WindowRecord> windows_;
    std::vector<WindowRecord> last_windows_;
    std::vector<std::string> buttons_;
    std::vector<std::string> last_buttons_;
    std::vector<Rect> button_rects_;
    std::vector<Rect> last_button_rects_;
    std::vector<DrawCommand> draw_;
    std::vector<DrawCommand> next_draw_;
};

}  // namespace pr::gui
