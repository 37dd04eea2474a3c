#pragma once

#include "platform/camera.hpp"
#include "platform/host.hpp"
#include "platform/types.hpp"

namespace pr {

// The input of the current frame, as controllers read it.
class Input {
  public:
    bool mouse_button_down(int button) const { return button == 0 && pressed_; }
    Vec3 mouse_position() const { return {pointer_.x, pointer_.y, 0}; }
    bool escape_down() const { return escape_; }
    bool key_down(Key key) const { return (keys_ & static_cast<unsigned>(key)) != 0; }
    // Where the pointer is in the world the camera shows.
    Vec2 pointer_world(const Camera& camera) const {
        Vec3 w = camera.screen_to_world(mouse_position());
        return {w.x, w.y};
    }

    // A press at a screen point this frame, as a tap would bring.
    void press_at(Vec2 pointer) {
        pressed_ = true;
        pointer_ = pointer;
    }
    void set(bool pressed, Vec2 pointer, bool escape, unsigned keys = 0) {
        pressed_ = pressed;
        pointer_ = pointer;
        escape_ = escape;
        keys_ = keys;
    }

  private:
    bool pressed_ = false;
    Vec2 pointer_;
    bool escape_ = false;
    unsigned keys_ = 0;
};

}  // namespace pr
