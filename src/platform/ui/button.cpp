/*
 * Finds a button's caption through its owner, null without one.
 */
#include "platform/ui/button.hpp"

#include "platform/object.hpp"

namespace pr::ui {

Text* Button::caption() const {
    return owner_ != nullptr ? owner_->find_text_in_children() : nullptr;
}

}  // namespace pr::ui
