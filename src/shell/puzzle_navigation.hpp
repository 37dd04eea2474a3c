#pragma once

#include <cstdint>

#include "platform/controller.hpp"
#include "platform/object.hpp"
#include "platform/scene/registry.hpp"
#include "platform/types.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// The puzzle picker on the menu's puzzles panel: a picture pick is kept in
// puzzle_nav and the level canvas offers the three puzzle screens.
class puzzle_navigation : public Controller {
  public:
    explicit puzzle_navigation(const ControllerContext& ctx);

    GameObject* canvas = nullptr;
    // The chosen picture, 0 to 9 (picture k is stored as k - 1).
    static std::int32_t puzzle_nav;
    Rect windowRect;
    bool show = false;
    ui::Button* p1 = nullptr;
    ui::Button* p2 = nullptr;
    ui::Button* p3 = nullptr;
    ui::Button* p4 = nullptr;
    ui::Button* p5 = nullptr;
    ui::Button* p6 = nullptr;
    ui::Button* p7 = nullptr;
    ui::Button* p8 = nullptr;
    ui::Button* p9 = nullptr;
    ui::Button* p10 = nullptr;
    ui::Text* t = nullptr;

    void start() override;
    void update() override;
    void on_gui() override;

    void logsound1();
    void logsound2() { pick(2); }
    void logsound3() { pick(3); }
    void logsound4() { pick(4); }
    void logsound5() { pick(5); }
    void logsound6() { pick(6); }
    void logsound7() { pick(7); }
    void logsound8() { pick(8); }
    void logsound9() { pick(9); }
    void logsound10() { pick(10); }
    void Easy();
    void Hard();
    void Vhard();
    void Cancel();
    void back();
    void Open() { show = true; }

  private:
    void pick(std::int32_t k);
    void go_back();
    void set_buttons(bool on);
    void enablebtn();
    void disablebtn();
    void DialogWindow(int windowID);
    void level_chosen();
    Rect window_rect() const;

    bool ab = false;
};

void register_puzzle_navigation(scene::Registry& registry);

}  // namespace pr
