#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

class memo_navigation : public Controller {
public:
    using Controller::Controller;

    static std::int32_t memo;
};

void register_memo_navigation(scene::Registry& registry);

}  // namespace pr
