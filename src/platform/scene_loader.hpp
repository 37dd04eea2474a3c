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
    // Whether scene n's file is there to be read. A front end that fetches
    // the pack as the app runs (the browser's) may still be waiting for it:
    // a scene asked for meanwhile waits, and the screen before it plays on.
    virtual bool arrived(int number) {
        (void)number;
        return true;
    }
};

}  // namespace pr
