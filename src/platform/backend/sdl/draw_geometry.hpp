#pragma once

// Small shared steps of the renderer: whole-pixel rectangles kept inside
// int's range, visibility, and plain pixel copies.

#include <SDL.h>

#include <cstddef>

#include "platform/types.hpp"

namespace pr::sdl {

// A coordinate in whole pixels, kept far inside int's range whatever the
// scene asked for.
int pixel(float v);
SDL_Rect pixel_rect(const Rect& r);

// Finite, with a positive width and height.
bool finite_rect(const Rect& r);
// Any part of r inside a width x height screen.
bool on_screen(const Rect& r, int width, int height);
// The clamped corner radius of a rectangle.
float corner_radius(const Rect& r, float radius);

// Cuts a copy of `part` stretched over `dst` down to what lands on a w x h
// output: SDL's software renderer scales through a buffer the size of the
// whole destination, which for an image far larger than the screen is more
// memory than there is. False when none of it lands.
bool visible_part(SDL_Rect& part, SDL_Rect& dst, int w, int h);

// Both there, of the same size and format.
bool same_surface(const SDL_Surface* a, const SDL_Surface* b);
// Same size and format.
void copy_pixels(const SDL_Surface* from, SDL_Surface* to);

// The bytes a w by h image of 32-bit pixels takes.
inline std::size_t area_bytes(int w, int h) {
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace pr::sdl
