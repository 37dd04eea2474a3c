// The pack's names as the window draws them: every character of every
// shipped language has a glyph in the face chosen for it, and right-to-left
// names come out right to left.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/asset_file.hpp"
#include "platform/backend/sdl/font_set.hpp"
#include "platform/text/words.hpp"

namespace pr::sdl {
namespace {

class LanguageText : public ::testing::Test {
  protected:
    void SetUp() override {
        if (TTF_WasInit() == 0) TTF_Init();
        words.load(PLAYROOM_PACK_DIR);
        ASSERT_GT(words.languages().size(), 50u) << "the pack ships its languages";
    }
    Words words;
};

TEST_F(LanguageText, EveryNameOfEveryLanguageHasItsGlyphs) {
    for (const LanguageInfo& l : words.languages()) {
        ASSERT_TRUE(words.set_language(l.code)) << l.code;
        FontSet fonts(PLAYROOM_PACK_DIR);
        fonts.use_faces({{l.font, l.script, l.right_to_left}});
        std::vector<std::string> texts = {l.name};
        for (const auto& [picture, name] : words.names()) texts.push_back(name);
        EXPECT_GT(texts.size(), 60u) << l.code;
        for (const std::string& text : texts) {
            for (std::uint32_t cp : fonts.missing_glyphs(true, text)) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
                ADD_FAILURE() << l.code << ": no glyph for " << hex << " in \"" << text << "\"";
            }
        }
    }
}

// The faces a frame's list carries: the current language's first, then every
// other language with a face once, however many the list held before (a
// frame writes over the last frame's list).
TEST_F(LanguageText, AFramesFacesAreTheCurrentLanguagesFirstOverAnyOldList) {
    auto expected = [&] {
        std::vector<TextFace> out;
        const LanguageInfo* now = words.current();
        if (now != nullptr && !now->font.empty())
            out.push_back({now->font, now->script, now->right_to_left});
        for (const LanguageInfo& l : words.languages()) {
            if (&l != now && !l.font.empty()) out.push_back({l.font, l.script, l.right_to_left});
        }
        return out;
    };
    const TextFace stale{"old/font.ttf", "Zzzz", true};
    std::vector<TextFace> list(200, stale);  // longer than any list of faces
    words.faces(list);
    EXPECT_EQ(list, expected());
    // A frame's list is handed its faces only when they changed.
    DrawList frame;
    words.faces(frame);
    EXPECT_EQ(frame.faces, expected());
    ASSERT_TRUE(words.set_language("ar"));
    list.resize(3, stale);  // shorter
    words.faces(list);
    EXPECT_EQ(list, expected());
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().script, "Arab");
    EXPECT_TRUE(list.front().right_to_left);
    words.faces(frame);
    EXPECT_EQ(frame.faces, expected());
    // A list filled some other way, or a copy of the words, hands them over again.
    frame.faces.assign(2, stale);
    frame.faces_revision = 0;
    words.faces(frame);
    EXPECT_EQ(frame.faces, expected());
    const Words copy = words;
    frame.faces.assign(2, stale);
    copy.faces(frame);
    EXPECT_EQ(frame.faces, expected());
}

// How much ink each column holds, from the first inked column to the last.
std::vector<int> ink_columns(SDL_Surface* s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    std::vector<int> ink(static_cast<std::size_t>(argb->w), 0);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) ink[static_cast<std::size_t>(x)] += row[x] >> 24;
    }
    SDL_FreeSurface(argb);
    auto first = std::find_if(ink.begin(), ink.end(), [](int v) { return v > 0; });
    auto last = std::find_if(ink.rbegin(), ink.rend(), [](int v) { return v > 0; }).base();
    return first < last ? std::vector<int>(first, last) : std::vector<int>();
}

// The mean difference of two ink profiles laid over each other, at the
// best of a few pixels' shift (spacing differs a little between the two).
double profile_distance(const std::vector<int>& a, const std::vector<int>& b) {
    double best = -1;
    for (int shift = -3; shift <= 3; ++shift) {
        const int n = static_cast<int>(std::max(a.size(), b.size())) + 3;
        double sum = 0;
        for (int i = -3; i < n; ++i) {
            const int j = i + shift;
            const int x = i >= 0 && i < static_cast<int>(a.size()) ? a[i] : 0;
            const int y = j >= 0 && j < static_cast<int>(b.size()) ? b[j] : 0;
            sum += std::abs(x - y);
        }
        const double mean = sum / n;
        if (best < 0 || mean < best) best = mean;
    }
    return best;
}

// Hebrew letters do not join, so the name drawn right to left is the same
// picture as its letters reversed drawn left to right: the reference.
TEST_F(LanguageText, AHebrewNameIsDrawnRightToLeft) {
    ASSERT_TRUE(words.set_language("he"));
    const LanguageInfo& he = *words.current();
    ASSERT_TRUE(he.right_to_left);
    const std::string cow = *words.name("cow");
    ASSERT_EQ(cow, "\u05E4\u05E8\u05D4");  // pe, resh, he
    const std::string reversed = "\u05D4\u05E8\u05E4";

    FontSet fonts(PLAYROOM_PACK_DIR);
    fonts.use_faces({{he.font, he.script, he.right_to_left}});
    TTF_Font* drawn = fonts.font_for(true, 48, cow);
    ASSERT_NE(drawn, nullptr);
    const std::string bytes =
        read_regular_file(std::string(PLAYROOM_PACK_DIR) + "/" + he.font, kMaxAssetFileBytes);
    TTF_Font* plain =
        TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 48);
    ASSERT_NE(plain, nullptr);
    TTF_SetFontDirection(plain, TTF_DIRECTION_LTR);

    const SDL_Color ink{0, 0, 0, 255};
    SDL_Surface* a = TTF_RenderUTF8_Blended(drawn, cow.c_str(), ink);
    SDL_Surface* b = TTF_RenderUTF8_Blended(plain, reversed.c_str(), ink);
    SDL_Surface* wrong = TTF_RenderUTF8_Blended(plain, cow.c_str(), ink);
    ASSERT_TRUE(a && b && wrong);
    // Right to left, the glyphs stand as in the reference (a pixel or two of
    // spacing aside), not as in the logical order.
    const auto shown = ink_columns(a);
    const auto reference = ink_columns(b);
    const auto logical = ink_columns(wrong);
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(std::abs(static_cast<int>(shown.size()) - static_cast<int>(reference.size())), 3);
    EXPECT_LT(profile_distance(shown, reference) * 2, profile_distance(shown, logical))
        << "to the reference " << profile_distance(shown, reference) << ", to the logical order "
        << profile_distance(shown, logical);
    // And letter by letter: where each letter, drawn alone, fits the name
    // best. The first in logical order stands rightmost.
    std::vector<int> at;
    for (const char* letter : {"\u05E4", "\u05E8", "\u05D4"}) {
        SDL_Surface* alone = TTF_RenderUTF8_Blended(plain, letter, ink);
        ASSERT_NE(alone, nullptr);
        const auto glyph = ink_columns(alone);
        SDL_FreeSurface(alone);
        int best_x = -1;
        double best = 0;
        for (int x = 0; x + static_cast<int>(glyph.size()) <= static_cast<int>(shown.size()); ++x) {
            double d = 0;
            for (std::size_t i = 0; i < glyph.size(); ++i) d += std::abs(shown[x + i] - glyph[i]);
            if (best_x < 0 || d < best) {
                best = d;
                best_x = x;
            }
        }
        at.push_back(best_x);
    }
    EXPECT_GT(at[0], at[1]) << "pe right of resh";
    EXPECT_GT(at[1], at[2]) << "resh right of he";
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(wrong);
    TTF_CloseFont(plain);
}

}  // namespace
}  // namespace pr::sdl
