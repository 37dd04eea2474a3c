#pragma once

#include <vector>

#include "platform/layout.hpp"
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
    // Other ways the scene sets its objects out (platform/layout.hpp).
    std::vector<SceneLayout> layouts;
    Vec2 world() const { return {world_width, world_height}; }
    // The world of layout k (0: the one above).
    Vec2 world_of(int k) const {
        return k > 0 && k <= static_cast<int>(layouts.size())
                   ? layouts[static_cast<std::size_t>(k - 1)].world
                   : world();
    }
};

}  // namespace pr
