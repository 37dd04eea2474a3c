#pragma once

#include <memory>
#include <vector>

#include "platform/scene_info.hpp"

namespace pr {

class Engine;
class GameObject;

// Builds scene n into the engine: objects, controllers and their fields.
// Throws SceneError (scene/scene_error.hpp) on bad scene data.
class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    virtual void build(Engine& engine, int number, std::vector<std::unique_ptr<GameObject>>& roots,
                       SceneInfo& info) = 0;
    // What scene n looks like beyond its objects, without building it;
    // false when that cannot be told (building it then says why).
    virtual bool read_info(Engine& engine, int number, SceneInfo& info) {
        (void)engine;
        (void)number;
        (void)info;
        return false;
    }
};

}  // namespace pr
