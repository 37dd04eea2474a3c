#include "puzzle/puzzle_easy.hpp"

#include "platform/engine.hpp"

namespace pr {

// Cell k's neighbours in the order a tap on k reads them.
const std::vector<std::vector<int>> puzzle_easy::neighbours{
    {1, 3}, {0, 4, 2}, {1, 5}, {0, 4, 6}, {1, 3, 5, 7}, {2, 4, 8}, {3, 7}, {6, 4, 8}, {5, 7}};

const PuzzleLevel puzzle_easy::level{N, neighbours};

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
