/*
 * Splits a box or frame into plain rectangles and four corner pieces, all sent to the render
 * target. The corners come from a mask computed once per radius and thickness and kept in a map;
 * its texture is added when a target first asks for one. Each draw stamps its mask with the frame
 * number, and the end of a frame drops masks whose stamp is too old.
 */
#include "platform/backend/sdl/rounded_box.hpp"

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/render_target.hpp"

namespace pr::sdl {

namespace {

// Signed distance from p to a box of half-size (bx, by) with rounded
// corners of radius r, both centred on the origin.
float rounded_box_distance(float px, float py, float bx, float by, float r) {
    // Measured from the centre of the nearest corner's circle: both are positive only in the
    // corner zone, where hypot gives the round edge. Elsewhere the larger one decides, as for a
    // straight side.
    float qx = std::abs(px) - bx + r;
    float qy = std::abs(py) - by + r;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

// The texture belongs to the renderer of the first call; later calls return it whatever renderer
// they pass.
SDL_Texture* CornerMask::texture_for(SDL_Renderer* renderer) {
    if (texture != nullptr) return texture;
    const int size = 2 * k;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    for (int y = 0; y < size; ++y) {
        // Rows are found through the pitch, which may be larger than size * 4.
        auto* row =
            static_cast<Uint32*>(static_cast<void*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
        for (int x = 0; x < size; ++x) {
            row[x] = (static_cast<Uint32>(coverage[static_cast<std::size_t>(y * size + x)]) << 24) |
                     0x00ffffffu;
        }
    }
    texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// SDL frees a renderer's textures along with it, so this object has to go before the renderer
// does.
RoundedBoxes::~RoundedBoxes() {
    for (auto& [key, mask] : masks_) {
        if (mask.texture != nullptr) SDL_DestroyTexture(mask.texture);
    }
}

void RoundedBoxes::draw(const DrawCommand& c, float radius, float thickness, RenderTarget& target,
                        std::uint64_t frame) {
    // The edges are snapped, not the width, so two boxes that share an edge meet without a gap or
    // an overlap.
    int x0 = pixel(c.rect.x);
    int y0 = pixel(c.rect.y);
    int x1 = pixel(c.rect.x + c.rect.width);
    int y1 = pixel(c.rect.y + c.rect.height);
    int w = x1 - x0;
    int h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    // Limits the corner size so that opposite corners cannot overlap: a 10 x 7 box gets at most 3.
    int half = std::min(w, h) / 2;
    float r = std::isfinite(radius) ? std::max(radius, 0.f) : 0.f;
    int rad = std::min({pixel(r), half, kMaxCorner});
    // A hairline is drawn a pixel wide and fainter.
    float fade = thickness > 0 && thickness < 1 ? thickness : 1;
    int t = thickness > 0 ? std::min({std::max(1, pixel(thickness)), half, kMaxCorner}) : 0;
    auto alpha = static_cast<Uint8>(std::lround(c.color.a * fade));
    const Color colour{c.color.r, c.color.g, c.color.b, alpha};
    auto fill = [&](int x, int y, int fw, int fh) {
        if (fw > 0 && fh > 0) target.fill({x, y, fw, fh}, colour);
    };
    int k = std::max(rad, t);  // the size of a corner piece
    if (t == 0) {
        // The pieces never overlap, or a translucent colour would be blended twice there. For 20 x
        // 10 with k = 3: a 14 x 10 middle, two 3 x 4 sides and four 3 x 3 corners, 200 pixels in
        // all.
        fill(x0 + k, y0, w - 2 * k, h);
        fill(x0, y0 + k, k, h - 2 * k);
        fill(x1 - k, y0 + k, k, h - 2 * k);
    } else {
        fill(x0 + k, y0, w - 2 * k, t);
        fill(x0 + k, y1 - t, w - 2 * k, t);
        fill(x0, y0 + k, t, h - 2 * k);
        fill(x1 - t, y0 + k, t, h - 2 * k);
    }
    if (k == 0) return;
    const SDL_Point at[4] = {{x0, y0}, {x1 - k, y0}, {x0, y1 - k}, {x1 - k, y1 - k}};
    target.corners(mask(rad, t, frame), at, colour);
}

CornerMask& RoundedBoxes::mask(int radius, int thickness, std::uint64_t frame) {
    // Map entries stay where they are when others are added, so the returned reference holds until
    // this entry is erased.
    auto [it, added] = masks_.try_emplace({radius, thickness});
    CornerMask& entry = it->second;
    entry.last_used = frame;
    if (!added) return entry;
    int k = std::max(radius, thickness);
    int size = 2 * k;
    entry.k = k;
    entry.coverage.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    float half = static_cast<float>(k);
    // The hole's curve shares the outer one's centre, so its radius shrinks by the thickness; a
    // frame thicker than its radius gets a square hole.
    float inner_half = half - static_cast<float>(thickness);
    float inner_radius = static_cast<float>(std::max(radius - thickness, 0));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = static_cast<float>(x) + 0.5f - half;
            float py = static_cast<float>(y) + 0.5f - half;
            // Coverage falls from 1 to 0 over one pixel across the edge. With radius and k both 4,
            // pixel (1, 0) has its centre at (-2.5, -3.5), 0.30 outside the curve: it is covered
            // 0.20 and stored as 51.
            float cover = std::clamp(
                0.5f - rounded_box_distance(px, py, half, half, static_cast<float>(radius)), 0.f,
                1.f);
            if (thickness > 0) {
                float inside = std::clamp(
                    0.5f - rounded_box_distance(px, py, inner_half, inner_half, inner_radius), 0.f,
                    1.f);
                cover = std::max(0.f, cover - inside);
            }
            entry.coverage[static_cast<std::size_t>(y * size + x)] =
                static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    }
    return entry;
}

void RoundedBoxes::end_frame(std::uint64_t frame) {
    for (auto it = masks_.begin(); it != masks_.end();) {
        // A mask last drawn in frame 100 goes at the end of frame 401. The subtraction is
        // unsigned, so `frame` must not lie before a mask's stamp.
        if (frame - it->second.last_used > kKeepUnusedFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = masks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pr::sdl
