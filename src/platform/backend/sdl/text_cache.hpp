#pragma once

// Text commands drawn through SDL: laid out by the shared wrapping rules
// (platform/text/text_layout.hpp) measured with the pack's fonts, each line
// rendered once into a texture and cached by everything that shapes it, in
// a bounded least-recently-used list.

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/font_set.hpp"
#include "platform/draw_list.hpp"

namespace pr::sdl {

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, const std::filesystem::path& asset_root);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    void draw(const DrawCommand& c);
    // The frame's faces for other scripts; new ones forget every block.
    void use_faces(const std::vector<TextFace>& faces);
    // Renders the lines of the frame's texts from `first` on that are not
    // cached yet, so that drawing them only copies.
    void prepare(const DrawList& frame, std::size_t first);
    // Evicts the least recently drawn blocks past the bounds, never the one
    // drawn last.
    void end_frame();
    std::size_t entries() const { return blocks_.size(); }

    // A few screens of texts: one screen's names and words take well under
    // a megabyte, even in the taller faces of other scripts.
    static constexpr std::size_t kEntries = 256;
    static constexpr std::size_t kBytes = 16u << 20;

  private:
    struct Line {
        SDL_Texture* texture = nullptr;
        SDL_Rect place;  // relative to the text rectangle's top left
    };
    struct Block {
        std::string key;
        std::vector<Line> lines;
        std::size_t bytes = 0;
    };

    const Block* block(const DrawCommand& c);
    Block render(const DrawCommand& c, std::string key);

    SDL_Renderer* renderer_;
    FontSet fonts_;
    std::list<Block> blocks_;  // most recently drawn first
    std::unordered_map<std::string, std::list<Block>::iterator> index_;
    std::size_t bytes_ = 0;
};

}  // namespace pr::sdl
