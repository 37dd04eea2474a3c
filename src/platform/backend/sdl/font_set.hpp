#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/draw_list.hpp"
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
    // The face that draws text: the app's own, or the language's face
    // where the app's lacks one of its characters.
    TTF_Font* font_for(bool bold, int px, std::string_view text);
    // The faces after the app's own, the chosen language's first, each
    // with its direction and script; a file is read when first needed.
    void use_faces(const std::vector<TextFace>& faces);
    const std::vector<TextFace>& faces() const { return chain_; }
    // Whether the app's own face draws every character of text.
    bool own_face_draws(bool bold, std::string_view text);
    // The characters of text (spaces aside) that the face font_for picks
    // cannot draw.
    std::vector<std::uint32_t> missing_glyphs(bool bold, std::string_view text);
    bool has_face(bool bold) const override { return !data_[bold ? 1 : 0].empty(); }

    int width(bool bold, int px, std::string_view run) override;
    int line_skip(bool bold, int px) override;
    int height(bool bold, int px) override;

    static constexpr std::size_t kMaxOpen = 24;

  private:
    TTF_Font* open(const std::vector<char>& data, int key, int px);
    TTF_Font* chain_font(std::size_t i, int px);
    static bool draws(TTF_Font* f, std::string_view text);
    struct Face {
        TextFace face;
        bool read = false;
        std::vector<char> data;
        std::set<int> fresh;  // sizes open with direction and script set
    };

    static constexpr const char* kFiles[2] = {"fonts/ComicNeue-Regular.otf",
                                              "fonts/ComicNeue-Bold.otf"};
    std::filesystem::path root_;
    std::vector<TextFace> chain_;
    std::vector<Face> faces_;
    std::vector<char> data_[2];
    std::map<std::pair<int, int>, TTF_Font*> open_;
    std::vector<std::pair<int, int>> order_;  // oldest first
};

}  // namespace pr::sdl
