#pragma once

// Draws a pr::DrawList onto any SDL_Renderer: the window's and the software
// one behind screenshots, so that both show the same pixels. draw() sends
// each command by its kind to a render target (render_target.hpp), with the
// caches beside it:
//   - images: decoded once, held within a byte budget, scaled copies for
//     the software renderer (image_cache.hpp);
//   - text: laid out by the shared rules, lines cached as textures
//     (text_cache.hpp);
//   - rounded boxes and frames: corner masks by radius (rounded_box.hpp);
//   - the still screen under a popup's dimming overlay (overlay_cache.hpp).
// On a software target whose pixels can be written, shapes and untinted
// images are written directly (direct_target.hpp).

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/backend/sdl/direct_target.hpp"
#include "platform/backend/sdl/image_cache.hpp"
#include "platform/backend/sdl/overlay_cache.hpp"
#include "platform/backend/sdl/render_target.hpp"
#include "platform/backend/sdl/rounded_box.hpp"
#include "platform/backend/sdl/text_cache.hpp"
#include "platform/draw_list.hpp"

namespace pr::sdl {

class DrawRenderer {
  public:
    // `target` is the surface a software renderer made by
    // SDL_CreateSoftwareRenderer draws onto; a window's is found from the
    // window. Its pixels are then written directly.
    DrawRenderer(SDL_Renderer* renderer, std::filesystem::path asset_root,
                 SDL_Surface* target = nullptr);
    DrawRenderer(const DrawRenderer&) = delete;
    DrawRenderer& operator=(const DrawRenderer&) = delete;

    // Draws the whole frame onto the renderer's target; does not present.
    void draw(const DrawList& frame);
    // Gets a frame to come ready without drawing it or waiting for it (see
    // ImageCache::warm): call it before each frame with what is to come
    // (Engine::draw_expected), an empty list when nothing is.
    void warm(const DrawList& frame);

    // The first picture that could not be drawn and why, or "".
    const std::string& image_problem() const { return images_.first_problem(); }

    // For tests and benchmarks: what the caches hold right now, and the
    // pictures drawing has had to decode.
    std::size_t images_loaded() const { return images_.loaded(); }
    std::size_t images_decoded_in_frames() const { return images_.decoded_in_frames(); }
    std::size_t text_entries() const { return text_.entries(); }

    static constexpr std::uint64_t kKeepUnusedFrames = ImageCache::kKeepUnusedFrames;
    static constexpr std::size_t kImageBytes = ImageCache::kBytes;
    static constexpr std::size_t kTextCacheEntries = TextCache::kEntries;

  private:
    void draw_command(const DrawCommand& c, const DrawList& frame);
    void draw_sprite(const DrawCommand& c);
    bool covers_screen(const DrawCommand& c, int width, int height);
    static std::size_t last_box_cover(const DrawList& frame);
    // The surface to write directly this frame, if any.
    SDL_Surface* writable_target();
    SDL_Surface* direct_surface() const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    bool software_ = false;
    std::uint64_t frame_ = 0;
    int width_ = 0;  // the size last drawn
    int height_ = 0;
    ImageCache images_;
    TextCache text_;
    RoundedBoxes boxes_;
    OverlayCache overlay_;
    GpuTarget gpu_;
    SoftwareTarget software_target_;
    DirectTarget direct_;
    RenderTarget* target_ = nullptr;  // this frame's
};

}  // namespace pr::sdl
