#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/types.hpp"

namespace pr {

class Engine;
class GameObject;
namespace ui {
class Button;
}

// What Tab walks through: the open dialogs' buttons first, then the
// screen's active, interactable buttons in scene order, then what is
// played by tapping it (a switched-on collider: a card, a tab, a tile).
struct FocusTarget {
    ui::Button* button = nullptr;  // or
    std::string gui_caption;       // a dialog button, by its caption, or
    GameObject* tapped = nullptr;  // an object a tap on its centre plays
    Rect screen;
    bool same_as(const FocusTarget& o) const {
        return button == o.button && tapped == o.tapped && gui_caption == o.gui_caption;
    }
};

// Where a frame's input goes: a press to the packages' overlays first (the
// topmost has the first say), then to an open dialog, then to the scene's
// buttons and controllers; back to the topmost overlay that takes it; the
// keyboard focus ring through focus_targets().
class InputRouter {
  public:
    explicit InputRouter(Engine& engine);

    // The pointer, back and typing of a frame.
    void route(const FrameInput& in);
    // Tab moves the ring on; Enter and Space press what it is on.
    void handle_focus_keys(unsigned keys);

    // The input of the current frame, as controllers read it.
    const Input& input() const { return input_; }
    // For the GUI pass: the pointer as the dialogs see it this frame.
    bool gui_pressed() const { return gui_pressed_this_frame_; }
    bool released() const { return released_this_frame_; }
    Vec2 press_at() const { return press_at_; }
    Vec2 release_at() const { return release_at_; }
    // The retained-UI button held down, drawn sunk in; null when none.
    const ui::Button* pressed_button() const { return pressed_button_; }

    // The retained-UI button under a screen point, if interactable and active.
    ui::Button* button_at(Vec2 screen) const;
    std::vector<FocusTarget> focus_targets() const;
    // The place in focus_targets() of the one the focus ring is on; -1 when
    // the ring is on none (before the first Tab, or its button went away).
    int focus_index() const;
    // Where the ring is drawn, in device pixels; none when it is on nothing.
    std::optional<Rect> focus_ring() const;

    // A scene ended: its buttons are gone.
    void scene_ended();
    // A scene loaded: the ring starts again from nothing.
    void forget_focus() { focused_.reset(); }

  private:
    bool handle_back(const FrameInput& in);
    void handle_typing(const FrameInput& in);
    int focus_index_in(const std::vector<FocusTarget>& targets) const;

    Engine& e_;
    Input input_;
    ui::Button* pressed_button_ = nullptr;
    bool pointer_down_on_overlay_ = false;
    bool released_this_frame_ = false;
    bool gui_pressed_this_frame_ = false;
    // What the ring is on, kept by identity so that buttons appearing or
    // going away do not move it.
    std::optional<FocusTarget> focused_;
    Vec2 press_at_;
    Vec2 release_at_;
};

}  // namespace pr
