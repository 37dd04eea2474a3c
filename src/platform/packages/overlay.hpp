#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw_list.hpp"
#include "platform/types.hpp"

namespace pr {

// Something a package draws above the scene (a banner, an interstitial, a
// popup). A modal overlay takes the pointer: the scene sees no tap while it
// is up.
class Overlay {
  public:
    // A place on screen that takes a tap, for the driver's `targets`.
    struct Target {
        std::string name;
        Rect rect;
    };

    virtual ~Overlay() = default;
    virtual bool modal() const { return false; }
    // The primary pointer went down, in screen pixels; received_frame is the
    // engine frame in which the front end received the press.
    virtual void press(Vec2 /*at*/, std::uint64_t /*received_frame*/, int /*w*/, int /*h*/) {}
    // A press and release of the primary pointer, in screen pixels. Returns
    // true when the overlay used it.
    virtual bool click(Vec2 /*press*/, Vec2 /*release*/, int /*w*/, int /*h*/) { return false; }
    // A character typed on a keyboard. Returns true when the overlay used it.
    virtual bool type(char /*c*/, std::uint64_t /*received_frame*/) { return false; }
    // Back or Escape: an overlay that is up closes and returns true.
    virtual bool back() { return false; }
    // Pixels at the bottom of the screen that the overlay keeps for itself.
    virtual float reserved_bottom(int /*w*/, int /*h*/) const { return 0; }
    virtual void draw(DrawList& /*out*/) const {}
    // What it will draw over a scene to come that shows it as scenes most
    // often do (an advert's banner), whether it shows now or not: drawn
    // ahead so that a front end can get it ready (Engine::draw_expected).
    virtual void draw_ahead(DrawList& /*out*/) const {}
    // A frame's game time and the wall-clock time it stands for.
    virtual void advance(double /*game_seconds*/, double /*real_seconds*/) {}
    virtual void targets(std::vector<Target>& /*out*/, int /*w*/, int /*h*/) const {}

    // A whole screen of w x h pixels, as an area to lay out in.
    static Rect screen(int w, int h) {
        return {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }

  protected:
    // A press and its release both landed in `r`: a tap on it.
    static bool tapped(const Rect& r, Vec2 press, Vec2 release) {
        return r.contains(press) && r.contains(release);
    }
};

}  // namespace pr
