#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/object.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The main menu: four tabs, each with its panel.
class menu_handler : public Controller {
  public:
    using Controller::Controller;

    GameObject* music = nullptr;
    GameObject* puzzle = nullptr;
    GameObject* memos = nullptr;
    GameObject* about = nullptr;
    GameObject* musicPanel = nullptr;
    GameObject* puzzlePanel = nullptr;
    GameObject* memosPanel = nullptr;
    GameObject* aboutPanel = nullptr;

    // The current tab, 1 to 4; 0 until the splash sets it.
    static std::int32_t panelvalue;
};

void register_menu_handler(scene::Registry& registry);

}  // namespace pr
