#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/object.hpp"
#include "platform/scene/registry.hpp"

namespace pr {

// The main menu: four tabs, each with its panel. The current tab outlives
// the scene in panelvalue, so that coming back from a game shows it again.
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

    void start() override;
    void update() override;
    void on_application_focus(bool focused) override;

    // Shows tab k's panel and marks tab k as the current one.
    void switch_tab(std::int32_t k);

  private:
    bool tapped(GameObject* tab, const char* field, Vec2 world) const;
};

void register_menu_handler(scene::Registry& registry);

}  // namespace pr
