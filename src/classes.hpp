#pragma once

#include "platform/scene/registry.hpp"

namespace pr {

// Every controller class that scene files may name.
void register_classes(scene::Registry& registry);

}  // namespace pr
