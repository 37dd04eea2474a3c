#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

namespace pr {

class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui

template <class T>
constexpr const char* required_kind() {
    if constexpr (std::is_same_v<T, ui::Button>) return "button";
    if constexpr (std::is_same_v<T, ui::Text>) return "text";
    return "object";
}

// A field the scene left empty is a fault in the scene data: it ends the
// operation with a message naming the field, instead of a crash.
template <class T>
T& require(T* value, const char* field) {
    if (value == nullptr) {
        throw std::runtime_error(std::string("the field ") + field + " refers to no " +
                                 required_kind<T>());
    }
    return *value;
}

// The caption of the button in field: its first text, on the button's
// object or among that object's children.
ui::Text& require_caption(ui::Button* button, const char* field);

}  // namespace pr
