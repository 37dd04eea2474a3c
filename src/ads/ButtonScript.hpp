#pragma once

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The click action of an "interstitial" button: asks the pacing object for
// one, which lets it through at most once every 30 seconds.
class ButtonScript : public Controller {
  public:
    using Controller::Controller;

    void start() override;
    void ButtonClick();
};

void register_ButtonScript(scene::Registry& registry);

}  // namespace pr
