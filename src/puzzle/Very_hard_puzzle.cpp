/*
 * Supplies the 5 by 5 level's cell5 hooks, the second one empty, and registers its class.
 */
#include "puzzle/Very_hard_puzzle.hpp"

#include "platform/engine.hpp"

namespace pr {

void Very_hard_puzzle::cell5_before() {
    print_value();
}

void Very_hard_puzzle::cell5_after() {}

void register_Very_hard_puzzle(scene::Registry& registry) {
    registry.add(puzzle_class<Very_hard_puzzle>("Very_hard_puzzle"));
}

}  // namespace pr
