#pragma once

#include <string>

#include "platform/types.hpp"

namespace pr {
class GameObject;
}

namespace pr::ui {

enum class Align { left, center, right };

// A retained-mode text, drawn in its object's rectangle.
class Text {
  public:
    explicit Text(GameObject& owner) : owner_(&owner) {}

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    GameObject& object() const { return *owner_; }

    float font_size = 48;
    Color color{40, 40, 60, 255};
    Align align = Align::center;
    bool bold = true;
    // A picture whose name, in the chosen language, is shown in place of
    // text (text stays as it is where the language has no name for it).
    std::string picture;

  private:
    GameObject* owner_;
    std::string text_;
};

}  // namespace pr::ui
