#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app.hpp"
#include "platform/engine.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "reference_solver.hpp"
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
    const SlidingBoard& board() const { return puzzle().board(); }
    std::vector<int> cells() const { return board().cells(); }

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
    // Plays the board to one move from solved by taps, as a child who knows
    // the way would; the last move is always the piece in the last cell.
    void solve_but_last() {
        std::vector<int> taps = solve_puzzle(cells(), board().size());
        if (!taps.empty()) taps.pop_back();
        for (int k : taps) tap_cell(k);
    }
    // The board solved by taps, then the moves `then` tapped.
    void solve_then(const std::vector<int>& then) {
        solve_but_last();
        tap_cell(board().blank());
        for (int k : then) tap_cell(k);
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
