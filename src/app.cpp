/*
 * Puts the app together and hands out engines that run it. The constructor registers the classes,
 * sets up the scene loader over the asset pack and reads the pack's languages; make_engine then
 * draws on all of these. The selection reset and the search for the pack stand apart and need no
 * App.
 */
#include "app.hpp"

#include <cstdlib>

#include "classes.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/text/language.hpp"
#include "shell/links.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/scenes.hpp"
#include "shell/soundhandler_start.hpp"

#ifndef PLAYROOM_PACK_DIR
#define PLAYROOM_PACK_DIR "pack"
#endif

namespace pr {

namespace {
scene::Registry make_registry() {
    scene::Registry r;
    register_classes(r);
    return r;
}
}  // namespace

App::App(std::filesystem::path asset_root)
    : registry_(make_registry()), loader_(std::move(asset_root), shell::scene_files(), registry_) {
    // asset_root was moved from above, so the path comes back from the loader.
    words_.load(loader_.asset_root().string());
}

std::string App::start_language(const std::string& kept,
                                const std::vector<std::string>& preferences) const {
    return has_language(kept) ? kept : choose_language(preferences, words_.codes());
}

std::unique_ptr<Engine> App::make_engine(Host& host, std::uint64_t seed, bool debug_overlay,
                                         const std::string& language) {
    PackageSettings packages;
    packages.store_address = shell::links::kThisApp;
    packages.advert_address = shell::links::kHouseAdvert;
    packages.debug_overlay = debug_overlay;
    auto engine = std::make_unique<Engine>(host, loader_, seed, house_packages(packages));
    // The engine gets its own copy, so choosing its language leaves words_ as loaded; the list
    // must be there before a language is picked from it.
    engine->words() = words_;
    engine->words().set_language(language);
    return engine;
}

void reset_selection() {
    menu_handler::panelvalue = 0;
    puzzle_navigation::puzzle_nav = 0;
    memo_navigation::memo = 0;
    memo_navigation::pairs = memo_navigation::kFullGame;
    soundhandler_start::sound = 0;
}

std::filesystem::path default_asset_root(const char* argv0) {
    if (const char* env = std::getenv("PLAYROOM_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    // With an error code, a failed lookup counts as no directory instead of throwing.
    std::error_code ec;
    // "build/playroom" gives "build/pack"; a bare "playroom" gives "pack" in the working
    // directory.
    std::filesystem::path beside = std::filesystem::path(argv0).parent_path() / "pack";
    if (std::filesystem::is_directory(beside / "scenes", ec)) return beside;
    return PLAYROOM_PACK_DIR;
}

}  // namespace pr
