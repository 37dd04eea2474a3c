#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "platform/backend/sdl/draw_renderer.hpp"

namespace bench {

// SDL's software renderer drawing the pack into a width x height ARGB
// surface, as the driver's screenshots are drawn; torn down in reverse.
struct SoftwareTarget {
    SoftwareTarget(int width, int height) {
        TTF_Init();
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        draw = std::make_unique<pr::sdl::DrawRenderer>(renderer, PLAYROOM_PACK_DIR, surface);
    }
    ~SoftwareTarget() {
        draw.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        TTF_Quit();
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<pr::sdl::DrawRenderer> draw;
};

}  // namespace bench
