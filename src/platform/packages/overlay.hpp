#pragma once

#include "platform/draw_list.hpp"
#include "platform/types.hpp"

namespace pr {

// Something a package draws above the scene (a banner, an interstitial, a
// popup). A modal overlay takes the pointer: the scene sees no tap while it
// is up.
class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual bool modal() const { return false; }
    // A press and release of the primary pointer, in screen pixels. Returns
    // true when the overlay used it.
    virtual bool click(Vec2 /*press*/, Vec2 /*release*/, int /*w*/, int /*h*/) { return false; }
    // Pixels at the bottom of the screen that the overlay keeps for itself.
    virtual float reserved_bottom(int /*w*/, int /*h*/) const { return 0; }
    virtual void draw(DrawList& /*out*/) const {}
    virtual void advance(double /*seconds*/) {}
};

}  // namespace pr
