#include "memory/memo_navigation.hpp"

#include <stdexcept>

#include "platform/engine.hpp"
#include "shell/scenes.hpp"

namespace pr {

std::int32_t memo_navigation::memo;

namespace {
ui::Text& need(ui::Text* t) {
    if (t == nullptr) throw std::runtime_error("the field t refers to no text");
    return *t;
}
}  // namespace

void memo_navigation::start() {
    need(t).set_text("");
}

void memo_navigation::pick(std::int32_t set) {
    need(t).set_text("LOADING.....");
    memo = set;
    engine().load_scene(shell::kMemoryScene);
}

void memo_navigation::back() {
    engine().load_scene(shell::kMenuScene);
}

void register_memo_navigation(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<memo_navigation>("memo_navigation")
                     .field("t", &memo_navigation::t)
                     .action("logsound1", &memo_navigation::logsound1)
                     .action("logsound2", &memo_navigation::logsound2)
                     .action("logsound3", &memo_navigation::logsound3)
                     .action("logsound4", &memo_navigation::logsound4)
                     .action("back", &memo_navigation::back)
                     .build());
}

}  // namespace pr
