#include "platform/camera.hpp"

#include "platform/layout.hpp"

namespace pr {

void Camera::fit(Vec2 world, const Rect& area) {
    scale_ = fit_scale(world, area);
    offset_x_ = area.x + (area.width - world.x * scale_) / 2;
    offset_y_ = area.y + (area.height - world.y * scale_) / 2;
}

Vec3 Camera::screen_to_world(Vec3 s) const {
    return {(s.x - offset_x_) / scale_, (s.y - offset_y_) / scale_, 0};
}

Vec2 Camera::world_to_screen(Vec2 w) const {
    return {w.x * scale_ + offset_x_, w.y * scale_ + offset_y_};
}

Rect Camera::world_rect_to_screen(const Rect& r) const {
    Vec2 p = world_to_screen(Vec2{r.x, r.y});
    return {p.x, p.y, r.width * scale_, r.height * scale_};
}

}  // namespace pr
