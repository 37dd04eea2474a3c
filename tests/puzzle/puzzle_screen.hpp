#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app.hpp"
#include "platform/engine.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "puzzle_peek.hpp"
#include "shell/puzzle_navigation.hpp"
#include "support/test_host.hpp"

namespace pr::testing {

// One puzzle scene of the real asset pack, run in process.
struct PuzzleScreen {
    explicit PuzzleScreen(int scene, std::uint64_t seed = 1, int width = 1080, int height = 1920)
        : app(PLAYROOM_PACK_DIR),
          engine(app.make_engine(host, seed)),
          frames{*engine, width, height} {
        engine->load_scene(scene);
        frames.run();
        if (engine->current_scene() != scene || engine->scene_error()) {
            throw std::runtime_error("scene " + std::to_string(scene) + " did not load");
        }
    }

    sliding_puzzle& puzzle() const {
        GameObject* o = engine->find("puzzle");
        if (o == nullptr || o->controllers().empty())
            throw std::runtime_error("no puzzle controller");
        return dynamic_cast<sliding_puzzle&>(*o->controllers().front());
    }
    PuzzlePeek peek() const { return PuzzlePeek(puzzle()); }

    GameObject& cell(int k) const { return engine->find("playing_puzzle")->child(k); }
    std::string sprite_of(int k) const { return cell(k).sprite_renderer().sprite.name(); }
    std::string caption(const std::string& button) const {
        return engine->find(button)->find_text_in_children()->text();
    }
    void click(const std::string& button) {
        engine->queue_click(engine->find(button)->button());
        frames.run();
    }
    void tap_cell(int k) { frames.tap_object("playing_puzzle/#" + std::to_string(k)); }
    void press(const std::string& gui_caption) {
        engine->gui().press_next(gui_caption);
        frames.run();
    }
    std::vector<std::string> window_titles() const {
        std::vector<std::string> out;
        for (const auto& w : engine->gui().last_windows()) out.push_back(w.title);
        return out;
    }

    App app;
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    Frames frames;
};

}  // namespace pr::testing
