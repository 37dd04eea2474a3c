#pragma once

#include <cstddef>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"
#include "platform/ui/button.hpp"

namespace pr {

// The about page on the menu's about panel: links to the developer page and
// to our other apps; Escape quits while it is shown.
class about : public Controller {
  public:
    using Controller::Controller;

    ui::Button* otherapp = nullptr;
    ui::Button* email = nullptr;

    void update() override;

    void openother();
    void openoemail() {}
    void openApp1() { open_app(1); }
    void openApp2() { open_app(2); }
    void openApp3() { open_app(3); }
    void openApp4() { open_app(4); }
    void openApp5() { open_app(5); }
    void openApp6() { open_app(6); }
    void openApp7() { open_app(7); }
    void openApp8() { open_app(8); }
    void openApp9() { open_app(9); }
    void openApp10() { open_app(10); }
    void openApp11() { open_app(11); }
    void openApp12() { open_app(12); }
    void openApp13() { open_app(13); }
    void openApp14() { open_app(14); }
    void openApp15() { open_app(15); }
    void openApp16() { open_app(16); }
    void openApp17() { open_app(17); }
    void openApp18() { open_app(18); }
    void openApp19() { open_app(19); }
    void openApp20() { open_app(20); }
    void openApp21() { open_app(21); }
    void openApp22() { open_app(22); }
    void openApp23() { open_app(23); }
    void openApp24() { open_app(24); }
    void openApp25() { open_app(25); }
    void openApp26() { open_app(26); }
    void openApp27() { open_app(27); }
    void openApp28() { open_app(28); }

  private:
    void open_app(std::size_t k);
};

void register_about(scene::Registry& registry);

}  // namespace pr
