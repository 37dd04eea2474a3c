#include "classes.hpp"

#include "memory/memo.hpp"
#include "memory/memo_navigation.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/soundhandler_start.hpp"
#include "shell/splash.hpp"

namespace pr {

void register_classes(scene::Registry& registry) {
    register_splash(registry);
    register_menu_handler(registry);
    register_puzzle_navigation(registry);
    register_soundhandler_start(registry);
    register_memo(registry);
    register_memo_navigation(registry);
}

}  // namespace pr
