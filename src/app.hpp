#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Its names are in language (a code of the pack's); English when the
    // pack has no such language.
    std::unique_ptr<Engine> make_engine(Host& host, std::uint64_t seed, bool debug_overlay = false,
                                        const std::string& language = "en");
    bool has_language(const std::string& code) const { return words_.find(code) != nullptr; }
    // The pack's language for a run: what a grown-up chose (`kept`) where
    // the pack has it, else the first of `preferences` it has (a browser's
    // list, tags such as "de-AT"), else English.
    std::string start_language(const std::string& kept,
                               const std::vector<std::string>& preferences) const;
    scene::JsonSceneLoader& loader() { return loader_; }
    const std::filesystem::path& asset_root() const { return loader_.asset_root(); }

  private:
    scene::Registry registry_;
    scene::JsonSceneLoader loader_;
    Words words_;  // the pack's list of languages, read once
};

// The selection state (menu panel, puzzle level, card set, sound board) is
// process-wide; this puts it back to a fresh process's values, so that a run
// in the same process starts as the app does when started again.
void reset_selection();

// Where the asset pack is when no --assets option names it.
std::filesystem::path default_asset_root(const char* argv0);

}  // namespace pr
