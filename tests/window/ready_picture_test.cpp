/*
 * Checks that the image cache draws a picture from its ready copy when that copy fits the PNG, and
 * from the PNG otherwise. The fixture gives the two files different colours, so the colour that
 * comes back tells which one was read. Tests change the files on disk and then load them through a
 * new cache, or read the copy back directly. A ready copy is written with the bytes of its PNG, so
 * the PNG has to be saved first.
 */
#include "platform/backend/sdl/ready_picture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/backend/sdl/image_cache.hpp"

namespace pr::sdl {
namespace {

namespace fs = std::filesystem;

constexpr Uint32 kRed = 0xffdc1e28;   // the PNG's pixels
constexpr Uint32 kBlue = 0xff283ce6;  // the ready copy's, to tell them apart

// The default 5 by 3 is the size drawn() expects. The colour goes in unconverted because the
// surface is ARGB8888 too. The caller frees the surface.
SDL_Surface* plain(Uint32 argb, int w = 5, int h = 3) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return s;
}

// Returns the raw word, so it can be compared with the colour constants only if the surface holds
// ARGB8888 pixels.
Uint32 first_pixel(SDL_Surface* s) {
    return *static_cast<const Uint32*>(s->pixels);
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    // Truncating leaves no tail of a longer old file, and the temporary stream closes at the end
    // of the statement, so the bytes are written out before the next read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Stores the lowest byte first: 4096, or 0x1000, becomes 00 10 00 00. The string must already
// reach at least four bytes past the offset.
void set_word(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

// A folder with one red PNG and, beside it, a blue ready copy made for it.
class ReadyPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("playroom-ready-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "images");
        SDL_Surface* red = plain(kRed);
        ASSERT_EQ(IMG_SavePNG(red, png().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(red);
        SDL_Surface* blue = plain(kBlue);
        std::string why;
        ASSERT_TRUE(write_ready_picture(ready(), read_bytes(png()), blue, why)) << why;
        SDL_FreeSurface(blue);
        target_ = plain(0, 8, 8);
        // The software renderer draws into target_, so these tests need no window or display.
        renderer_ = SDL_CreateSoftwareRenderer(target_);
    }
    void TearDown() override {
        // The renderer draws into target_, so it goes before the surface does.
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        std::error_code ec;
        // With an error code, a failed removal does not throw out of the teardown.
        fs::remove_all(root_, ec);
    }
    fs::path png() const { return root_ / "images/pic.png"; }
    fs::path ready() const { return ready_path(png()); }

    // The first pixel the window's image cache draws the picture with.
    Uint32 drawn() {
        // A new cache for each call, so that nothing loaded earlier can stand in for the files now
        // on disk.
        ImageCache cache(renderer_, root_, true);
        Image& img = cache.image("images/pic.png");
        SDL_Surface* px = cache.pixels(img);
        // Falling back to the PNG must be silent too: the damaged copies also pass through this
        // check.
        EXPECT_EQ(cache.first_problem(), "");
        EXPECT_EQ(img.width, 5);
        EXPECT_EQ(img.height, 3);
        EXPECT_TRUE(img.opaque);
        return px != nullptr ? first_pixel(px) : 0;
    }

    fs::path root_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(ReadyPicture, IsDrawnInPlaceOfItsPng) {
    EXPECT_EQ(ready().filename(), "pic.argb");
    EXPECT_EQ(drawn(), kBlue);
}

// Made as the pack builder makes it, a ready copy is drawn exactly as its
// PNG: the same pixels, blend mode and opacity, with and without alpha.
TEST_F(ReadyPicture, DrawsAsItsPngWould) {
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
            0, 7, 5, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        auto* bytes = static_cast<Uint8*>(s->pixels);
        // The bytes step by 37 and wrap at 256, starting 11, 48, 85, 122. Neighbouring pixels
        // therefore differ, and in the RGBA round the first alpha is 122, so the picture is not
        // opaque.
        for (int i = 0; i < s->pitch * s->h; ++i) bytes[i] = static_cast<Uint8>(i * 37 + 11);
        ASSERT_EQ(IMG_SavePNG(s, png().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        // Without the copy, the first cache has only the PNG to draw from, which gives the
        // reference pixels.
        fs::remove(ready());
        ImageCache plain_cache(renderer_, root_, true);
        Image& from_png = plain_cache.image("images/pic.png");
        SDL_Surface* want = plain_cache.pixels(from_png);
        ASSERT_NE(want, nullptr);

        SDL_Surface* decoded = IMG_Load(png().c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        std::string why;
        ASSERT_TRUE(write_ready_picture(ready(), read_bytes(png()), argb, why)) << why;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(decoded);
        // A second cache has to load the picture again, now with the ready copy in place; the
        // first one already holds the PNG's pixels.
        ImageCache ready_cache(renderer_, root_, true);
        Image& from_copy = ready_cache.image("images/pic.png");
        SDL_Surface* got = ready_cache.pixels(from_copy);
        ASSERT_NE(got, nullptr);

        EXPECT_EQ(from_copy.opaque, from_png.opaque);
        // Agreement alone could mean both are wrong, so the flag is also checked against the
        // format the PNG was made from.
        EXPECT_EQ(from_copy.opaque, !alpha);
        SDL_BlendMode a = SDL_BLENDMODE_MOD;
        SDL_BlendMode b = SDL_BLENDMODE_MOD;
        SDL_GetSurfaceBlendMode(want, &a);
        SDL_GetSurfaceBlendMode(got, &b);
        EXPECT_EQ(b, a);
        ASSERT_EQ(got->w * got->h, want->w * want->h);
        EXPECT_EQ(
            std::memcmp(got->pixels, want->pixels, static_cast<std::size_t>(got->pitch) * got->h),
            0);
    }
}

TEST_F(ReadyPicture, KeepsWhetherThePictureIsOpaque) {
    const std::string bytes = read_bytes(png());
    // The second colour is kBlue with alpha 0x80 instead of 0xff, so only the opacity differs
    // between the rounds.
    for (Uint32 colour : {kBlue, Uint32{0x80283ce6}}) {
        SDL_Surface* s = plain(colour);
        std::string why;
        ASSERT_TRUE(write_ready_picture(ready(), bytes, s, why)) << why;
        SDL_FreeSurface(s);
        // Starts false in each round, so the opaque picture passes only if the reader sets it.
        bool opaque = false;
        SDL_Surface* back = read_ready_picture(ready(), bytes, opaque, why);
        ASSERT_NE(back, nullptr) << why;
        EXPECT_EQ(first_pixel(back), colour);
        EXPECT_EQ(opaque, colour >> 24 == 0xff);
        SDL_FreeSurface(back);
    }
}

// Whatever is wrong with the ready copy, the PNG is drawn, whole and right.
TEST_F(ReadyPicture, DamagedOrForeignCopyFallsBackToThePng) {
    const std::string good = read_bytes(ready());
    // The cases write at fixed offsets in the header: the version at 4, the size at 20 and 24, the
    // flags at 28. If the layout moves, these must move with it, or a case will damage something
    // other than what it names.
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"a byte more", [](std::string& b) { b.push_back('\0'); }},
        {"only a header", [](std::string& b) { b.resize(32); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"a pixel changed", [](std::string& b) { b[b.size() - 2] ^= 0x01; }},
        {"the flags changed", [](std::string& b) { b[28] ^= 0x01; }},
        {"wider than it is", [](std::string& b) { set_word(b, 20, 6); }},
        {"claims 4096x4096", [](std::string& b) { set_word(b, 20, 4096), set_word(b, 24, 4096); }},
        {"claims 0 wide", [](std::string& b) { set_word(b, 20, 0); }},
        {"another version", [](std::string& b) { set_word(b, 4, 2); }},
        {"not a ready copy", [](std::string& b) { b = "\x89PNG\r\n\x1a\n not one"; }},
        {"made for another PNG", [](std::string& b) { b[16] ^= 0x01; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy of the good bytes, so the faults do not add up.
        std::string bytes = good;
        c.damage(bytes);
        write_bytes(ready(), bytes);
        // Red is the PNG's colour. drawn() also expects 5 by 3, so a false size in the header must
        // not reach the image either.
        EXPECT_EQ(drawn(), kRed);
    }
}

// SetUp's blue copy stays in place while the PNG under it changes. Green is neither the copy's
// colour nor the old PNG's, so it can only come from the new file.
TEST_F(ReadyPicture, CopyOfAnOlderPngIsNotUsed) {
    SDL_Surface* green = plain(0xff1ec828);
    ASSERT_EQ(IMG_SavePNG(green, png().c_str()), 0);
    SDL_FreeSurface(green);
    EXPECT_EQ(drawn(), 0xff1ec828);
    // With no copy at all the result must be the same.
    fs::remove(ready());
    EXPECT_EQ(drawn(), 0xff1ec828);
}

}  // namespace
}  // namespace pr::sdl
