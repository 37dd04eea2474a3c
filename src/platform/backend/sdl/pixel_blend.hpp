#pragma once

// Direct writes into the pixels of a 32-bit target, for the shapes SDL's
// software renderer is slowest at: it blends a translucent fill one pixel at
// a time through a general path, fills opaque ones with stores that bypass
// the cache (so the next blend over them reads from memory), and colours an
// anti-aliased corner through its slowest, modulating blitter. The results
// are those of SDL_BLENDMODE_BLEND: out = colour * a + in * (1 - a), alpha
// likewise, in SDL's own integer steps.

#include <SDL.h>

#include <cstdint>

#include "platform/types.hpp"

namespace pr::sdl {

// True for an unlocked surface of four bytes a pixel, one byte a channel.
bool can_write_pixels(const SDL_Surface* s);

// Fills r (clipped to the surface) with c: replaced where c is opaque,
// blended where it is not.
void fill_pixels(SDL_Surface* s, const SDL_Rect& r, Color c);

// Blends c over the w x h pixels at (x, y) through a coverage mask of one
// byte a pixel (255: all of c), rows `pitch` bytes apart. Parts of the
// rectangle outside the surface are left out.
void blend_coverage(SDL_Surface* s, int x, int y, int w, int h, const std::uint8_t* mask, int pitch,
                    Color c);

// True for a writable surface laid out as ARGB8888 (or XRGB8888), whose
// pixels take blit_argb's.
bool takes_argb(const SDL_Surface* s);

// Draws the part `from_rect` of an ARGB8888 surface at (x, y), pixel for
// pixel: copied when `opaque`, otherwise blended by each pixel's alpha,
// scaled by `alpha` / 255 (a picture fading in or out). What falls outside
// either surface is left out.
void blit_argb(const SDL_Surface* from, SDL_Rect from_rect, SDL_Surface* to, int x, int y,
               bool opaque, std::uint8_t alpha = 255);

// As blit_argb, with the part `from_rect` stretched to fill `dst` by taking
// the nearest source pixel: a quick stand-in for a scaled copy not made yet.
void blit_argb_nearest(const SDL_Surface* from, SDL_Rect from_rect, SDL_Surface* to,
                       const SDL_Rect& dst, bool opaque, std::uint8_t alpha = 255);

}  // namespace pr::sdl
