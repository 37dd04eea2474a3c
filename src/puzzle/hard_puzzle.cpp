/*
 * Supplies the 4 by 4 level's cell5 hooks, the second one empty, and registers its class.
 */
#include "puzzle/hard_puzzle.hpp"

#include "platform/engine.hpp"

namespace pr {

void hard_puzzle::cell5_before() {
    print_value();
}

void hard_puzzle::cell5_after() {}

void register_hard_puzzle(scene::Registry& registry) {
    registry.add(puzzle_class<hard_puzzle>("hard_puzzle"));
}

}  // namespace pr
