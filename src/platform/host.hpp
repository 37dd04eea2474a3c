#pragma once

#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pr {

enum class RuntimePlatform {
    windows_player,
    windows_editor,
    android,
    iphone_player,
    linux_player,
    osx_player,
    web_player,  // a browser on neither Android nor an iPhone or iPad
};

const char* platform_name(RuntimePlatform p);
bool parse_platform(std::string_view name, RuntimePlatform& out);

// Keys besides Escape, as bits of FrameInput::keys. The arrows name the way
// a piece moves; W, A, S and D arrive as up, left, down and right.
enum class Key : unsigned {
    left = 1u << 0,
    right = 1u << 1,
    up = 1u << 2,
    down = 1u << 3,
    enter = 1u << 4,
    space = 1u << 5,
    tab = 1u << 6,
};

// The longest frame time a front end gives the engine: after a stall the
// game goes on from where it was rather than leaping ahead.
inline constexpr double kMaxFrameTime = 0.1;

// What one frame brings from the backend.
struct FrameInput {
    int width = 1080;
    int height = 1920;
    double dt = 1.0 / 60.0;
    // Wall-clock seconds since the last frame, not capped and counting any
    // time without frames (a page in the background); below 0, dt. Only
    // what must count real time (the gate's lock) reads it.
    double elapsed = -1;
    bool pointer_pressed = false;   // primary pointer went down this frame
    bool pointer_released = false;  // and up this frame
    Vec2 pointer;                   // position in screen pixels, origin top left
    bool escape = false;            // Escape or the platform's back key went down
    unsigned keys = 0;              // Key bits that went down this frame
    int focus = 0;                  // -1 focus lost, +1 focus gained
    // Device pixels per GUI pixel: the dialogs count GUI pixels and are drawn
    // this much larger (a phone's density, the browser's device-pixel ratio).
    float gui_scale = 1;
    // The safe-area insets: targets keep inside them.
    Insets insets;
    // Characters typed on a keyboard this frame (digits answer the gate).
    std::string typed;
    // How many frames before this one the front end received the press that
    // pointer_pressed delivers (0: since the last frame).
    int pointer_press_age = 0;
};

// The services below the engine: where its outward actions go.
class Host {
  public:
    virtual ~Host() = default;
    // Everything observable, one line each. kind is one of log, screen, ads,
    // rating, notify, url, quit, sound, gate, error.
    virtual void emit(std::string_view kind, std::string_view text) = 0;
    // Called only once a grown-up has passed the gate.
    virtual void open_url(const std::string& url) = 0;
    virtual void play_sound(const std::string& clip) = 0;
    // A short effect on a channel of its own: it never cuts the sound above,
    // and a new effect replaces the one playing.
    virtual void play_effect(const std::string& clip) { emit("sound", clip); }
    // A spoken name, on a channel of its own as well: it never cuts the two
    // above, and a new name replaces the one being spoken.
    virtual void play_voice(const std::string& clip) { emit("sound", clip); }
    // A name will be spoken shortly (play_voice follows, unless a new sound
    // cancels it): a front end that fetches its files may start now.
    virtual void will_say(const std::string&) {}
    virtual void quit() = 0;
    virtual void set_sleep_never() {}
    virtual void show_notification(const std::string& title, const std::string& text) = 0;
    virtual RuntimePlatform platform() const = 0;
};

// A host with nowhere to go: every call does nothing. It serves where no one
// is listening (checking scenes, benchmarks); hosts that keep what they are
// sent (the driver's, the tests') build on it.
class NullHost : public Host {
  public:
    explicit NullHost(RuntimePlatform platform = RuntimePlatform::linux_player)
        : platform_(platform) {}

    void emit(std::string_view, std::string_view) override {}
    void open_url(const std::string&) override {}
    void play_sound(const std::string&) override {}
    void play_effect(const std::string&) override {}
    void play_voice(const std::string&) override {}
    void quit() override {}
    void show_notification(const std::string&, const std::string&) override {}
    RuntimePlatform platform() const override { return platform_; }

  private:
    RuntimePlatform platform_;
};

// Only http and https addresses may leave the app.
bool is_web_address(std::string_view url);

}  // namespace pr
