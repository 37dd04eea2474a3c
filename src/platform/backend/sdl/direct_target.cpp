/*
 * Writes a frame's shapes and plain images straight into a surface's memory. begin() must come
 * before any drawing, as it sets the surface and whether images can be copied into it. Each write
 * then gets the surface through pixels(), never from the field, to keep the drawing order.
 * sprite() picks a source to copy from and leaves to SoftwareTarget what it cannot copy.
 */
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
    // The given alpha is ignored, since a clear replaces the old frame and does not mix with it.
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
        // The mask is a square of 2k by 2k bytes, cut into quarters: top left, top right, bottom
        // left, bottom right, the order at must follow. With k = 8 and i = 3 the offset is 1 * 8 *
        // 16 + 1 * 8 = 136, which is row 8, column 8.
        const std::uint8_t* from = mask.coverage.data() + (i / 2) * k * size + (i % 2) * k;
        blend_coverage(s, at[i].x, at[i].y, k, k, from, size, c);
    }
}

void DirectTarget::sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) {
    // Untinted, though perhaps fading: written into the pixels.
    if (argb_ && c.color.r == 255 && c.color.g == 255 && c.color.b == 255 && c.color.a > 0) {
        SDL_Rect dst = pixel_rect(c.rect);
        // A picture can round to nothing: 0.4 wide at x = 10, both edges land on pixel 10.
        if (dst.w <= 0 || dst.h <= 0) return;
        const bool scaled = dst.w != src.w || dst.h != src.h;
        const SDL_Rect part =
            scaled ? ImageCache::part_to_cache(dst, pixels_->w, pixels_->h) : SDL_Rect{};
        const SDL_Surface* from = nullptr;
        if (!scaled) {
            from = images_.pixels(img);
        } else if (part.w > 0) {
            from = images_.scaled_part(c, img, src, dst.w, dst.h, part);
        } else if (SDL_Rect at{};
                   const SDL_Surface* whole = images_.stand_in(c, img, src, dst.w, dst.h, at)) {
            // Its copy at the new size is being made: stretched meanwhile.
            blit_argb_nearest(whole, at, pixels(), dst, img.opaque, c.color.a);
            return;
        } else {
            from = images_.scaled_pixels(c, img, src, dst.w, dst.h);
        }
        if (from != nullptr) {
            const SDL_Rect whole =
                part.w > 0 ? SDL_Rect{0, 0, part.w, part.h} : SDL_Rect{0, 0, dst.w, dst.h};
            // part counts from dst's corner and stays zero unless only a part was scaled. With
            // dst.x = -300 and part.x = 300 the copy starts at screen column 0.
            blit_argb(from, scaled ? whole : src, pixels(), dst.x + part.x, dst.y + part.y,
                      img.opaque, c.color.a);
            return;
        }
    }
    // Tinted, or no room left for another scaled copy: through SDL.
    SoftwareTarget::sprite(c, img, src);
}

}  // namespace pr::sdl
