#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/object.hpp"
#include "platform/scene/registry.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// The card-set picker on the menu's memory panel.
class memo_navigation : public Controller {
  public:
    using Controller::Controller;

    ui::Text* t = nullptr;
    // The game sizes on offer, one child each in the order of kPairSizes,
    // whose child "chosen" marks the size chosen (optional).
    GameObject* sizes = nullptr;

    // The chosen card set, 1 to 4; 0 until one has been chosen.
    static std::int32_t memo;
    // How many pairs the memory game deals, kept for the run as the card set
    // is: 2, 3, 4, 6 or 12, the full game of a fresh start.
    static constexpr std::int32_t kPairSizes[] = {2, 3, 4, 6, 12};
    static constexpr std::int32_t kFullGame = 12;
    static std::int32_t pairs;

    void start() override;
    // The back gesture does what the back arrow does (on the memory screen
    // too, where it is also what the win dialog's Exit does).
    void update() override;
    void logsound1() { pick(1); }
    void logsound2() { pick(2); }
    void logsound3() { pick(3); }
    void logsound4() { pick(4); }
    void back();
    void pairs2() { choose_pairs(2); }
    void pairs3() { choose_pairs(3); }
    void pairs4() { choose_pairs(4); }
    void pairs6() { choose_pairs(6); }
    void pairs12() { choose_pairs(12); }

  private:
    void pick(std::int32_t set);
    void choose_pairs(std::int32_t n);
    void mark_chosen_size();
};

void register_memo_navigation(scene::Registry& registry);

}  // namespace pr
