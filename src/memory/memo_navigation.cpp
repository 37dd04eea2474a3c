#include "memory/memo_navigation.hpp"

namespace pr {

std::int32_t memo_navigation::memo;

void register_memo_navigation(scene::Registry& registry) {
    registry.add(scene::ClassBuilder<memo_navigation>("memo_navigation").build());
}

}  // namespace pr
