/*
 * Lets a test run the app's controllers in tiny scenes written as JSON text. Constructing
 * ScenesUnderTest registers the classes and stores the scenes by number; no engine exists until
 * start builds one and loads a scene.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "classes.hpp"
#include "platform/engine.hpp"
#include "support/test_host.hpp"

namespace pr::testing {

// Small scenes given as text, with every class of the app registered.
struct ScenesUnderTest {
    // The loader is built on the registry and the engine on host and loader, so this order also
    // keeps each alive until its users are gone.
    scene::Registry registry;
    TextSceneLoader loader{registry};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;

    explicit ScenesUnderTest(std::map<int, std::string> scenes) {
        register_classes(registry);
        loader.scenes = std::move(scenes);
    }
    void start(int scene, int width = 1080, int height = 1920) {
        // Calling start again replaces the engine, so frames, which refers to it, must be rebuilt
        // too.
        engine = std::make_unique<Engine>(host, loader, 1);
        frames = std::make_unique<Frames>(Frames{*engine, width, height});
        engine->load_scene(scene);
        frames->run(2);
    }
};

// A bare menu: four tabs (each with a first child), four panels.
inline std::string menu_fixture(bool about_collider, bool with_memos = true) {
    auto tab = [](const std::string& name, int x, bool collider) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 200], "size": [200, 150])" + (collider ? R"(, "collider": true)" : "") +
               R"(, "children": [{"name": "plain"}]})";
    };
    std::string fields = R"("music": "music", "puzzle": "puzzle", "about": "about",
        "musicPanel": "musicPanel", "puzzlePanel": "puzzlePanel", "memosPanel": "memosPanel",
        "aboutPanel": "aboutPanel")";
    // Leaves out only the menu's field; the memos tab and its panel are still in the scene.
    if (with_memos) fields += R"(, "memos": "memos")";
    return R"({"version": 1, "objects": [
        {"name": "menu", "controllers": [{"class": "menu_handler", "fields": {)" +
           fields + R"(}}]},)" + tab("music", 135, true) + "," + tab("puzzle", 405, true) + "," +
           tab("memos", 675, true) + "," + tab("about", 945, about_collider) + R"(,
        {"name": "musicPanel"}, {"name": "puzzlePanel", "active": false},
        {"name": "memosPanel", "active": false}, {"name": "aboutPanel", "active": false}]})";
}

}  // namespace pr::testing
