#pragma once

// The software target written directly: fills, the corners of rounded
// boxes and untinted images are written into its pixels (pixel_blend.hpp),
// where SDL's software renderer is slowest. What SDL still draws (tinted
// images, text) is flushed before every direct write, so that the frame
// keeps the list's order.

#include <SDL.h>

#include "platform/backend/sdl/render_target.hpp"

namespace pr::sdl {

class DirectTarget final : public SoftwareTarget {
  public:
    using SoftwareTarget::SoftwareTarget;

    // The surface of this frame: one of four bytes a pixel (can_write_pixels).
    void begin(SDL_Surface* pixels);
    // The pixels, with everything SDL has queued drawn into them first.
    SDL_Surface* pixels();

    void clear(Color c) override;
    void fill(const SDL_Rect& r, Color c) override;
    void corners(CornerMask& mask, const SDL_Point (&at)[4], Color c) override;
    void sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) override;

  private:
    SDL_Surface* pixels_ = nullptr;
    bool argb_ = false;  // images can be copied into the pixels
};

}  // namespace pr::sdl
