/*
 * Finds the layout that shows a scene largest in an area and moves the objects into it. The index
 * from choose_layout is the one apply_layout looks up in each object's places.
 */
#include "platform/layout.hpp"

#include <algorithm>

#include "platform/object.hpp"

namespace pr {

// The smaller ratio lets the whole world fit: 10 by 5 in 1000 by 800 gives min(100, 160) = 100.
float fit_scale(Vec2 world, const Rect& area) {
    if (!(world.x > 0 && world.y > 0)) return 0;
    return std::max(0.0001f, std::min(area.width / world.x, area.height / world.y));
}

int choose_layout(Vec2 world, const std::vector<SceneLayout>& layouts, const Rect& area) {
    int best = 0;
    float best_scale = fit_scale(world, area);
    for (std::size_t k = 0; k < layouts.size(); ++k) {
        float s = fit_scale(layouts[k].world, area);
        // A hair of slack, so that a square screen keeps the scene's own.
        if (s > best_scale * 1.0001f) {
            best = static_cast<int>(k) + 1;
            best_scale = s;
        }
    }
    return best;
}

namespace {

void place(GameObject& o, std::size_t k) {
    if (k < o.places.size()) {
        o.position = o.places[k].position;
        o.size = o.places[k].size;
    }
    // Children are visited even when this object has no place k.
    for (const auto& c : o.children()) place(*c, k);
}

}  // namespace

void apply_layout(const std::vector<std::unique_ptr<GameObject>>& roots, int k) {
    for (const auto& r : roots) place(*r, static_cast<std::size_t>(std::max(0, k)));
}

}  // namespace pr
