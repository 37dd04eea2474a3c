/*
 * Finds an object from a textual path, or says in words why there is none. The path is split at
 * slashes, the first step picks a starting object among the roots or anywhere below them, and each
 * later step goes down to one child by name or by "#K" index.
 */
#include "platform/object_path.hpp"

#include <functional>

namespace pr {

namespace {

// Empty steps are kept for the caller to refuse: "a//b" gives "a", "" and "b". Even an empty path
// gives one step, so steps[0] exists.
std::vector<std::string_view> steps_of(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            steps.push_back(path.substr(start));
            return steps;
        }
        steps.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

// Checks the object before its children, and finishes one child's subtree before the next.
GameObject* first_named(GameObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (const auto& c : o.children()) {
        if (GameObject* f = first_named(*c, name)) return f;
    }
    return nullptr;
}

// K of "#K", or -1 when the step is not a whole decimal index that fits.
long long child_index(std::string_view step) {
    // At most nine digits after '#', so the result is no more than 999999999 and the cast to int
    // loses nothing. A lone "#" is refused.
    if (step.size() < 2 || step.size() > 10) return -1;
    long long k = 0;
    for (char c : step.substr(1)) {
        if (c < '0' || c > '9') return -1;
        k = k * 10 + (c - '0');
    }
    return k;
}

}  // namespace

ObjectPathResult resolve_object_path(const std::vector<std::unique_ptr<GameObject>>& roots,
                                     std::string_view path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string_view> steps = steps_of(absolute ? path.substr(1) : path);
    for (std::string_view step : steps) {
        // Later code reads the first character of a step, which needs every step to be non-empty.
        if (step.empty()) return {nullptr, "the path has an empty step"};
    }
    if (steps[0][0] == '#') return {nullptr, "the path must start with a name"};

    GameObject* cur = nullptr;
    for (const auto& r : roots) {
        // A leading slash matches root names only. Otherwise the first match in tree order is
        // final: if it lacks the next step, the path fails even when another object of that name
        // has it.
        cur = absolute ? (r->name() == steps[0] ? r.get() : nullptr) : first_named(*r, steps[0]);
        if (cur != nullptr) break;
    }
    if (cur == nullptr) {
        return {nullptr, std::string(absolute ? "no root object named '" : "no object named '") +
                             std::string(steps[0]) + "'"};
    }
    for (std::size_t i = 1; i < steps.size(); ++i) {
        std::string_view step = steps[i];
        if (step[0] == '#') {
            long long k = child_index(step);
            if (k < 0) {
                return {nullptr, "'" + std::string(step) + "' is not a child index"};
            }
            if (k >= cur->child_count()) {
                return {nullptr, "'" + cur->name() + "' has " + std::to_string(cur->child_count()) +
                                     " children, no child " + std::to_string(k)};
            }
            cur = &cur->child(static_cast<int>(k));
        } else {
            // Takes the first of several children with the same name; "#K" can reach the others,
            // counting from 0.
            GameObject* next = cur->find_child(std::string(step));
            if (next == nullptr) {
                return {nullptr,
                        "'" + cur->name() + "' has no child named '" + std::string(step) + "'"};
            }
            cur = next;
        }
    }
    return {cur, ""};
}

}  // namespace pr
