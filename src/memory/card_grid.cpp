/*
 * Tries each column count from one up to the number of cards and keeps the one with the largest
 * step between centres. It then places the cards row by row around the middle of the area.
 */
#include "memory/card_grid.hpp"

#include <algorithm>

namespace pr {

CardGrid card_grid(int pairs, const Rect& area, float gap, float pad) {
    CardGrid g;
    const int cards = 2 * std::max(0, pairs);
    if (cards == 0) return g;
    // A row of n cards has n - 1 gaps; one gap more lets each card count as a whole step.
    const float inner_w = std::max(0.0f, area.width - 2 * pad) + gap;
    const float inner_h = std::max(0.0f, area.height - 2 * pad) + gap;
    // Fewer columns win a tie: a taller grid suits the portrait screen and
    // keeps twelve pairs at four across.
    for (int cols = 1; cols <= cards; ++cols) {
        const int rows = (cards + cols - 1) / cols;
        const float step =
            std::min(inner_w / static_cast<float>(cols), inner_h / static_cast<float>(rows));
        if (step > g.step) {
            g.columns = cols;
            g.rows = rows;
            g.step = step;
        }
    }
    g.card = std::max(0.0f, g.step - gap);
    const Vec2 centre{area.x + area.width / 2, area.y + area.height / 2};
    for (int k = 0; k < cards; ++k) {
        const int row = k / g.columns;
        const int col = k % g.columns;
        // Ten cards in 4 columns leave 2 for the last row, at -0.5 and +0.5 steps from the centre.
        const int in_row = std::min(g.columns, cards - row * g.columns);
        g.centres.push_back(
            {centre.x + (static_cast<float>(col) - static_cast<float>(in_row - 1) / 2) * g.step,
             centre.y + (static_cast<float>(row) - static_cast<float>(g.rows - 1) / 2) * g.step});
    }
    return g;
}

}  // namespace pr
