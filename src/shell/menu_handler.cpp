#include "shell/menu_handler.hpp"

namespace pr {

std::int32_t menu_handler::panelvalue;

void register_menu_handler(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<menu_handler>("menu_handler")
                     .field("music", &menu_handler::music)
                     .field("puzzle", &menu_handler::puzzle)
                     .field("memos", &menu_handler::memos)
                     .field("about", &menu_handler::about)
                     .field("musicPanel", &menu_handler::musicPanel)
                     .field("puzzlePanel", &menu_handler::puzzlePanel)
                     .field("memosPanel", &menu_handler::memosPanel)
                     .field("aboutPanel", &menu_handler::aboutPanel)
                     .build());
}

}  // namespace pr
