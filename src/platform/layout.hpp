#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace pr {

class GameObject;

// Another way a scene sets its objects out, for screens of another shape:
// its own world (what the camera shows) and, on each object that stands
// elsewhere in it, that object's place and size (GameObject::places).
struct SceneLayout {
    std::string name;
    Vec2 world;
};

// Screen pixels per world unit when `world` is fitted into `area`.
float fit_scale(Vec2 world, const Rect& area);

// Which layout a scene takes in `area` (device pixels): the one whose world
// shows largest there, so that its targets are the largest; 0 is the
// scene's own world, k is layouts[k - 1]; on a tie the earlier one.
int choose_layout(Vec2 world, const std::vector<SceneLayout>& layouts, const Rect& area);

// Sets every object that has places (and its descendants that have) to its
// place in layout k. Objects without places stay where they are.
void apply_layout(const std::vector<std::unique_ptr<GameObject>>& roots, int k);

}  // namespace pr
