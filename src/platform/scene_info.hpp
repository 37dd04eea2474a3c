#pragma once

#include "platform/sprite.hpp"
#include "platform/types.hpp"

namespace pr {

// What a scene looks like beyond its objects.
struct SceneInfo {
    float world_width = 1080;   // the camera shows this much of the world,
    float world_height = 1920;  // scaled to fit the screen and centred
    Color background{255, 244, 214, 255};
    // Drawn over the whole screen behind everything, cropped to its shape.
    Sprite backdrop;
};

}  // namespace pr
