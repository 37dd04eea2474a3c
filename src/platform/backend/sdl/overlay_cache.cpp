/*
 * Saves the pixels of an unchanged screen up to its dimming box and copies them back in later
 * frames. Each frame restore() runs first and records the range and whether it is unchanged;
 * drawn() relies on that record, so both must get the same frame.
 */
#include "platform/backend/sdl/overlay_cache.hpp"

#include <algorithm>

#include "platform/backend/sdl/draw_geometry.hpp"

namespace pr::sdl {

namespace {

// The last translucent box over the whole screen, the dimming a popup puts
// over the scene.
std::size_t find_overlay(const DrawList& frame, std::size_t first) {
    std::size_t found = OverlayCache::kNone;
    for (std::size_t i = first; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        const Rect& r = c.rect;
        // The box must reach every edge: in a frame 800 wide, one from x = -10 with width 805 ends
        // at 795 and does not count.
        if (c.kind == DrawCommand::Kind::box && c.color.a > 0 && c.color.a < 255 &&
            finite_rect(r) && corner_radius(r, c.radius) < 0.5f && r.x <= 0 && r.y <= 0 &&
            r.x + r.width >= static_cast<float>(frame.width) &&
            r.y + r.height >= static_cast<float>(frame.height)) {
            found = i;
        }
    }
    return found;
}

}  // namespace

void OverlayCache::evict() {
    pixels_.reset();
    commands_.clear();
    clear_ = Color{};
    cached_ = false;
}

bool OverlayCache::restore(const DrawList& frame, std::size_t first, SDL_Surface* pixels) {
    first_ = first;
    overlay_ = pixels != nullptr ? find_overlay(frame, first) : kNone;
    if (overlay_ == kNone) {
        evict();
        still_ = false;
        return false;
    }
    const auto below = frame.commands.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = frame.commands.begin() + static_cast<std::ptrdiff_t>(overlay_ + 1);
    // Both ends are passed for both ranges, so lists of different length compare unequal.
    still_ = clear_ == frame.clear && std::equal(below, end, commands_.begin(), commands_.end());
    if (!still_ || !cached_ || !same_surface(pixels_.get(), pixels)) return false;
    copy_pixels(pixels_.get(), pixels);
    return true;
}

// With the same commands each time, the first frame stores them, the second finds them equal and
// saves the pixels, and the third is restored. Any change starts this again.
void OverlayCache::drawn(const DrawList& frame, SDL_Surface* pixels) {
    if (!still_) {
        commands_.assign(frame.commands.begin() + static_cast<std::ptrdiff_t>(first_),
                         frame.commands.begin() + static_cast<std::ptrdiff_t>(overlay_ + 1));
        clear_ = frame.clear;
        cached_ = false;
        return;
    }
    if (!same_surface(pixels_.get(), pixels)) {
        pixels_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, pixels->format->format));
    }
    if (pixels_ != nullptr) {
        copy_pixels(pixels, pixels_.get());
        cached_ = true;
    }
}

}  // namespace pr::sdl
