#pragma once

#include "platform/types.hpp"

namespace pr {

// Maps screen pixels to the world and back.
class Camera {
  public:
    // Shows `world`, scaled to fit `area` (screen pixels) and centred there.
    void fit(Vec2 world, const Rect& area);
    Vec3 screen_to_world(Vec3 screen) const;
    Vec2 world_to_screen(Vec2 world) const;
    Rect world_rect_to_screen(const Rect& world) const;
    float scale() const { return scale_; }

  private:
    float scale_ = 1;
    float offset_x_ = 0;
    float offset_y_ = 0;
};

}  // namespace pr
