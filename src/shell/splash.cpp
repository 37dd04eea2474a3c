/*
 * Prepares the first menu visit and leaves the timed change of scene to a routine, so that start
 * returns at once.
 */
#include "shell/splash.hpp"

#include "platform/engine.hpp"
#include "shell/menu_handler.hpp"
#include "shell/scenes.hpp"

namespace pr {

void splash::start() {
    engine().set_sleep_timeout_never();
    // Must be set before the menu loads, since menu_handler::start reads it.
    menu_handler::panelvalue = 1;
    engine().expect_scene(shell::kMenuScene);
    // The routine runs up to its first wait inside this call, so B is logged before A.
    engine().start_routine(*this, wait(), "wait");
    engine().log("A");
}

Routine splash::wait() {
    engine().log("B");
    co_await wait_seconds(2);
    engine().load_scene(shell::kMenuScene);
}

void register_splash(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<splash>("splash").build());
}

}  // namespace pr
