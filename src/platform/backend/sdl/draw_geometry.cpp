/*
 * Turns the scene's float rectangles into whole pixels and cuts them to what can be seen. pixel()
 * does the rounding that pixel_rect() builds on. The float tests expect to be combined:
 * finite_rect() rules out the values that the others do not check for. visible_part() works on
 * rectangles already rounded.
 */
#include "platform/backend/sdl/draw_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace pr::sdl {

int pixel(float v) {
    // 2^24 is exact in a float, and two coordinates at opposite limits differ by 2^25, so the
    // subtractions in pixel_rect cannot overflow.
    constexpr float kFar = 1 << 24;
    return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

SDL_Rect pixel_rect(const Rect& r) {
    int x0 = pixel(r.x);
    int y0 = pixel(r.y);
    // Both edges are rounded, not the width, so that neighbours meet without a gap. At x = 10.4
    // and 10.4 wide, the edges are 10 and 21, and a neighbour starting at 20.8 begins at 21 too.
    return {x0, y0, pixel(r.x + r.width) - x0, pixel(r.y + r.height) - y0};
}

bool finite_rect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

bool on_screen(const Rect& r, int width, int height) {
    return r.x < static_cast<float>(width) && r.y < static_cast<float>(height) &&
           r.x + r.width > 0 && r.y + r.height > 0;
}

float corner_radius(const Rect& r, float radius) {
    if (!std::isfinite(radius) || radius <= 0) return 0;
    // Half the shorter side is the most two corners can share: a 100 by 40 box asked for 30 gets
    // 20.
    return std::min(radius, std::min(r.width, r.height) / 2);
}

bool visible_part(SDL_Rect& part, SDL_Rect& dst, int w, int h) {
    const SDL_Rect output{0, 0, w, h};
    SDL_Rect seen;
    // An empty dst fails here as well, so the divisions below never meet a zero.
    if (!SDL_IntersectRect(&dst, &output, &seen)) return false;
    if (seen.x == dst.x && seen.y == dst.y && seen.w == dst.w && seen.h == dst.h) return true;
    const double sx = static_cast<double>(part.w) / dst.w;
    const double sy = static_cast<double>(part.h) / dst.h;
    // Rounded outwards, so that no source pixel in view is lost. For a part 100 wide from 0,
    // stretched to 400 at x = -50 on a 200 wide output, the scale is 0.25: x0 = floor(12.5) = 12,
    // x1 = ceil(62.5) = 63.
    const int x0 = part.x + static_cast<int>(std::floor((seen.x - dst.x) * sx));
    const int y0 = part.y + static_cast<int>(std::floor((seen.y - dst.y) * sy));
    const int x1 = part.x + static_cast<int>(std::ceil((seen.x + seen.w - dst.x) * sx));
    const int y1 = part.y + static_cast<int>(std::ceil((seen.y + seen.h - dst.y) * sy));
    part = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    dst = seen;
    return true;
}

bool same_surface(const SDL_Surface* a, const SDL_Surface* b) {
    return a != nullptr && b != nullptr && a->w == b->w && a->h == b->h &&
           a->format->format == b->format->format;
}

void copy_pixels(const SDL_Surface* from, SDL_Surface* to) {
    const auto row = static_cast<std::size_t>(from->w) * 4;
    // Row by row, because the two surfaces may pad their rows differently. Four bytes a pixel are
    // taken for granted.
    for (int y = 0; y < from->h; ++y) {
        std::memcpy(
            static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(y) * to->pitch,
            static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch,
            row);
    }
}

}  // namespace pr::sdl
