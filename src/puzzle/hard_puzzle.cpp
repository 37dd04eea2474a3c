#include "puzzle/hard_puzzle.hpp"

#include "platform/engine.hpp"

namespace pr {

// Cell k's neighbours in the order a tap on k reads them.
const std::vector<std::vector<int>> hard_puzzle::neighbours{
    {1, 4},        {5, 0, 2},   {1, 6, 3},    {2, 7},         {0, 5, 8},      {1, 4, 6, 9},
    {2, 5, 7, 10}, {6, 3, 11},  {4, 9, 12},   {5, 8, 10, 13}, {6, 9, 11, 14}, {7, 10, 15},
    {8, 13},       {9, 12, 14}, {10, 13, 15}, {11, 14}};

const PuzzleLevel hard_puzzle::level{N, neighbours};

void hard_puzzle::cell5_before() {
    print_value();
}

void hard_puzzle::cell5_after() {}

void register_hard_puzzle(scene::Registry& registry) {
    registry.add(puzzle_class<hard_puzzle>("hard_puzzle"));
}

}  // namespace pr
