#pragma once

#include <memory>
#include <optional>

#include "platform/draw_list.hpp"
#include "platform/scene_info.hpp"

namespace pr {

class Engine;

// The scene an engine expects to load next (the splash's menu), drawn ahead
// so that a front end can get its images ready meanwhile.
class ScenePreview {
  public:
    explicit ScenePreview(Engine& engine);
    ~ScenePreview();
    ScenePreview(const ScenePreview&) = delete;
    ScenePreview& operator=(const ScenePreview&) = delete;

    void expect(int number);
    // Called when a scene loads.
    void forget();
    // As Engine::draw_expected.
    bool draw(DrawList& out, int width, int height);

  private:
    struct Aside;

    Engine& engine_;
    std::optional<int> scene_;
    std::optional<SceneInfo> info_;  // read once
    // The scene built aside; null until built, or when it cannot be.
    std::unique_ptr<Aside> built_;
    bool tried_ = false;
};

}  // namespace pr
