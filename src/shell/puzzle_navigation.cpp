#include "shell/puzzle_navigation.hpp"

namespace pr {

std::int32_t puzzle_navigation::puzzle_nav;

void register_puzzle_navigation(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<puzzle_navigation>("puzzle_navigation").build());
}

}  // namespace pr
