#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

class puzzle_navigation : public Controller {
  public:
    using Controller::Controller;

    static std::int32_t puzzle_nav;
};

void register_puzzle_navigation(scene::Registry& registry);

}  // namespace pr
