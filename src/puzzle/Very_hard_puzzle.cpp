#include "puzzle/Very_hard_puzzle.hpp"

#include "platform/engine.hpp"

namespace pr {

// Cell k's neighbours in the order a tap on k reads them.
const std::vector<std::vector<int>> Very_hard_puzzle::neighbours{
    {1, 5},       {6, 0, 2},        {1, 7, 3},        {2, 8, 4},        {3, 9},
    {0, 10, 6},   {1, 5, 7, 11},    {2, 6, 8, 12},    {3, 7, 9, 13},    {4, 8, 14},
    {5, 11, 15},  {6, 10, 12, 16},  {7, 11, 13, 17},  {8, 12, 14, 18},  {9, 13, 19},
    {10, 16, 20}, {11, 15, 17, 21}, {12, 16, 18, 22}, {13, 17, 19, 23}, {14, 18, 24},
    {15, 21},     {22, 16, 20},     {21, 17, 23},     {22, 18, 24},     {19, 23}};

const PuzzleLevel Very_hard_puzzle::level{N, neighbours};

void Very_hard_puzzle::cell5_before() {
    print_value();
}

void Very_hard_puzzle::cell5_after() {}

void register_Very_hard_puzzle(scene::Registry& registry) {
    registry.add(puzzle_class<Very_hard_puzzle>("Very_hard_puzzle"));
}

}  // namespace pr
