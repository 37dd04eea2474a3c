#pragma once

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"
#include "platform/ui/button.hpp"

namespace pr {

// The sound screen: shows the sound group of the chosen category. The object
// that carries button soundK is the group of category K.
class soundshandler : public Controller {
  public:
    using Controller::Controller;

    ui::Button* sound1 = nullptr;
    ui::Button* sound2 = nullptr;
    ui::Button* sound3 = nullptr;
    ui::Button* sound4 = nullptr;
    ui::Button* sound5 = nullptr;
    ui::Button* sound6 = nullptr;

    void start() override;
    // The back gesture does what the back arrow does.
    void update() override;
    void back();

  private:
    void show_group(ui::Button* button, const char* field);
};

void register_soundshandler(scene::Registry& registry);

}  // namespace pr
