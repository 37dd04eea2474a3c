#include "shell/soundhandler_start.hpp"

namespace pr {

std::int32_t soundhandler_start::sound;

void register_soundhandler_start(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<soundhandler_start>("soundhandler_start").build());
}

}  // namespace pr
