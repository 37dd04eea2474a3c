#include "memory/memo_navigation.hpp"

#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "shell/scenes.hpp"

namespace pr {

std::int32_t memo_navigation::memo;

void memo_navigation::start() {
    require(t, "t").set_text("");
}

void memo_navigation::update() {
    if (engine().input().escape_down()) back();
}

void memo_navigation::pick(std::int32_t set) {
    require(t, "t").set_text("LOADING.....");
    memo = set;
    engine().load_scene(shell::kMemoryScene);
}

void memo_navigation::back() {
    engine().load_scene(shell::kMenuScene);
}

void register_memo_navigation(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<memo_navigation>("memo_navigation")
                     .field("t", &memo_navigation::t, scene::kNeeded)
                     .action("logsound1", &memo_navigation::logsound1)
                     .action("logsound2", &memo_navigation::logsound2)
                     .action("logsound3", &memo_navigation::logsound3)
                     .action("logsound4", &memo_navigation::logsound4)
                     .action("back", &memo_navigation::back)
                     .build());
}

}  // namespace pr
