/*
 * Scales a world by one factor into a screen rectangle, splitting leftover space equally.
 */
#include "platform/camera.hpp"

#include "platform/layout.hpp"

namespace pr {

void Camera::fit(Vec2 world, const Rect& area) {
    scale_ = fit_scale(world, area);
    offset_x_ = area.x + (area.width - world.x * scale_) / 2;
    offset_y_ = area.y + (area.height - world.y * scale_) / 2;
}

}  // namespace pr
