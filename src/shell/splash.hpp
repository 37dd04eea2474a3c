#pragma once

#include "platform/controller.hpp"
#include "platform/routine.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The splash: keeps the screen awake, opens the menu on its first tab, and
// hands over to the menu after two seconds.
class splash : public Controller {
  public:
    using Controller::Controller;
    void start() override;
    Routine wait();
};

void register_splash(scene::Registry& registry);

}  // namespace pr
