#pragma once

#include <stdexcept>
#include <string>

namespace pr::shell {

// A field the scene left empty is a fault in the scene data: it ends the
// operation with a message naming the field, instead of a crash.
template <class T>
T& require(T* value, const char* field) {
    if (value == nullptr) throw std::runtime_error(std::string("the field ") + field + " is empty");
    return *value;
}

}  // namespace pr::shell
