#include "platform/camera.hpp"

#include <algorithm>

namespace pr {

void Camera::fit(const SceneInfo& info, int screen_w, int screen_h) {
    float sx = static_cast<float>(screen_w) / info.world_width;
    float sy = static_cast<float>(screen_h) / info.world_height;
    scale_ = std::max(0.0001f, std::min(sx, sy));
    offset_x_ = (static_cast<float>(screen_w) - info.world_width * scale_) / 2;
    offset_y_ = (static_cast<float>(screen_h) - info.world_height * scale_) / 2;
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
