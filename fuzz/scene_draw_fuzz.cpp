// What the scene loader accepts, drawn: any bytes built as a scene with the
// app's real classes, run for a few frames with a tap, then every frame's
// draw list goes through the software renderer that screenshots use, at a
// small screen so that the search stays quick.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_app.hpp"
#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/line_host.hpp"

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

// One target for every input: the renderer's caches stay warm, as in a
// window that shows one scene after another.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    pr::sdl::DrawRenderer* draw = nullptr;

    Canvas() {
        if (TTF_Init() != 0) std::abort();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (renderer == nullptr) std::abort();
        draw = new pr::sdl::DrawRenderer(renderer, pr::fuzz::app().asset_root(), surface);
    }
};

Canvas& canvas() {
    static Canvas* c = new Canvas();
    return *c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Canvas& target = canvas();
    pr::reset_selection();
    pr::fuzz::FuzzedScene loader(std::string(reinterpret_cast<const char*>(data), size));
    pr::LineHost host(pr::fuzz::null_stream());
    pr::Engine engine(host, loader, 1);
    pr::FrameInput in;
    in.width = kWidth;
    in.height = kHeight;
    in.pointer = {kWidth / 2.0f, kHeight / 2.0f};
    pr::DrawList frame;
    for (int step = 0; step < 3; ++step) {
        in.pointer_pressed = step == 1;
        in.pointer_released = step == 2;
        engine.step(in);
        engine.draw(frame);
        target.draw->draw(frame);
        SDL_RenderFlush(target.renderer);
    }
    return 0;
}
