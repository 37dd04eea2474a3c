#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pr::sdl {

// The pack's two faces, opened at any pixel size from one copy of each file
// in memory. A face that cannot be read is reported once and draws nothing.
class FontSet {
  public:
    explicit FontSet(const std::filesystem::path& asset_root);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Null when the face is missing.
    TTF_Font* font(bool bold, int px);
    bool has(bool bold) const { return !data_[bold ? 1 : 0].empty(); }

    int width(bool bold, int px, std::string_view text);
    int line_skip(bool bold, int px);
    int height(bool bold, int px);

    static constexpr std::size_t kMaxOpen = 24;

  private:
    std::vector<char> data_[2];
    std::map<std::pair<int, int>, TTF_Font*> open_;
    std::vector<std::pair<int, int>> order_;  // oldest first
};

struct TextLayout {
    int px = 0;
    std::vector<std::string> lines;
    int line_skip = 0;
    int height = 0;  // of the whole block
};

// Breaks text into lines no wider than width (at spaces; '\n' forces a
// break) and lowers the size until the block also fits height. A single word
// too wide for the rectangle shrinks the whole text. Never goes below
// kMinTextPx: a rectangle too small for that gets text that overflows it.
TextLayout layout_text(FontSet& fonts, bool bold, std::string_view text, float width, float height,
                       float size);

constexpr int kMinTextPx = 6;

}  // namespace pr::sdl
