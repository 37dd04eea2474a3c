#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/engine.hpp"
#include "platform/scene/json_scene_loader.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The app as the backends start it: its classes, its scene table and the
// asset pack it reads.
class App {
  public:
    explicit App(std::filesystem::path asset_root);

    // An engine running the app, its packages set up with the app's links.
    std::unique_ptr<Engine> make_engine(Host& host, std::uint64_t seed, bool debug_overlay = false);
    scene::JsonSceneLoader& loader() { return loader_; }
    const std::filesystem::path& asset_root() const { return loader_.asset_root(); }

  private:
    scene::Registry registry_;
    scene::JsonSceneLoader loader_;
};

// The selection state (menu panel, puzzle level, card set, sound board) is
// process-wide; this puts it back to a fresh process's values, so that a run
// in the same process starts as the app does when started again.
void reset_selection();

// Where the asset pack is when no --assets option names it.
std::filesystem::path default_asset_root(const char* argv0);

}  // namespace pr
