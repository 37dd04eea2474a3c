#pragma once

#include <string>

#include "platform/revision.hpp"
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

    // What the caption says in English: what the games compare and the
    // driver reports in English.
    const std::string& text() const { return text_; }
    void set_text(std::string text) {
        text_ = std::move(text);
        string_.clear();
        kept_ = {};
    }
    // The interface word it shows (strings.hpp), in the chosen language;
    // english is its text.
    void set_string(std::string id, std::string english) {
        text_ = std::move(english);
        string_ = std::move(id);
        kept_ = {};
    }
    const std::string& string_id() const { return string_; }
    // Its word as last shown (Strings::word), kept for the next frame.
    KeptWord& kept_word() const { return kept_; }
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
    std::string string_;
    mutable KeptWord kept_;
};

}  // namespace pr::ui
