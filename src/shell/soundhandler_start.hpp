#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

class soundhandler_start : public Controller {
  public:
    using Controller::Controller;

    static std::int32_t sound;
};

void register_soundhandler_start(scene::Registry& registry);

}  // namespace pr
