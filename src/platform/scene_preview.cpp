#include "platform/scene_preview.hpp"

#include <exception>

#include "platform/engine.hpp"

namespace pr {

// The expected scene's objects in an engine of their own, so that nothing
// they do on being made reaches the one that expects it; never stepped, so
// never started.
struct ScenePreview::Aside {
    NullHost host;
    Engine engine;
    Aside(SceneLoader& loader, int number, RuntimePlatform platform)
        : host(platform), engine(host, loader) {
        engine.pending_scene_.reset();
        engine.scene_ = number;
        loader.build(engine, number, engine.roots_, engine.info_);
    }
};

ScenePreview::ScenePreview(Engine& engine) : engine_(engine) {}

ScenePreview::~ScenePreview() = default;

void ScenePreview::forget() {
    scene_.reset();
    info_.reset();
    built_.reset();
    tried_ = false;
}

void ScenePreview::expect(int number) {
    if (scene_ == number) return;
    forget();
    scene_ = number;
}

bool ScenePreview::draw(DrawList& out, int width, int height) {
    out.commands.clear();
    out.width = width;
    out.height = height;
    if (!scene_ || !engine_.loader_.arrived(*scene_)) return false;
    if (info_ && !tried_) {
        // Built on the frame after the one that first asks, which is often
        // the frame that opens the scene expecting it.
        tried_ = true;
        try {
            built_ = std::make_unique<Aside>(engine_.loader_, *scene_, engine_.platform());
        } catch (const std::exception&) {
            built_.reset();  // building the scene reports it
        }
    }
    if (built_) {
        Engine& aside = built_->engine;
        aside.width_ = width;
        aside.height_ = height;
        aside.insets_ = engine_.insets_;
        aside.fit_camera();
        aside.draw(out);
        // What the expecting engine's packages will draw over it.
        for (Overlay* o : engine_.overlays()) o->draw_ahead(out);
        return !out.commands.empty();
    }
    if (!info_) {
        SceneInfo info;
        info_ = engine_.loader_.read_info(engine_, *scene_, info) ? info : SceneInfo{};
    }
    out.clear = info_->background;
    if (info_->backdrop.empty()) return false;
    // As Engine::draw draws it.
    out.sprite({0, 0, static_cast<float>(width), static_cast<float>(height)}, info_->backdrop);
    out.commands.back().cover = true;
    return true;
}

}  // namespace pr
