#include "platform/backend/sdl/draw_renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/backend/sdl/font_set.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"

namespace pr::sdl {
namespace {

namespace fs = std::filesystem;

constexpr Color kClear{10, 20, 30, 255};
constexpr Color kRed{220, 30, 40, 255};
constexpr Color kGreen{30, 200, 60, 255};
constexpr Color kBlue{40, 60, 230, 255};
constexpr Color kYellow{250, 220, 20, 255};

constexpr int kLargeImages = 6;
constexpr int kLargeSide = 1200;  // 5.5 MiB held

// An asset folder of our own: the pack's fonts and a few images whose
// every pixel is known.
class AssetFolder {
  public:
    AssetFolder() {
        root_ = fs::temp_directory_path() / ("playroom-draw-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "images");
        fs::create_directories(root_ / "fonts");
        for (const char* f : {"ComicNeue-Bold.otf", "ComicNeue-Regular.otf"}) {
            fs::copy_file(fs::path(PLAYROOM_PACK_DIR) / "fonts" / f, root_ / "fonts" / f,
                          fs::copy_options::overwrite_existing);
        }
        // 2x2 cells of 8x8 pixels: red, green / blue, yellow.
        write("images/quad.png", 16, 16, [](int x, int y) {
            if (y < 8) return x < 8 ? kRed : kGreen;
            return x < 8 ? kBlue : kYellow;
        });
        // Large plain images, a few of which fill the budget for held ones.
        for (int i = 0; i < kLargeImages; ++i) {
            write("images/large" + std::to_string(i) + ".png", kLargeSide, kLargeSide,
                  [i](int, int) {
                      return Color{static_cast<std::uint8_t>(i * 40), 100, 200, 255};
                  });
        }
        // White, transparent on its left half.
        write("images/half.png", 16, 16, [](int x, int) {
            return x < 8 ? Color{255, 255, 255, 0} : Color{255, 255, 255, 255};
        });
    }
    ~AssetFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

  private:
    template <class F>
    void write(const std::string& name, int w, int h, F&& pixel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color c = pixel(x, y);
                auto* row = static_cast<Uint32*>(
                    static_cast<void*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
                row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            }
        }
        IMG_SavePNG(s, (root_ / name).string().c_str());
        SDL_FreeSurface(s);
    }
    fs::path root_;
};

Color pixel_of(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint32*>(
        static_cast<const void*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch));
    Color c;
    SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

class DrawRendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        TTF_Init();
        assets_ = new AssetFolder();
    }
    static void TearDownTestSuite() {
        delete assets_;
        TTF_Quit();
    }

    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        draw_ = std::make_unique<DrawRenderer>(renderer_, assets_->root(), surface_);
        list_.width = 200;
        list_.height = 200;
        list_.clear = kClear;
    }
    void TearDown() override {
        draw_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    void render() {
        draw_->draw(list_);
        SDL_RenderFlush(renderer_);
    }
    Color at(int x, int y) const { return pixel_of(surface_, x, y); }
    // The largest difference in any colour channel between the frame drawn
    // and another 200x200 image.
    int worst_difference(const SDL_Surface* other) const {
        int worst = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                Color c = pixel_of(other, x, y);
                Color mine = at(x, y);
                worst = std::max({worst, std::abs(c.r - mine.r), std::abs(c.g - mine.g),
                                  std::abs(c.b - mine.b)});
            }
        }
        return worst;
    }
    // The worst difference from `list` drawn by a renderer of its own, one
    // that has warmed nothing.
    int difference_from_cold(const DrawList& list) const {
        SDL_Surface* cold =
            SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(cold);
        {
            DrawRenderer draw(r, assets_->root(), cold);
            draw.draw(list);
            SDL_RenderFlush(r);
        }
        const int worst = worst_difference(cold);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(cold);
        return worst;
    }
    // The box around every pixel that is not the clear colour.
    Rect ink() const {
        int x0 = 200, y0 = 200, x1 = -1, y1 = -1;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (at(x, y) == kClear) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return {};
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
    }
    static bool near(Color a, Color b, int tolerance = 2) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    static AssetFolder* assets_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawRenderer> draw_;
    DrawList list_;
};

AssetFolder* DrawRendererTest::assets_ = nullptr;

TEST_F(DrawRendererTest, RoundedBoxIsFilledInsideClearInItsCornersAndSoftAtItsEdge) {
    list_.box({20, 20, 160, 100}, kRed, 30);
    render();
    EXPECT_EQ(at(100, 70), kRed);
    EXPECT_EQ(at(22, 70), kRed);    // a straight edge is filled right up to it
    EXPECT_EQ(at(21, 21), kClear);  // the corner is cut away
    // Where the curve crosses a pixel, that pixel is a mix of both colours.
    bool mixed = false;
    for (int x = 20; x < 50 && !mixed; ++x) {
        Color c = at(x, 29);
        mixed = c != kRed && c != kClear;
    }
    EXPECT_TRUE(mixed);
}

TEST_F(DrawRendererTest, TranslucentShapesBlendWithWhatIsBelow) {
    list_.box({0, 0, 200, 200}, {255, 255, 255, 255});
    list_.box({20, 20, 60, 60}, {0, 0, 0, 128});       // square corners
    list_.box({120, 20, 60, 60}, {0, 0, 0, 128}, 10);  // rounded corners
    render();
    EXPECT_TRUE(near(at(50, 50), {127, 127, 127, 255}, 3));
    EXPECT_TRUE(near(at(150, 50), {127, 127, 127, 255}, 3));
}

TEST_F(DrawRendererTest, FrameOutlinesWithItsThicknessAndLeavesTheMiddle) {
    list_.frame({20, 20, 160, 160}, kGreen, 10, 20);
    render();
    EXPECT_EQ(at(100, 100), kClear);
    EXPECT_EQ(at(25, 100), kGreen);  // inside the 10-pixel band
    EXPECT_EQ(at(174, 100), kGreen);
    EXPECT_EQ(at(35, 100), kClear);  // past it
    EXPECT_EQ(at(21, 21), kClear);   // rounded outside corner
}

TEST_F(DrawRendererTest, SpriteDrawsTheWholeImageOrOneCellTinted) {
    list_.sprite({0, 0, 100, 100}, Sprite{"images/quad.png"});
    list_.sprite({100, 100, 100, 100}, Sprite{"images/quad.png", 2, 2, 2});  // blue cell
    list_.sprite({100, 0, 100, 100}, Sprite{"images/quad.png", 2, 2, 1}, {128, 128, 128, 255});
    render();
    EXPECT_TRUE(near(at(10, 10), kRed));
    EXPECT_TRUE(near(at(90, 10), kGreen));
    EXPECT_TRUE(near(at(10, 90), kBlue));
    EXPECT_TRUE(near(at(90, 90), kYellow));
    // The cell fills the whole rectangle, neighbours do not show at its edges.
    EXPECT_TRUE(near(at(105, 105), kBlue, 12));
    EXPECT_TRUE(near(at(195, 195), kBlue, 12));
    EXPECT_TRUE(near(at(150, 150), kBlue));
    EXPECT_TRUE(near(at(150, 50), {15, 100, 30, 255}, 3));  // green at half brightness
}

// A large scaled image mostly off the screen is cached as the part that
// shows, cut from the whole copy: the same pixels as the whole copy drawn
// where all of it shows.
TEST_F(DrawRendererTest, ImageMostlyOffTheScreenShowsAsTheWholeCopyWould) {
    list_.sprite({-450, -450, 1100, 1100}, Sprite{"images/quad.png"});
    render();
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1100, 1100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(big);
    {
        DrawList whole = list_;
        whole.width = 1100;
        whole.height = 1100;
        whole.commands[0].rect = {0, 0, 1100, 1100};
        DrawRenderer draw(r, assets_->root(), big);
        draw.draw(whole);
        SDL_RenderFlush(r);
    }
    int differ = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) differ += pixel_of(big, 450 + x, 450 + y) == at(x, y) ? 0 : 1;
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(big);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(at(10, 10), at(190, 190));  // the test sees a change of colour
}

TEST_F(DrawRendererTest, TransparentPartsOfAnImageShowWhatIsBelow) {
    list_.sprite({0, 0, 200, 200}, Sprite{"images/half.png"});
    render();
    EXPECT_EQ(at(20, 100), kClear);
    EXPECT_EQ(at(180, 100), (Color{255, 255, 255, 255}));
}

TEST_F(DrawRendererTest, MissingImageDrawsNothingAndIsReportedOnce) {
    list_.sprite({0, 0, 200, 200}, Sprite{"images/none.png"});
    list_.sprite({0, 0, 200, 200}, Sprite{"images/quad.png", 2, 2, 9});  // no such cell
    ::testing::internal::CaptureStderr();
    render();
    render();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ink().width, 0);
    std::size_t first = err.find("'images/none.png'");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(first, err.rfind("'images/none.png'")) << err;
    EXPECT_NE(err.find("no cell 9"), std::string::npos) << err;
}

TEST_F(DrawRendererTest, ImagesAreLoadedOnceAndEvictedWhenUnused) {
    list_.sprite({0, 0, 16, 16}, Sprite{"images/quad.png"});  // from its pixels
    list_.sprite({50, 0, 50, 50}, Sprite{"images/quad.png", 2, 2, 3});
    render();
    EXPECT_EQ(draw_->images_loaded(), 1u);
    list_.commands.clear();
    for (std::uint64_t i = 0; i <= DrawRenderer::kKeepUnusedFrames; ++i) render();
    EXPECT_EQ(draw_->images_loaded(), 0u);
}

// Pictures drawn only as thumbnails, more than the budget holds decoded,
// do not keep their decoded pixels beside their copies; one drawn again at
// another size, or at its own, is decoded again and draws as a renderer
// that never let it go would.
TEST_F(DrawRendererTest, APictureLetGoForItsCopiesComesBackWhenNeededAgain) {
    constexpr int kThumbnails = 5;
    static_assert(kThumbnails * std::size_t{kLargeSide} * kLargeSide * 4 >
                  DrawRenderer::kImageBytes);
    for (int i = 0; i < kThumbnails; ++i) {
        list_.sprite({i * 40.0f, 0, 40, 40}, Sprite{"images/large" + std::to_string(i) + ".png"});
    }
    render();
    EXPECT_EQ(draw_->images_loaded(), 0u);
    EXPECT_EQ(difference_from_cold(list_), 0);
    render();  // from the copies alone
    EXPECT_EQ(draw_->images_loaded(), 0u);
    EXPECT_EQ(difference_from_cold(list_), 0);
    const DrawList thumbnails = list_;
    for (Rect r : {Rect{10, 60, 150, 130}, Rect{0, 60, kLargeSide, kLargeSide}}) {
        list_ = thumbnails;
        list_.sprite(r, Sprite{"images/large2.png"});
        render();
        EXPECT_EQ(difference_from_cold(list_), 0) << r.width;
        EXPECT_EQ(at(100, 150), (Color{80, 100, 200, 255})) << r.width;
    }
}

// On a turn, thumbnails whose pictures were let go stand in stretched from
// their copies at the old size, not decoded again in the turn's frame; their
// new copies are made aside, and the pictures stay let go.
TEST_F(DrawRendererTest, ATurnStretchesTheOldCopiesOfPicturesLetGo) {
    auto lay_out = [&](int w, int h, float side) {
        list_ = DrawList{};
        list_.width = w;
        list_.height = h;
        list_.clear = kClear;
        for (int i = 0; i < 5; ++i) {
            list_.sprite({i * (side + 2), 0, side, side},
                         Sprite{"images/large" + std::to_string(i) + ".png"});
        }
    };
    lay_out(200, 200, 36);
    render();
    render();
    ASSERT_EQ(draw_->images_loaded(), 0u);
    const std::size_t decoded = draw_->images_decoded_in_frames();
    lay_out(200, 150, 28);
    render();
    EXPECT_EQ(draw_->images_decoded_in_frames(), decoded);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(at(i * 30 + 14, 14), (Color{static_cast<std::uint8_t>(i * 40), 100, 200, 255}))
            << i;
    }
    for (int frame = 0; frame < 40; ++frame) {
        render();
        if (frame < 30) SDL_Delay(1);
    }
    EXPECT_EQ(draw_->images_decoded_in_frames(), decoded);
    EXPECT_EQ(draw_->images_loaded(), 0u);
    // Below the new shape, a fresh target shows the clear colour.
    const SDL_Rect beyond{0, 150, 200, 50};
    SDL_FillRect(surface_, &beyond,
                 SDL_MapRGBA(surface_->format, kClear.r, kClear.g, kClear.b, kClear.a));
    EXPECT_EQ(difference_from_cold(list_), 0);
}

// However quickly a player moves through the images, those held stay
// within their budget; none drawn in the frame just drawn is evicted.
// (Drawn at their own size: their decoded pixels are what is drawn.)
TEST_F(DrawRendererTest, ImagesHeldStayWithinTheirBudgetEvictingTheLeastRecentlyDrawn) {
    static_assert(kLargeImages * std::size_t{kLargeSide} * kLargeSide * 4 >
                  DrawRenderer::kImageBytes);
    const std::size_t most = DrawRenderer::kImageBytes / (std::size_t{kLargeSide} * kLargeSide * 4);
    auto show = [&](std::initializer_list<int> images) {
        list_.commands.clear();
        for (int i : images) {
            list_.sprite({0, 0, kLargeSide, kLargeSide},
                         Sprite{"images/large" + std::to_string(i) + ".png"});
        }
        render();
    };
    for (int i = 0; i < kLargeImages; ++i) {
        show({i});
        EXPECT_LE(draw_->images_loaded(), most);
    }
    show({0, 1, 2, 3, 4, 5});  // all needed at once: all held for this frame
    EXPECT_EQ(draw_->images_loaded(), std::size_t{kLargeImages});
    show({5});
    EXPECT_LE(draw_->images_loaded(), most);
    show({4});  // whether still held or loaded again, drawn as before
    EXPECT_EQ(at(100, 100), (Color{160, 100, 200, 255}));
}

// A frame to come is decoded and scaled beside the frames drawn, held while
// it is to come, and then drawn as it would have been without.
TEST_F(DrawRendererTest, AFrameWarmedAheadIsHeldAndDrawsAsADrawnOneWould) {
    DrawList next = list_;
    next.sprite({0, 0, 200, 200}, Sprite{"images/quad.png"});
    next.commands.back().cover = true;
    next.sprite({20, 20, 60, 60}, Sprite{"images/half.png"});
    list_.box({0, 0, 200, 200}, kRed);
    const DrawList nothing_to_come{};
    // Until what is under way (on a thread of its own) is taken.
    for (int frame = 0; frame < 60 || draw_->images_loaded() < 2; ++frame) {
        ASSERT_LT(frame, 6000) << "never taken";
        draw_->warm(next);
        render();
        ASSERT_EQ(at(100, 100), kRed);  // what is drawn stays as it is
        if (frame >= 60) SDL_Delay(1);
    }
    draw_->warm(nothing_to_come);
    list_ = next;
    render();
    EXPECT_EQ(difference_from_cold(next), 0);
    EXPECT_NE(at(10, 10), at(190, 190));
}

// A turn (the screen changes shape): the first frame shows every picture
// stretched to its new place, not a blank, while the copies at the new
// sizes are made aside; once they are taken, frames are drawn exactly as a
// renderer that never saw the old shape draws them, the screen under an
// overlay included.
TEST_F(DrawRendererTest, ATurnShowsThePicturesStretchedThenSettlesAsDrawnCold) {
    auto lay_out = [&](int w, int h) {
        list_ = DrawList{};
        list_.width = w;
        list_.height = h;
        list_.clear = kClear;
        list_.sprite({0, 0, static_cast<float>(w), static_cast<float>(h)},
                     Sprite{"images/quad.png"});
        list_.sprite({10, 10, w * 0.4f, h * 0.3f}, Sprite{"images/half.png"});
        list_.box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, 96});
        list_.sprite({w * 0.5f, h * 0.5f, w * 0.3f, h * 0.2f}, Sprite{"images/quad.png"});
    };
    lay_out(200, 120);
    render();
    render();
    lay_out(120, 200);
    render();
    const Color turned[] = {at(30, 150), at(90, 150), at(30, 40), at(90, 40)};
    for (const Color& c : turned) EXPECT_NE(c, kClear);
    for (int frame = 0; frame < 40; ++frame) {
        render();
        if (frame < 30) SDL_Delay(1);
    }
    const SDL_Rect beyond{120, 0, 80, 200};  // what the old shape left there
    SDL_FillRect(surface_, &beyond, 0);
    EXPECT_EQ(difference_from_cold(list_), 0);
    const Color settled[] = {at(30, 150), at(90, 150), at(30, 40), at(90, 40)};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(turned[i], settled[i])) << i;
}

// Told more of the frame to come while its first part is still being made
// (the scene built aside after its backdrop), the renderer gets the rest
// ready once that is done, its texts too, without drawing anything.
TEST_F(DrawRendererTest, AFrameToldInTwoStepsIsWarmedWholeWithItsTexts) {
    DrawList head = list_;
    head.sprite({0, 0, 200, 200}, Sprite{"images/quad.png"});
    head.commands.back().cover = true;
    DrawList next = head;
    next.sprite({20, 20, 60, 60}, Sprite{"images/half.png"});
    next.text({20, 120, 160, 60}, "Hi", 30, {255, 255, 255, 255});
    list_.box({0, 0, 200, 200}, kRed);
    render();
    const std::size_t texts = draw_->text_entries();
    draw_->warm(head);
    for (int frame = 0; draw_->images_loaded() < 2; ++frame) {
        ASSERT_LT(frame, 6000) << "never taken";
        draw_->warm(next);
        render();
        ASSERT_EQ(at(100, 100), kRed);
        SDL_Delay(1);
    }
    EXPECT_EQ(draw_->text_entries(), texts + 1);
    draw_->warm(DrawList{});
    list_ = next;
    render();
    EXPECT_EQ(draw_->text_entries(), texts + 1);
    EXPECT_EQ(difference_from_cold(next), 0);
}

// Warming never evicts what the frame just drawn shows: the frame to come
// goes past the budget beside it, as the current one may, when it alone
// fits, and once it shows the cache is back within the budget.
TEST_F(DrawRendererTest, AFrameWarmedAheadMayGoPastTheBudgetBesideTheCurrentOne) {
    const std::size_t most = DrawRenderer::kImageBytes / (std::size_t{kLargeSide} * kLargeSide * 4);
    ASSERT_LT(most, std::size_t{kLargeImages});
    for (std::size_t i = 0; i < most; ++i) {
        list_.sprite({0, 0, kLargeSide, kLargeSide},
                     Sprite{"images/large" + std::to_string(i) + ".png"});
    }
    DrawList next = list_;
    next.commands.clear();
    next.sprite({0, 0, kLargeSide, kLargeSide}, Sprite{"images/large5.png"});
    render();
    draw_->warm(next);
    draw_->warm(DrawList{});  // waits for it and takes it
    EXPECT_EQ(draw_->images_loaded(), most + 1);
    list_ = next;
    render();
    EXPECT_EQ(at(100, 100), (Color{200, 100, 200, 255}));
    render();
    EXPECT_LE(draw_->images_loaded(), most);
}

TEST_F(DrawRendererTest, TextStaysInItsRectangleAligned) {
    struct Case {
        ui::Align align;
        const char* text;
        float size;
    };
    const Case cases[] = {
        {ui::Align::left, "Hi", 30},
        {ui::Align::center, "Hi", 30},
        {ui::Align::right, "Hi", 30},
        {ui::Align::center, "A much longer sentence that cannot fit on one line", 30},
        {ui::Align::center, "Enormous", 400},
        {ui::Align::left, "Two\nlines", 30},
    };
    const Rect box{20, 40, 160, 120};
    for (const auto& c : cases) {
        list_.commands.clear();
        list_.text(box, c.text, c.size, {255, 255, 255, 255}, c.align);
        render();
        Rect r = ink();
        SCOPED_TRACE(c.text);
        ASSERT_GT(r.width, 0);
        EXPECT_GE(r.x, box.x);
        EXPECT_GE(r.y, box.y);
        EXPECT_LE(r.x + r.width, box.x + box.width);
        EXPECT_LE(r.y + r.height, box.y + box.height);
        float left = r.x - box.x;
        float right = box.x + box.width - (r.x + r.width);
        if (c.align == ui::Align::left) {
            EXPECT_LT(left, 6);
        } else if (c.align == ui::Align::right) {
            EXPECT_LT(right, 6);
        } else {
            EXPECT_NEAR(left, right, 4);
        }
    }
}

TEST_F(DrawRendererTest, TextLayoutWrapsAtSpacesAndShrinksOnlyWhenItMust) {
    FontSet fonts(assets_->root());
    TextLayout one = layout_text(fonts, true, "Play", 300, 100, 40);
    EXPECT_EQ(one.px, 40);
    EXPECT_EQ(one.lines, std::vector<std::string>{"Play"});

    TextLayout wrapped = layout_text(fonts, true, "one two three four five six", 120, 400, 30);
    EXPECT_EQ(wrapped.px, 30);
    EXPECT_GT(wrapped.lines.size(), 1u);
    for (const auto& line : wrapped.lines) EXPECT_LE(fonts.width(true, 30, line), 120) << line;

    TextLayout shrunk = layout_text(fonts, false, "one two three four five six", 120, 40, 30);
    EXPECT_LT(shrunk.px, 30);
    EXPECT_LE(shrunk.height, 40);

    TextLayout tiny = layout_text(fonts, true, "Unbreakableword", 5, 5, 30);
    EXPECT_EQ(tiny.px, kMinTextPx);  // drawn small rather than not at all

    EXPECT_TRUE(layout_text(fonts, true, "x", 0, 10, 10).lines.empty());
    EXPECT_TRUE(layout_text(fonts, true, "x", 10, 10, std::nanf("")).lines.empty());
}

TEST_F(DrawRendererTest, TextCacheStaysBounded) {
    for (std::size_t i = 0; i < DrawRenderer::kTextCacheEntries + 40; ++i) {
        list_.commands.clear();
        list_.text({0, 0, 200, 50}, "line " + std::to_string(i), 20, {255, 255, 255, 255});
        render();
    }
    EXPECT_LE(draw_->text_entries(), DrawRenderer::kTextCacheEntries);
    EXPECT_GT(draw_->text_entries(), 0u);
}

TEST_F(DrawRendererTest, NonsenseCommandsDrawNothingOrSomethingButNeverCrash) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    list_.box({nan, 0, 10, 10}, kRed, 5);
    list_.box({0, 0, inf, 10}, kRed);
    list_.box({50, 50, -20, 30}, kRed, 4);
    list_.frame({10, 10, 100, 100}, kGreen, 1e9f, 1e9f);
    list_.frame({10, 10, 100, 100}, kGreen, nan, 5);
    list_.frame({10, 10, 100, 100}, kGreen, -3, -5);
    list_.sprite({0, 0, 100, 100}, Sprite{"images/quad.png", 0, 0, 0});
    list_.sprite({0, 0, 100, 100}, Sprite{"../../../etc/passwd"});
    list_.sprite({-1e9f, -1e9f, 2e9f, 2e9f}, Sprite{"images/half.png"});  // too big to scale once
    list_.box({-1e9f, -1e9f, 2e9f, 2e9f}, kRed, 1e9f);
    list_.text({0, 0, 100, 100}, std::string(5000, 'W'), 1e6f, kBlue);
    list_.text({0, 0, 100, 100}, "\xff\xfe broken \xc3 utf-8", 20, kBlue);
    list_.text({0, 0, 100, 100}, "\n\n\n", 20, kBlue);
    ::testing::internal::CaptureStderr();
    render();
    render();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(at(199, 199), kRed);  // the one sensible box: the huge one
}

// Boxes, frames and their corners are written directly into the target's
// pixels when the renderer can say which surface it draws on; through SDL
// alone the frame must look the same.
TEST_F(DrawRendererTest, DirectWritesIntoThePixelsLookAsSdlDrawsThem) {
    list_.sprite({0, 0, 200, 200}, Sprite{"images/quad.png"});
    list_.box({10, 10, 120, 90}, {255, 253, 247, 240}, 24);
    list_.box({60, 40, 130, 130}, {0, 0, 0, 128}, 7.5f);
    list_.frame({20, 110, 170, 80}, {255, 190, 60, 255}, 6, 20);
    list_.frame({5, 5, 190, 190}, {255, 255, 255, 200}, 0.5f, 3);
    list_.box({-20, 150, 60, 60}, kGreen, 30);
    list_.sprite({100, 100, 50, 50}, Sprite{"images/half.png"});
    list_.sprite({150, 20, 16, 16}, Sprite{"images/half.png"});          // its own size
    list_.sprite({-7, 60, 33, 21}, Sprite{"images/quad.png", 2, 2, 1});  // one cell, off the edge
    list_.sprite({150, 40, 40, 40}, Sprite{"images/half.png"}, {255, 120, 0, 200});  // tinted
    list_.box({0, 0, 200, 200}, {20, 20, 50, 150});
    list_.box({90, 90, 40, 40}, kBlue, 12);
    render();

    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl_only = SDL_CreateSoftwareRenderer(other);
    {
        DrawRenderer through_sdl(sdl_only, assets_->root());
        through_sdl.draw(list_);
        SDL_RenderFlush(sdl_only);
    }
    const int worst = worst_difference(other);
    SDL_DestroyRenderer(sdl_only);
    SDL_FreeSurface(other);
    EXPECT_LE(worst, 2);
    EXPECT_TRUE(near(at(110, 110), kBlue, 0));
}

// The still screen under a popup's dimming is copied back from the frame
// before; any change below it shows at once, and its images stay loaded
// however long the popup is up.
TEST_F(DrawRendererTest, ScreenUnderAnOverlayIsCachedUntilSomethingBelowItChanges) {
    list_.box({10, 10, 100, 100}, kRed, 20);
    list_.sprite({120, 120, 16, 16}, Sprite{"images/quad.png"});  // from its pixels
    list_.box({0, 0, 200, 200}, {20, 20, 50, 150});
    list_.box({50, 50, 100, 60}, kYellow, 10);
    for (std::uint64_t i = 0; i <= DrawRenderer::kKeepUnusedFrames + 1; ++i) render();
    EXPECT_EQ(difference_from_cold(list_), 0);
    EXPECT_EQ(draw_->images_loaded(), 1u);

    list_.commands[0].color = kGreen;  // under the overlay
    render();
    EXPECT_EQ(difference_from_cold(list_), 0);
    list_.commands[3].color = kBlue;  // over it
    render();
    EXPECT_EQ(difference_from_cold(list_), 0);
    list_.commands.erase(list_.commands.begin() + 2);  // the popup closes
    render();
    EXPECT_EQ(difference_from_cold(list_), 0);
    EXPECT_EQ(at(60, 20), kGreen);
}

// Whatever SDL draws (text, tinted images) and what is written directly
// into the pixels land in the list's order: an image over a text hides it.
// A window's software renderer queues SDL's drawing until it is flushed;
// SDL's offscreen video driver gives such a window without a display.
// Opens a window (of the offscreen driver): its own suite, so that the
// sanitizer run can tell it from the tests that open none.
class OffscreenWindowDrawing : public DrawRendererTest {};

TEST_F(OffscreenWindowDrawing, DirectWritesKeepTheOrderOfTheList) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("order", 0, 0, 200, 200, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    list_.text({0, 0, 200, 60}, "Hidden", 40, {255, 255, 255, 255});
    list_.sprite({0, 0, 200, 60}, Sprite{"images/quad.png", 2, 2, 0});
    list_.sprite({0, 60, 100, 60}, Sprite{"images/half.png"}, {255, 255, 255, 254});  // tinted
    list_.sprite({0, 60, 100, 60}, Sprite{"images/quad.png", 2, 2, 3});
    {
        DrawRenderer draw(renderer, assets_->root());
        draw.draw(list_);
        SDL_RenderFlush(renderer);
    }
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < (y < 60 ? 200 : 100); ++x) {
            wrong += near(pixel_of(shown, x, y), y < 60 ? kRed : kYellow, 0) ? 0 : 1;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    EXPECT_EQ(wrong, 0);
}

TEST_F(DrawRendererTest, ScreenshotIsThePngOfTheSameDrawing) {
    list_.box({20, 20, 160, 100}, kRed, 30);
    list_.sprite({0, 150, 50, 50}, Sprite{"images/quad.png", 2, 2, 3});
    list_.text({0, 120, 200, 30}, "Hello", 24, {255, 255, 255, 255});
    render();
    fs::path file = assets_->root() / "shot.png";
    std::string error;
    ASSERT_TRUE(write_screenshot(list_, assets_->root(), file.string(), error)) << error;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot->w, 200);
    ASSERT_EQ(shot->h, 200);
    int differ = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = pixel_of(shot, x, y);
            // The screenshot is opaque, as the window is, whatever blending left.
            EXPECT_EQ(c.a, 255);
            differ += near(c, at(x, y), 0) ? 0 : 1;
        }
    }
    SDL_FreeSurface(shot);
    EXPECT_EQ(differ, 0);

    EXPECT_FALSE(write_screenshot(list_, assets_->root(), "/nonexistent/dir/shot.png", error));
    EXPECT_NE(error.find("/nonexistent/dir/shot.png"), std::string::npos) << error;
    DrawList empty;
    EXPECT_FALSE(write_screenshot(empty, assets_->root(), file.string(), error));
}

}  // namespace
}  // namespace pr::sdl
