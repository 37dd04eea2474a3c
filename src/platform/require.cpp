/*
 * Reaches the caption of a button, throwing an error that names the field when button or caption
 * is missing.
 */
#include "platform/require.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

ui::Text& require_caption(ui::Button* button, const char* field) {
    ui::Text* text = require(button, field).caption();
    if (text == nullptr) {
        throw std::runtime_error(std::string("the button ") + field + " has no caption text");
    }
    return *text;
}

}  // namespace pr
