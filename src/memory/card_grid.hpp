#pragma once

#include <vector>

#include "platform/types.hpp"

namespace pr {

// Where the cards of a game go: rows from the top left, as many cards in a
// row as makes them largest in the area, the last row centred if short.
struct CardGrid {
    int columns = 0;
    int rows = 0;
    float card = 0;             // each card's width and height
    float step = 0;             // from one card's centre to the next
    std::vector<Vec2> centres;  // one a card, in the area's units
};

// The 2 * pairs cards laid out in `area` (any units, y down), `gap` apart
// and no nearer its edge than `pad`. Twelve pairs in the memory board's
// portrait area give its 4 x 6 grid.
CardGrid card_grid(int pairs, const Rect& area, float gap, float pad);

}  // namespace pr
