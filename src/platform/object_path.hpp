#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.hpp"

namespace pr {

// An object path names one object of a scene, for scene files and the driver:
//
//   /A/B/C   A is a root object; B its first child named B; C likewise.
//   A/B/C    A is the first object named A anywhere, in scene order (depth
//            first), then as above.
//   .../#K   the child at index K (K is decimal digits only, 0 first).
//
// Every step must match: an empty step ("a//b", a trailing '/'), '#' followed
// by anything but digits, an index past the last child or a missing name
// matches nothing.
struct ObjectPathResult {
    GameObject* object = nullptr;
    // Why nothing matched, when object is null.
    std::string problem;
};

ObjectPathResult resolve_object_path(const std::vector<std::unique_ptr<GameObject>>& roots,
                                     std::string_view path);

}  // namespace pr
