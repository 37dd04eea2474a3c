#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// The card-set picker on the menu's memory panel.
class memo_navigation : public Controller {
  public:
    using Controller::Controller;

    ui::Text* t = nullptr;

    // The chosen card set, 1 to 4; 0 until one has been chosen.
    static std::int32_t memo;

    void start() override;
    // The back gesture does what the back arrow does (on the memory screen
    // too, where it is also what the win dialog's Exit does).
    void update() override;
    void logsound1() { pick(1); }
    void logsound2() { pick(2); }
    void logsound3() { pick(3); }
    void logsound4() { pick(4); }
    void back();

  private:
    void pick(std::int32_t set);
};

void register_memo_navigation(scene::Registry& registry);

}  // namespace pr
