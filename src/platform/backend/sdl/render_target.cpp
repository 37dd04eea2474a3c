/*
 * Draws clears, fills, rounded corners and images through an SDL renderer. Both kinds of target
 * share the shape calls and differ in images: one lets the renderer scale at fractional positions,
 * the other snaps to whole pixels and prefers a copy already scaled to that size. Blend mode and
 * colour are set anew before the draws that depend on them, because SDL keeps them on the renderer
 * or texture from one call to the next.
 */
#include "platform/backend/sdl/render_target.hpp"

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_cache.hpp"
#include "platform/backend/sdl/rounded_box.hpp"

namespace pr::sdl {

namespace {

void set_texture_colour(SDL_Texture* texture, Color c, bool blend) {
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
}

}  // namespace

void SdlTarget::clear(Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlTarget::fill(const SDL_Rect& r, Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
}

void SdlTarget::corners(CornerMask& mask, const SDL_Point (&at)[4], Color c) {
    SDL_Texture* texture = mask.texture_for(renderer_);
    if (texture == nullptr) return;
    // The mask is white, so the colour modulation gives it exactly c, and its alpha becomes
    // coverage times c.a.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const int k = mask.k;
    for (int i = 0; i < 4; ++i) {
        // Column i % 2, row i / 2: piece 2 is the bottom left quarter, cut at (0, k), in the same
        // order as `at`.
        SDL_Rect src{(i % 2) * k, (i / 2) * k, k, k};
        SDL_Rect dst{at[i].x, at[i].y, k, k};
        SDL_RenderCopy(renderer_, texture, &src, &dst);
    }
}

void GpuTarget::sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) {
    SDL_Texture* texture = images_.texture(img);
    if (texture == nullptr) return;
    // Blending is left out only when both the image and the tint are opaque.
    set_texture_colour(texture, c.color, !img.opaque || c.color.a < 255);
    SDL_FRect dst{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

void SoftwareTarget::sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) {
    SDL_Rect dst = pixel_rect(c.rect);
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_Texture* texture = nullptr;
    SDL_Rect part = src;
    if (dst.w != src.w || dst.h != src.h) {
        texture = images_.scaled_texture(c, img, src, dst.w, dst.h);
        // The scaled copy holds just the `src` part, so it is read from its own origin and no
        // longer from src's place in the image.
        if (texture != nullptr) part = {0, 0, dst.w, dst.h};
    }
    // Without room for another scaled copy, SDL scales the image itself.
    if (texture == nullptr) texture = images_.texture(img);
    if (texture == nullptr) return;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || !visible_part(part, dst, w, h)) return;
    set_texture_colour(texture, c.color, !img.opaque || c.color.a < 255);
    SDL_RenderCopy(renderer_, texture, &part, &dst);
}

}  // namespace pr::sdl
