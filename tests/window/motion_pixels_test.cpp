// A slide as the screenshots show it: a mid-slide frame is a picture of its
// own, and once the slide is over the screen is exactly the one drawn with
// no motion at all.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "app.hpp"
#include "platform/backend/sdl/draw_renderer.hpp"
#include "platform/engine.hpp"
#include "platform/line_host.hpp"
#include "platform/ui/button.hpp"
#include "shell/scenes.hpp"

namespace pr::sdl {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// One game with the input it is fed. Members are built in declaration order before the
// constructor's body runs, so out must stay above host, and host and app above engine.
struct Screen {
    explicit Screen(bool motion) {
        // Set before the first step, so this switch is the one thing in which two screens differ
        // from their first frame on.
        engine->presentation().set_enabled(motion);
        input.width = kWidth;
        input.height = kHeight;
        step(1);
        engine->load_scene(shell::kEasyScene);
        step(3);
        engine->queue_click(engine->find("randmize_btn")->button());
        // Long enough for the shuffle to come to rest: the test expects the pictures with and
        // without motion to be equal right after construction.
        step(45);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(input);
    }
    // Press and release fall in two separate frames, so a tap costs two steps. The input is kept
    // between steps, so the release flag is cleared at the end, or the next step would report it
    // again.
    void tap(const std::string& path) {
        GameObject* o = engine->find(path);
        input.pointer = engine->main_camera().world_to_screen(o->world_position());
        input.pointer_pressed = true;
        step(1);
        input.pointer_pressed = false;
        input.pointer_released = true;
        step(1);
        input.pointer_released = false;
    }
    std::vector<std::uint32_t> picture() {
        DrawList list;
        engine->draw(list);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            // The inner block ends the DrawRenderer's life before the renderer and surface it was
            // given are destroyed.
            DrawRenderer draw(renderer, PLAYROOM_PACK_DIR, surface);
            draw.draw(list);
            // SDL may queue draw commands, so they are flushed before the pixels are read.
            SDL_RenderFlush(renderer);
        }
        std::vector<std::uint32_t> px;
        for (int y = 0; y < kHeight; ++y) {
            // Rows are found by pitch, which counts bytes and may be more than four times the
            // width.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
            px.insert(px.end(), row, row + kWidth);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        return px;
    }

    std::ostringstream out;
    LineHost host{out};
    App app{PLAYROOM_PACK_DIR};
    std::unique_ptr<Engine> engine = app.make_engine(host, 3);
    FrameInput input;
};

// Counts unequal pixels, up to the end of the shorter picture. Pictures here hold 540 x 960 =
// 518400 pixels, so the test's bound of 5000 is about one in a hundred.
std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(MotionPixels, MidSlideIsItsOwnPictureAndTheEndIsTheStillScreen) {
    ASSERT_EQ(TTF_Init(), 0);
    reset_selection();
    Screen moving(true);
    Screen still(false);
    // The blank is in the last cell after a shuffle: the piece above it moves.
    const auto before = moving.picture();
    EXPECT_EQ(differing(before, still.picture()), 0u);
    moving.tap("playing_puzzle/#5");
    still.tap("playing_puzzle/#5");
    // With the tap's own two frames, the middle picture is taken four frames after the press. Both
    // screens take the same steps, so they stay comparable.
    moving.step(2);
    still.step(2);
    const auto mid = moving.picture();
    const auto no_motion = still.picture();
    moving.step(20);
    still.step(20);
    const auto after = moving.picture();
    // A piece's worth of pixels, not a speck.
    EXPECT_GT(differing(mid, before), 5000u);
    EXPECT_GT(differing(mid, after), 5000u);
    EXPECT_GT(differing(mid, no_motion), 5000u);
    EXPECT_EQ(differing(after, still.picture()), 0u);
    EXPECT_GT(differing(after, before), 5000u) << "the piece did not move";
    reset_selection();
    TTF_Quit();
}

}  // namespace
}  // namespace pr::sdl
