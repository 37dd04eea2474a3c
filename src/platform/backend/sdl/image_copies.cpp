// The scaled copies of the image cache: made once at the size drawn (the
// software renderer's own scaling costs milliseconds a frame), admitted
// while what one frame draws stays within its share.

#include <cstdio>
#include <string>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_cache.hpp"

namespace pr::sdl {

// The caller owns the surface returned. Null means that either the surface could not be made or
// the stretch failed.
SDL_Surface* ImageCache::scale(SDL_Surface* from, SDL_Rect part, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // The linear filter SDL's software renderer scales with.
    if (s != nullptr && SDL_SoftStretchLinear(from, &part, s, nullptr) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// A cropped image is another image than the same one stretched.
std::string ImageCache::scaled_key(const DrawCommand& c, int w, int h) {
    // For a sprite name N at 64 x 32 this gives N@64x32, or N@cover64x32 when cropped.
    // other_copy() parses this form and scaled_part() appends to it, so the three must change
    // together.
    return c.sprite.name() + (c.cover ? "@cover" : "@") + std::to_string(w) + 'x' +
           std::to_string(h);
}

bool ImageCache::served_by_copy(const DrawCommand& c, bool copies, int width, int height) const {
    // A copy's pixels are untinted, so any colour but white rules them out.
    if (!copies || !software_ || c.color.r != 255 || c.color.g != 255 || c.color.b != 255) {
        return false;
    }
    const SDL_Rect dst = pixel_rect(c.rect);
    // Where only a part would be cached, a whole copy is not what gets drawn. Nothing is stamped
    // here: asking does not keep a copy alive.
    if (dst.w <= 0 || dst.h <= 0 || part_to_cache(dst, width, height).w > 0) return false;
    auto it = scaled_.find(scaled_key(c, dst.w, dst.h));
    return it != scaled_.end() && it->second.pixels != nullptr;
}

ImageCache::Scaled* ImageCache::other_copy(const DrawCommand& c) {
    const std::string name = c.sprite.name() + (c.cover ? "@cover" : "@");
    Scaled* best = nullptr;
    int most = 0;
    for (auto& [key, copy] : scaled_) {
        if (copy.pixels == nullptr || key.size() <= name.size() ||
            key.compare(0, name.size(), name) != 0) {
            continue;
        }
        // "WxH" follows: "@" is also the start of another one's "@cover".
        int w = 0;
        int h = 0;
        char end = 0;
        // Exactly two numbers must be read. 64x32 gives 2 and is taken; a part's key, 64x32#0,...,
        // also fills the character and gives 3; cover64x32 gives 0.
        if (std::sscanf(key.c_str() + name.size(), "%dx%d%c", &w, &h, &end) != 2) continue;
        if (copy.pixels->w * copy.pixels->h > most) {
            most = copy.pixels->w * copy.pixels->h;
            best = &copy;
        }
    }
    return best;
}

bool ImageCache::stands_in_from_copy(const DrawCommand& c, bool copies, int width, int height) {
    if (!deferring_ || !copies || !software_ || c.color.r != 255 || c.color.g != 255 ||
        c.color.b != 255) {
        return false;
    }
    const SDL_Rect dst = pixel_rect(c.rect);
    if (dst.w <= 0 || dst.h <= 0 || part_to_cache(dst, width, height).w > 0) return false;
    // Drawn at its own size, it is its pixels that are drawn.
    auto img = images_.find(c.sprite.image);
    SDL_Rect src;
    // This works while the decoded pixels are let go, as the entry keeps the image's size.
    if (img == images_.end() || !cell_rect(c.sprite, img->second, src)) return false;
    crop_to_cover(c, src);
    if (src.w == dst.w && src.h == dst.h) return false;
    return other_copy(c) != nullptr;
}

ImageCache::Scaled* ImageCache::cached_copy(const std::string& key, bool want_pixels) {
    auto it = scaled_.find(key);
    if (it == scaled_.end()) return nullptr;
    Scaled& copy = it->second;
    // An entry may hold pixels, a texture or both; one that lacks the kind asked for counts as a
    // miss, and add_copy() later completes it.
    if ((want_pixels ? copy.pixels != nullptr : copy.texture != nullptr) == false) return nullptr;
    // The stamp keeps the copy from being evicted in this frame and makes it count in
    // frame_copy_bytes().
    copy.last_used = frame_;
    return &copy;
}

// The entry is looked up by key again because making room may have erased it since the miss. Bytes
// are added, not set, as the other kind may already be there.
ImageCache::Scaled& ImageCache::add_copy(std::string key, std::size_t bytes) {
    Scaled& entry = scaled_[std::move(key)];
    entry.bytes += bytes;
    entry.last_used = frame_;
    bytes_ += bytes;
    return entry;
}

const SDL_Surface* ImageCache::scaled_pixels(const DrawCommand& c, Image& img, const SDL_Rect& src,
                                             int w, int h) {
    std::string key = scaled_key(c, w, h);
    // A hit returns before pixels() is called, so an image drawn from a held copy need not be
    // decoded.
    if (Scaled* copy = cached_copy(key, true)) return copy->pixels;
    SDL_Surface* from = pixels(img);
    if (from == nullptr || !admit_copy(area_bytes(w, h))) return nullptr;
    SDL_Surface* s = scale(from, src, w, h);
    if (s == nullptr) return nullptr;
    // Entered and counted only once scaling has worked, so a failure leaves no empty entry behind.
    add_copy(std::move(key), area_bytes(w, h)).pixels = s;
    return s;
}

SDL_Texture* ImageCache::scaled_texture(const DrawCommand& c, Image& img, const SDL_Rect& src,
                                        int w, int h) {
    std::string key = scaled_key(c, w, h);
    if (Scaled* copy = cached_copy(key, false)) return copy->texture;
    SDL_Texture* source = texture(img);
    if (source == nullptr || !admit_copy(area_bytes(w, h))) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t == nullptr) return nullptr;
    // The renderer may be drawing into another target at this moment; it is put back after the
    // copy.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    // A new target texture has undefined contents, so the source must replace them, alpha
    // included, rather than blend with them. A tint left on the source would be baked into the
    // copy. These settings stay on the source afterwards.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(renderer_, source, &src, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    add_copy(std::move(key), area_bytes(w, h)).texture = t;
    return t;
}

SDL_Rect ImageCache::part_to_cache(const SDL_Rect& dst, int width, int height) {
    constexpr std::size_t kLargeCopy = 1u << 20;
    constexpr int kGrid = 64;
    const SDL_Rect target{0, 0, width, height};
    SDL_Rect seen;
    if (area_bytes(dst.w, dst.h) < kLargeCopy || !SDL_IntersectRect(&dst, &target, &seen)) {
        return {};
    }
    // Widened outwards to multiples of 64 within the copy. A 2000 x 2000 copy at (-1000, -500) on
    // an 800 x 600 target shows x 1000 to 1800 and y 500 to 1100, which becomes 960 to 1856 and
    // 448 to 1152. The far edges are capped at the copy's own size, which need not be a multiple
    // of 64.
    const int x0 = (seen.x - dst.x) / kGrid * kGrid;
    const int y0 = (seen.y - dst.y) / kGrid * kGrid;
    const int x1 = std::min(dst.w, (seen.x - dst.x + seen.w + kGrid - 1) / kGrid * kGrid);
    const int y1 = std::min(dst.h, (seen.y - dst.y + seen.h + kGrid - 1) / kGrid * kGrid);
    const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
    // Worth it only where most of the copy is never seen.
    if (area_bytes(part.w, part.h) * 4 > area_bytes(dst.w, dst.h)) return {};
    return part;
}

const SDL_Surface* ImageCache::scaled_part(const DrawCommand& c, Image& img, const SDL_Rect& src,
                                           int w, int h, const SDL_Rect& visible) {
    const std::string whole_key = scaled_key(c, w, h);
    // The part's place and size are in the key, so a sprite that moves past a grid line gets a new
    // entry.
    std::string key = whole_key + '#' + std::to_string(visible.x) + ',' +
                      std::to_string(visible.y) + ',' + std::to_string(visible.w) + 'x' +
                      std::to_string(visible.h);
    if (Scaled* copy = cached_copy(key, true)) return copy->pixels;
    SDL_Surface* from = pixels(img);
    // Admitted as the whole copy would be, so that the same sprites fall
    // back to SDL's scaling as before.
    if (from == nullptr || !admit_copy(area_bytes(w, h))) return nullptr;
    make_room(0);
    // Several parts of the same copy in one frame share a single scaling; another sprite or size
    // replaces it.
    if (whole_ == nullptr || whole_key_ != whole_key) {
        if (whole_ != nullptr) SDL_FreeSurface(whole_);
        whole_ = scale(from, src, w, h);
        whole_key_ = whole_key;
        if (whole_ == nullptr) return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, visible.w, visible.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    SDL_Rect part = visible;
    // Without this the blit would blend by alpha into the empty surface instead of copying the
    // pixels as they are.
    SDL_SetSurfaceBlendMode(whole_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(whole_, &part, s, nullptr);
    // Only the part is counted, although room was asked for the whole copy.
    add_copy(std::move(key), area_bytes(visible.w, visible.h)).pixels = s;
    return s;
}

// Sums the copies stamped in this frame, reused ones as well as new ones.
std::size_t ImageCache::frame_copy_bytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, copy] : scaled_) bytes += copy.last_used == frame_ ? copy.bytes : 0;
    return bytes;
}

bool ImageCache::admit_copy(std::size_t bytes) {
    // Checked before any eviction, so a refused copy costs nothing already held. With 14 MiB of
    // the 16 in use, a copy of 2 MiB is admitted and one of 3 MiB is not.
    if (frame_copy_bytes() + bytes > kFrameCopyBytes) return false;
    make_room(bytes);  // past the budget for this frame if it must
    return true;
}

}  // namespace pr::sdl
