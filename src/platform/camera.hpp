#pragma once

#include "platform/types.hpp"

namespace pr {

// Maps screen pixels to the world and back.
class Camera {
  public:
    // Shows `world`, scaled to fit `area` (screen pixels) and centred there.
    void fit(Vec2 world, const Rect& area);
    // Inline: the drawing, the router and the controllers call these for
    // every object in every frame.
    Vec3 screen_to_world(Vec3 s) const {
        return {(s.x - offset_x_) / scale_, (s.y - offset_y_) / scale_, 0};
    }
    Vec2 world_to_screen(Vec2 w) const {
        return {w.x * scale_ + offset_x_, w.y * scale_ + offset_y_};
    }
    Rect world_rect_to_screen(const Rect& r) const {
        Vec2 p = world_to_screen(Vec2{r.x, r.y});
        return {p.x, p.y, r.width * scale_, r.height * scale_};
    }
    float scale() const { return scale_; }

  private:
    float scale_ = 1;
    float offset_x_ = 0;
    float offset_y_ = 0;
};

}  // namespace pr
