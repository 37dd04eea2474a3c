#pragma once

// The still screen under a dimming overlay. While a popup is up, what lies
// under its full-screen translucent box stays the same frame after frame:
// the pixels drawn up to and including that box are cached and copied back
// instead of drawn again. They are cached once the commands below have been
// the same for two frames, so that a screen changing under an overlay does
// not pay for the copy every frame. Software targets written directly only.

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/draw_list.hpp"

namespace pr::sdl {

class OverlayCache {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Finds the overlay among the commands from `first` on, and copies the
    // cached screen under it into `pixels` (null: no direct target, nothing
    // cached) when it is still the same. True when it did: drawing goes on
    // after the overlay.
    bool restore(const DrawList& frame, std::size_t first, SDL_Surface* pixels);
    // This frame's overlay command, or kNone.
    std::size_t overlay() const { return overlay_; }
    // The commands under the overlay, from `first` up to and including it.
    std::size_t begin() const { return first_; }
    // Called once the overlay command has been drawn into `pixels` (after
    // SDL's queue is flushed), when restore() returned false.
    void drawn(const DrawList& frame, SDL_Surface* pixels);

    // Nothing kept of this frame (what it drew is not what settles).
    void forget() {
        evict();
        still_ = false;
    }

  private:
    void evict();

    std::vector<DrawCommand> commands_;  // those under the overlay, drawn last time
    Color clear_;
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, FreeSurface> pixels_;
    bool cached_ = false;  // pixels_ hold what commands_ draw
    std::size_t first_ = 0;
    std::size_t overlay_ = kNone;
    bool still_ = false;
};

}  // namespace pr::sdl
