#include "platform/backend/sdl/pixel_blend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace pr::sdl {
namespace {

struct Surface {
    explicit Surface(Uint32 format, int w = 40, int h = 30)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // A different colour at every pixel, so that blending over each is seen.
    void paint_gradient() {
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x)
                put(x, y, {Uint8(x * 6), Uint8(y * 8), Uint8(255 - x * 3), 255});
        }
    }
    void put(int x, int y, Color c) { pixel(x, y) = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a); }
    Color at(int x, int y) const {
        Color c;
        SDL_GetRGBA(const_cast<Surface*>(this)->pixel(x, y), s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    Uint32& pixel(int x, int y) {
        return static_cast<Uint32*>(
            static_cast<void*>(static_cast<Uint8*>(s->pixels) + y * s->pitch))[x];
    }
    SDL_Surface* s;
};

int channel_difference(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The largest difference in any colour channel between two 40x30 surfaces.
int worst_difference(const Surface& a, const Surface& b) {
    int worst = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            worst = std::max(worst, channel_difference(a.at(x, y), b.at(x, y)));
    }
    return worst;
}

TEST(PixelBlend, WritesOnlyPlainFourBytePixelFormats) {
    for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888,
                     SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRX8888}) {
        Surface s(f);
        EXPECT_TRUE(can_write_pixels(s.s)) << SDL_GetPixelFormatName(f);
    }
    for (Uint32 f : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ARGB2101010}) {
        Surface s(f);
        EXPECT_FALSE(can_write_pixels(s.s)) << SDL_GetPixelFormatName(f);
    }
    EXPECT_FALSE(can_write_pixels(nullptr));
}

// SDL's own software blending is the reference: the same fill drawn by its
// renderer onto a twin surface must give the same pixels, in any channel
// order, opaque or not, at any alpha.
TEST(PixelBlend, FillsMatchSdlsOwnBlendingInEveryChannelOrder) {
    const Color colours[] = {{255, 253, 247, 240},
                             {20, 20, 50, 150},
                             {0, 0, 0, 1},
                             {200, 100, 0, 255},
                             {255, 255, 255, 128}};
    for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
        for (Color c : colours) {
            Surface mine(f);
            Surface sdl(f);
            mine.paint_gradient();
            sdl.paint_gradient();
            // Odd sizes: the four-pixel steps and the rest of a row.
            const SDL_Rect r{3, 2, 29, 17};
            fill_pixels(mine.s, r, c);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl.s);
            SDL_SetRenderDrawBlendMode(renderer,
                                       c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, &r);
            SDL_RenderFlush(renderer);
            SDL_DestroyRenderer(renderer);
            const int worst = worst_difference(mine, sdl);
            EXPECT_LE(worst, 1) << SDL_GetPixelFormatName(f) << " alpha " << int(c.a);
            EXPECT_NE(mine.at(10, 10), Surface(f).at(0, 0));
        }
    }
}

TEST(PixelBlend, ShapesPartlyOrWhollyOffTheSurfaceTouchOnlyWhatIsOnIt) {
    Surface s(SDL_PIXELFORMAT_ARGB8888, 20, 10);
    fill_pixels(s.s, {-5, -5, 10, 10}, {255, 0, 0, 255});
    fill_pixels(s.s, {15, 5, 100, 100}, {0, 0, 255, 128});
    fill_pixels(s.s, {30, 30, 5, 5}, {0, 255, 0, 255});
    fill_pixels(s.s, {0, 0, 0, 0}, {0, 255, 0, 255});
    std::vector<std::uint8_t> mask(64 * 64, 255);
    blend_coverage(s.s, -60, -60, 64, 64, mask.data(), 64, {0, 255, 0, 255});
    blend_coverage(s.s, 18, 8, 64, 64, mask.data(), 64, {0, 255, 0, 255});
    EXPECT_EQ(s.at(0, 0), (Color{0, 255, 0, 255}));   // the mask's bottom right
    EXPECT_EQ(s.at(4, 4), (Color{255, 0, 0, 255}));   // the fill, not the mask
    EXPECT_EQ(s.at(5, 5), (Color{0, 0, 0, 0}));       // past both
    EXPECT_EQ(s.at(19, 9), (Color{0, 255, 0, 255}));  // the second mask
    EXPECT_EQ(s.at(16, 6).b, 128);
}

// Coverage scales the colour's alpha: a pixel 40% covered by a colour at
// alpha 200 is that colour at alpha 80; fully covered runs equal a fill.
TEST(PixelBlend, CoverageScalesTheColoursAlpha) {
    const Color c{30, 200, 90, 200};
    for (std::uint8_t cover : {std::uint8_t{0}, std::uint8_t{102}, std::uint8_t{255}}) {
        Surface masked(SDL_PIXELFORMAT_ARGB8888);
        Surface filled(SDL_PIXELFORMAT_ARGB8888);
        masked.paint_gradient();
        filled.paint_gradient();
        std::vector<std::uint8_t> mask(40 * 30, cover);
        blend_coverage(masked.s, 0, 0, 40, 30, mask.data(), 40, c);
        fill_pixels(filled.s, {0, 0, 40, 30},
                    {c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * cover / 255)});
        const int worst = worst_difference(masked, filled);
        EXPECT_LE(worst, 1) << "coverage " << int(cover);
    }
}

// A mask of runs (clear, whole and partial, short and longer than eight
// bytes, ending at a row's end), drawn whole and cut off by the surface's
// left edge, paints exactly what it paints one pixel at a time.
TEST(PixelBlend, CoverageRunsPaintAsSinglePixelsDo) {
    const int w = 52;
    const int h = 6;
    std::vector<std::uint8_t> mask(w * h);
    const int runs[] = {1, 9, 3, 17, 8, 2, 12};
    for (int y = 0; y < h; ++y) {
        int x = 0;
        for (int r = 0; x < w; ++r) {
            const int n = runs[(r + y) % 7];
            const std::uint8_t value = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : std::uint8_t(40 + r * 9);
            for (int k = 0; k < n && x < w; ++k, ++x) mask[y * w + x] = value;
        }
    }
    const Color c{200, 40, 120, 230};
    for (int at : {0, -11}) {
        Surface runs_drawn(SDL_PIXELFORMAT_ARGB8888);
        Surface pixel_drawn(SDL_PIXELFORMAT_ARGB8888);
        runs_drawn.paint_gradient();
        pixel_drawn.paint_gradient();
        blend_coverage(runs_drawn.s, at, 3, w, h, mask.data(), w, c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                blend_coverage(pixel_drawn.s, at + x, 3 + y, 1, 1, &mask[y * w + x], 1, c);
        }
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(runs_drawn.at(x, y), pixel_drawn.at(x, y))
                    << "at " << at << ": " << x << "," << y;
        }
    }
}

// Pictures with every kind of alpha, copied or blended pixel for pixel,
// match SDL's own blit in any place, clipped at either surface's edge.
TEST(PixelBlend, PicturesBlendAsSdlBlitsThem) {
    Surface picture(SDL_PIXELFORMAT_ARGB8888, 23, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 23; ++x) {
            // Rows of all-opaque, all-clear and mixed alpha.
            Uint8 a = y < 3 ? 255 : y < 5 ? 0 : static_cast<Uint8>(x * 11 + y * 7);
            picture.put(x, y, {Uint8(x * 10), Uint8(200 - y * 9), Uint8(x * y), a});
        }
    }
    SDL_SetSurfaceBlendMode(picture.s, SDL_BLENDMODE_BLEND);
    struct Case {
        SDL_Rect part;
        int x, y;
    };
    for (Case k : {Case{{0, 0, 23, 9}, 5, 4}, Case{{2, 1, 17, 7}, -3, 25},
                   Case{{0, 0, 23, 9}, 30, -2}, Case{{-4, -4, 40, 40}, 1, 1}}) {
        for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
            Surface mine(f);
            Surface sdl(f);
            mine.paint_gradient();
            sdl.paint_gradient();
            blit_argb(picture.s, k.part, mine.s, k.x, k.y, false);
            SDL_Rect part = k.part;
            SDL_Rect at{k.x, k.y, 0, 0};
            SDL_BlitSurface(picture.s, &part, sdl.s, &at);
            const int worst = worst_difference(mine, sdl);
            EXPECT_LE(worst, 2) << SDL_GetPixelFormatName(f) << " at " << k.x << "," << k.y;
        }
    }
    Surface copied(SDL_PIXELFORMAT_RGB888);
    blit_argb(picture.s, {0, 0, 23, 9}, copied.s, 10, 10, true);
    EXPECT_EQ(copied.at(12, 17), (Color{20, 200 - 7 * 9, 14, 255}));  // alpha ignored
    EXPECT_TRUE(takes_argb(copied.s));
    EXPECT_FALSE(takes_argb(Surface(SDL_PIXELFORMAT_ABGR8888).s));
}

// A picture fading in: its alpha and SDL's surface alpha give the same blend,
// for opaque pictures and for pictures with alpha of their own.
TEST(PixelBlend, AFadingPictureBlendsAsSdlWithItsSurfaceAlpha) {
    Surface picture(SDL_PIXELFORMAT_ARGB8888, 23, 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 23; ++x) {
            Uint8 a = y < 4 ? 255 : static_cast<Uint8>(x * 11 + y * 7);
            picture.put(x, y, {Uint8(x * 10), Uint8(200 - y * 9), Uint8(x * y), a});
        }
    }
    SDL_SetSurfaceBlendMode(picture.s, SDL_BLENDMODE_BLEND);
    for (Uint8 fade : {Uint8{0}, Uint8{1}, Uint8{96}, Uint8{200}, Uint8{254}}) {
        for (bool opaque_rows : {true, false}) {
            SDL_Rect part{0, opaque_rows ? 0 : 4, 23, opaque_rows ? 4 : 5};
            Surface mine(SDL_PIXELFORMAT_ARGB8888);
            Surface sdl(SDL_PIXELFORMAT_ARGB8888);
            mine.paint_gradient();
            sdl.paint_gradient();
            blit_argb(picture.s, part, mine.s, 6, 5, opaque_rows, fade);
            SDL_SetSurfaceAlphaMod(picture.s, fade);
            SDL_Rect at{6, 5, 0, 0};
            SDL_BlitSurface(picture.s, &part, sdl.s, &at);
            SDL_SetSurfaceAlphaMod(picture.s, 255);
            EXPECT_LE(worst_difference(mine, sdl), 2)
                << "fade " << int{fade} << (opaque_rows ? " opaque" : " with alpha");
        }
    }
}

}  // namespace
}  // namespace pr::sdl
