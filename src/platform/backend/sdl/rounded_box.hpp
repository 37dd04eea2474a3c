#pragma once

// Boxes and frames (outlines) with anti-aliased rounded corners, drawn in
// nine pieces: four corners cut from a coverage mask of the curve, cached
// by radius and thickness, and plain rectangles between them. Unlike
// triangles, this is anti-aliased the same way by the GPU and the software
// renderer.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/draw_list.hpp"

namespace pr::sdl {

class RenderTarget;

// A whole rounded box (or frame) of twice the corner size k: its four
// quarters are the four corners. Each byte is how much of that pixel the
// shape covers.
struct CornerMask {
    int k = 0;
    std::vector<std::uint8_t> coverage;  // 2k x 2k
    SDL_Texture* texture = nullptr;      // white with the coverage as alpha, when SDL draws it
    std::uint64_t last_used = 0;
    // The texture, made on first use; null if SDL cannot make it.
    SDL_Texture* texture_for(SDL_Renderer* renderer);
};

class RoundedBoxes {
  public:
    RoundedBoxes() = default;
    ~RoundedBoxes();
    RoundedBoxes(const RoundedBoxes&) = delete;
    RoundedBoxes& operator=(const RoundedBoxes&) = delete;

    // A filled box (thickness 0) or a frame of the command's rectangle and
    // colour, snapped to whole pixels.
    void draw(const DrawCommand& c, float radius, float thickness, RenderTarget& target,
              std::uint64_t frame);
    // Evicts the masks not drawn for a while.
    void end_frame(std::uint64_t frame);

    // Corners larger than this (in pixels) are drawn this round.
    static constexpr int kMaxCorner = 512;
    static constexpr std::uint64_t kKeepUnusedFrames = 300;

  private:
    CornerMask& mask(int radius, int thickness, std::uint64_t frame);
    std::map<std::pair<int, int>, CornerMask> masks_;  // by radius, thickness (0: filled)
};

}  // namespace pr::sdl
