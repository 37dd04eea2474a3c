/*
 * Supplies the 3 by 3 level's cell5 hooks, which log a marker line each, and registers its class.
 */
#include "puzzle/puzzle_easy.hpp"

#include "platform/engine.hpp"

namespace pr {

void puzzle_easy::cell5_before() {
    engine().log("-------------------before----------");
    print_value();
}

void puzzle_easy::cell5_after() {
    engine().log("-------------------new----------");
}

void register_puzzle_easy(scene::Registry& registry) {
    registry.add(puzzle_class<puzzle_easy>("puzzle_easy"));
}

}  // namespace pr
