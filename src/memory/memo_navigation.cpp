/*
 * Keeps the player's choice of card set and number of pairs, and moves between the menu and the
 * memory scene. Both choices are static, so the memory game can read them without a pointer to
 * this controller. Choosing a size only moves its mark; picking a set is what loads the game.
 */
#include "memory/memo_navigation.hpp"

#include <iterator>

#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "shell/scenes.hpp"

namespace pr {

std::int32_t memo_navigation::memo;
std::int32_t memo_navigation::pairs = memo_navigation::kFullGame;

void memo_navigation::start() {
    require(t, "t").set_text("");
    mark_chosen_size();
}

void memo_navigation::choose_pairs(std::int32_t n) {
    pairs = n;
    mark_chosen_size();
}

void memo_navigation::mark_chosen_size() {
    if (sizes == nullptr) return;
    // Stops at the shorter of the two lists; a child without a "chosen" mark is passed over.
    for (int k = 0; k < sizes->child_count() && k < static_cast<int>(std::size(kPairSizes)); ++k) {
        if (GameObject* chosen = sizes->child(k).find_child("chosen"))
            chosen->set_active(kPairSizes[k] == pairs);
    }
}

void memo_navigation::update() {
    if (engine().input().escape_down()) back();
}

void memo_navigation::pick(std::int32_t set) {
    engine().words().caption(require(t, "t"), "memory.loading");
    // Set before the scene is asked for, because the game copies its faces from this set when it
    // starts.
    memo = set;
    engine().load_scene(shell::kMemoryScene);
}

void memo_navigation::back() {
    engine().load_scene(shell::kMenuScene);
}

void register_memo_navigation(scene::Registry& registry) {
    // Only t is marked as needed: mark_chosen_size accepts a null sizes.
    registry.add(scene::ClassBuilder<memo_navigation>("memo_navigation")
                     .field("t", &memo_navigation::t, scene::kNeeded)
                     .action("logsound1", &memo_navigation::logsound1)
                     .action("logsound2", &memo_navigation::logsound2)
                     .action("logsound3", &memo_navigation::logsound3)
                     .action("logsound4", &memo_navigation::logsound4)
                     .field("sizes", &memo_navigation::sizes)
                     .action("back", &memo_navigation::back)
                     .action("pairs2", &memo_navigation::pairs2)
                     .action("pairs3", &memo_navigation::pairs3)
                     .action("pairs4", &memo_navigation::pairs4)
                     .action("pairs6", &memo_navigation::pairs6)
                     .action("pairs12", &memo_navigation::pairs12)
                     .build());
}

}  // namespace pr
