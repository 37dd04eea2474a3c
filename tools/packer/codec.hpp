// The pack builder's only contact with SDL: decoding stamps, rasterising our
// SVG art, rendering text and writing PNG files.
#pragma once

#include <filesystem>
#include <string>

#include "image.hpp"

namespace packer {

// Initialises SDL (no video, no audio), SDL_image and SDL_ttf for its
// lifetime. One per process.
class SdlSession {
  public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

Image load_image(const std::filesystem::path& file);

// Rasterises SVG text so that it fits box_w x box_h, keeping its aspect
// ratio; the result may be smaller than the box along one axis.
Image rasterise_svg(const std::string& svg, int box_w, int box_h);

// Writes RGBA, or RGB when every pixel is opaque (smaller files).
void save_png(const Image& img, const std::filesystem::path& file);

// Writes the PNG file's ready copy beside it: its pixels as the window
// decodes them (src/platform/backend/sdl/ready_picture.hpp).
void save_ready(const std::filesystem::path& png);

struct TextStyle {
    std::filesystem::path font;
    int px = 32;
    Rgba colour{1, 1, 1, 1};
    Rgba outline{};
    int outline_px = 0;
};

// The text as a tight image: outline first, then the fill on top of it.
Image render_text(const std::string& utf8, const TextStyle& style);

}  // namespace packer
