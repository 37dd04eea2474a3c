/*
 * Records which of six sound categories was picked and opens the sound scene, handing the number
 * over in a static that outlives this controller.
 */
#include "shell/soundhandler_start.hpp"

#include "platform/engine.hpp"
#include "shell/scenes.hpp"

namespace pr {

std::int32_t soundhandler_start::sound;

void soundhandler_start::pick(std::int32_t k) {
    // Set before the load, because soundshandler::start reads it to choose the group to show.
    sound = k;
    engine().load_scene(shell::kSoundScene);
}

void register_soundhandler_start(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<soundhandler_start>("soundhandler_start")
                     .action("logsound1", &soundhandler_start::logsound1)
                     .action("logsound2", &soundhandler_start::logsound2)
                     .action("logsound3", &soundhandler_start::logsound3)
                     .action("logsound4", &soundhandler_start::logsound4)
                     .action("logsound5", &soundhandler_start::logsound5)
                     .action("logsound6", &soundhandler_start::logsound6)
                     .build());
}

}  // namespace pr
