/*
 * Hands one registry to the register function of each controller in turn; those functions name the
 * fields and actions that scene files can reach. Nothing is found automatically: a new controller
 * needs its header and its call added here before a scene can name it.
 */
#include "classes.hpp"

#include "ads/ButtonScript.hpp"
#include "memory/memo.hpp"
#include "memory/memo_navigation.hpp"
#include "puzzle/Very_hard_puzzle.hpp"
#include "puzzle/hard_puzzle.hpp"
#include "puzzle/puzzle_easy.hpp"
#include "shell/about.hpp"
#include "shell/menu_handler.hpp"
#include "shell/puzzle_navigation.hpp"
#include "shell/soundhandler_start.hpp"
#include "shell/soundshandler.hpp"
#include "shell/splash.hpp"

namespace pr {

void register_classes(scene::Registry& registry) {
    register_splash(registry);
    register_menu_handler(registry);
    register_puzzle_navigation(registry);
    register_soundhandler_start(registry);
    register_memo(registry);
    register_memo_navigation(registry);
    register_puzzle_easy(registry);
    register_hard_puzzle(registry);
    register_Very_hard_puzzle(registry);
    register_soundshandler(registry);
    register_about(registry);
    register_ButtonScript(registry);
}

}  // namespace pr
