#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The sound-category picker on the menu's sounds panel.
class soundhandler_start : public Controller {
  public:
    using Controller::Controller;

    // The chosen sound category, 1 to 6; 0 until one has been chosen.
    static std::int32_t sound;

    void logsound1() { pick(1); }
    void logsound2() { pick(2); }
    void logsound3() { pick(3); }
    void logsound4() { pick(4); }
    void logsound5() { pick(5); }
    void logsound6() { pick(6); }

  private:
    void pick(std::int32_t k);
};

void register_soundhandler_start(scene::Registry& registry);

}  // namespace pr
