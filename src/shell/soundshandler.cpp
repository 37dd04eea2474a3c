/*
 * Shows one of six sound groups when the sound scene starts, chosen by the number
 * soundhandler_start left in its static, and returns to the menu on escape or through the back
 * action.
 */
#include "shell/soundshandler.hpp"

#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "shell/scenes.hpp"
#include "shell/soundhandler_start.hpp"

namespace pr {

// The field holds a button, but what is switched on is the object carrying it. Both pointers are
// checked under the same field name.
void soundshandler::show_group(ui::Button* button, const char* field) {
    GameObject* group = require(button, field).object();
    require(group, field).set_active(true);
}

void soundshandler::start() {
    // At most one test matches, and a value of 0 matches none. Groups are only switched on here,
    // so those not chosen keep the state the scene gave them.
    if (soundhandler_start::sound == 1) show_group(sound1, "sound1");
    if (soundhandler_start::sound == 2) show_group(sound2, "sound2");
    if (soundhandler_start::sound == 3) show_group(sound3, "sound3");
    if (soundhandler_start::sound == 4) show_group(sound4, "sound4");
    if (soundhandler_start::sound == 5) show_group(sound5, "sound5");
    if (soundhandler_start::sound == 6) show_group(sound6, "sound6");
}

void soundshandler::update() {
    if (engine().input().escape_down()) back();
}

void soundshandler::back() {
    engine().load_scene(shell::kMenuScene);
}

void register_soundshandler(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<soundshandler>("soundshandler")
                     .field("sound1", &soundshandler::sound1, scene::kNeeded)
                     .field("sound2", &soundshandler::sound2, scene::kNeeded)
                     .field("sound3", &soundshandler::sound3, scene::kNeeded)
                     .field("sound4", &soundshandler::sound4, scene::kNeeded)
                     .field("sound5", &soundshandler::sound5, scene::kNeeded)
                     .field("sound6", &soundshandler::sound6, scene::kNeeded)
                     .action("back", &soundshandler::back)
                     .build());
}

}  // namespace pr
