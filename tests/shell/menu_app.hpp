#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/engine.hpp"
#include "platform/packages/rating_popup.hpp"
#include "platform/ui/button.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/soundhandler_start.hpp"
#include "support/test_host.hpp"

namespace pr::testing {

inline std::filesystem::path pack_dir() {
    const char* env = std::getenv("PLAYROOM_ASSETS");
    return env != nullptr && *env != '\0' ? env : PLAYROOM_PACK_DIR;
}

// The real app on the real scenes, started at a given scene with the
// selection state as the caller sets it (as if coming from elsewhere).
struct MenuApp {
    App app{pack_dir()};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;

    explicit MenuApp(int scene, int panelvalue = 1, int width = 1080, int height = 1920) {
        reset_selection();
        menu_handler::panelvalue = panelvalue;
        engine = app.make_engine(host, 1);
        frames = std::make_unique<Frames>(Frames{*engine, width, height});
        engine->load_scene(scene);
        frames->run(2);
    }

    GameObject& at(const std::string& path) const {
        GameObject* o = engine->find(path);
        if (o == nullptr) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool shown(const std::string& path) const { return at(path).active_self(); }

    template <class T>
    T& controller(const std::string& path) const {
        for (const auto& c : at(path).controllers()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return *t;
        }
        throw std::runtime_error("no such controller on " + path);
    }

    // Clicks the first button bound to CLASS.ACTION, as the driver's click.
    void click(const std::string& target) {
        ui::Button* found = nullptr;
        engine->for_each_object([&](GameObject& o) {
            if (found == nullptr && o.find_button() != nullptr &&
                o.find_button()->bound_to(target)) {
                found = o.find_button();
            }
        });
        if (found == nullptr) throw std::runtime_error("no button bound to " + target);
        engine->queue_click(*found);
        frames->run();
    }

    // Runs frames until the pending scene load has happened, and answers
    // "Not now" if the rating popup came up on the way.
    void settle() {
        frames->run(2);
        if (engine->rating().modal()) {
            Rect no = RatingPopup::close_rect(frames->width, frames->height);
            frames->tap({no.x + no.width / 2, no.y + no.height / 2});
        }
    }
};

}  // namespace pr::testing
