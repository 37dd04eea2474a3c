#include "platform/backend/sdl/direct_target.hpp"

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_cache.hpp"
#include "platform/backend/sdl/pixel_blend.hpp"
#include "platform/backend/sdl/rounded_box.hpp"

namespace pr::sdl {

void DirectTarget::begin(SDL_Surface* pixels) {
    pixels_ = pixels;
    argb_ = takes_argb(pixels);
}

SDL_Surface* DirectTarget::pixels() {
    // A window's software renderer queues what it is asked to draw.
    SDL_RenderFlush(renderer_);
    return pixels_;
}

void DirectTarget::clear(Color c) {
    c.a = 255;
    SDL_Surface* s = pixels();
    fill_pixels(s, {0, 0, s->w, s->h}, c);
}

void DirectTarget::fill(const SDL_Rect& r, Color c) {
    fill_pixels(pixels(), r, c);
}

void DirectTarget::corners(CornerMask& mask, const SDL_Point (&at)[4], Color c) {
    SDL_Surface* s = pixels();
    const int k = mask.k;
    const int size = 2 * k;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* from = mask.coverage.data() + (i / 2) * k * size + (i % 2) * k;
        blend_coverage(s, at[i].x, at[i].y, k, k, from, size, c);
    }
}

void DirectTarget::sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) {
    // Untinted, though perhaps fading: straight into the pixels.
    if (argb_ && img.pixels != nullptr && c.color.r == 255 && c.color.g == 255 &&
        c.color.b == 255 && c.color.a > 0) {
        SDL_Rect dst = pixel_rect(c.rect);
        if (dst.w <= 0 || dst.h <= 0) return;
        const bool scaled = dst.w != src.w || dst.h != src.h;
        const SDL_Surface* from =
            scaled ? images_.scaled_pixels(c, img, src, dst.w, dst.h) : img.pixels;
        if (from != nullptr) {
            blit_argb(from, scaled ? SDL_Rect{0, 0, dst.w, dst.h} : src, pixels(), dst.x, dst.y,
                      img.opaque, c.color.a);
            return;
        }
    }
    // Tinted, or no room left for another scaled copy: through SDL.
    SoftwareTarget::sprite(c, img, src);
}

}  // namespace pr::sdl
