#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/controller.hpp"
#include "platform/scene/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// The about page on the menu's about panel: links to the developer page and
// to our other apps; Escape quits while it is shown.
class about : public Controller {
  public:
    using Controller::Controller;

    ui::Button* otherapp = nullptr;
    ui::Button* email = nullptr;
    // Shows the language the names are in; opens the list behind the gate.
    ui::Text* language = nullptr;

    void update() override;
    void on_gui() override;
    // The grown-up gate, then the list of languages, each in its own words.
    void chooselanguage();
    bool choosing_language() const { return choosing_; }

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
    void language_list(int id);

    // Set by the gate once passed; shared, so that a gate answered after
    // this screen has gone touches nothing of it.
    std::shared_ptr<bool> passed_ = std::make_shared<bool>(false);
    bool choosing_ = false;
    std::string shown_language_;  // on the button; "" before the first update
    Rect list_rect_;
};

void register_about(scene::Registry& registry);

}  // namespace pr
