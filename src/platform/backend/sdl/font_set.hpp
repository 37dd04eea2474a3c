#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/text_layout.hpp"

namespace pr::sdl {

// The pack's two faces, opened at any pixel size from one copy of each file
// in memory, and the text measure the layout rules ask. A face that cannot
// be read is reported once and draws nothing.
class FontSet final : public TextMeasure {
  public:
    explicit FontSet(const std::filesystem::path& asset_root);
    ~FontSet() override;
    // For the scene check: what keeps a face of the pack from drawing
    // ("fonts/NAME: why"), or "" when both open.
    static std::string problem(const std::filesystem::path& asset_root);
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Null when the face is missing.
    TTF_Font* font(bool bold, int px);
    bool has_face(bool bold) const override { return !data_[bold ? 1 : 0].empty(); }

    int width(bool bold, int px, std::string_view run) override;
    int line_skip(bool bold, int px) override;
    int height(bool bold, int px) override;

    static constexpr std::size_t kMaxOpen = 24;

  private:
    static constexpr const char* kFiles[2] = {"fonts/ComicNeue-Regular.otf",
                                              "fonts/ComicNeue-Bold.otf"};
    std::vector<char> data_[2];
    std::map<std::pair<int, int>, TTF_Font*> open_;
    std::vector<std::pair<int, int>> order_;  // oldest first
};

}  // namespace pr::sdl
