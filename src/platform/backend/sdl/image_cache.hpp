#pragma once

// The images the renderer draws: decoded once, tested for transparency,
// held within a byte budget, and scaled copies of them for the software
// renderer, which scales slowly. Least recently drawn images are evicted
// first, never one drawn in the current frame.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/draw_list.hpp"

namespace pr::sdl {

// An image as the cache holds it: for a GPU renderer, a texture; for a
// software one, its pixels, and a texture only once SDL has to draw it
// (tinted, or into a target that cannot be written directly).
struct Image {
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // ARGB8888; both null: missing or unreadable
    int width = 0;
    int height = 0;
    bool opaque = false;
    std::uint64_t last_used = 0;
    bool loaded() const { return texture != nullptr || pixels != nullptr; }
};

class ImageCache {
  public:
    ImageCache(SDL_Renderer* renderer, std::filesystem::path asset_root, bool software);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    void begin_frame(std::uint64_t frame) { frame_ = frame; }
    // Evicts what has not been drawn for a while and what is past the budget.
    void end_frame();

    // Decoded on first use (a missing one is reported once); marked in use.
    Image& image(const std::string& path);
    // The part of the image a sprite shows: one grid cell or all of it.
    // False when there is none.
    static bool cell_rect(const Sprite& sprite, const Image& img, SDL_Rect& src);
    // As cell_rect, and cropped to the rectangle's shape for a `cover`
    // sprite; a missing cell is reported once.
    bool source_rect(const DrawCommand& c, const Image& img, SDL_Rect& src);
    SDL_Texture* texture(Image& img);

    // The part `src` of a sprite's image scaled to w x h, cached; null when
    // the cache for scaled copies has no room left this frame.
    const SDL_Surface* scaled_pixels(const DrawCommand& c, const Image& img, const SDL_Rect& src,
                                     int w, int h);
    SDL_Texture* scaled_texture(const DrawCommand& c, Image& img, const SDL_Rect& src, int w,
                                int h);
    // A sprite still on screen without being drawn (under a cached overlay).
    void mark_in_use(const DrawCommand& c);

    std::size_t loaded() const;

    // Images not drawn for this many frames are evicted.
    static constexpr std::uint64_t kKeepUnusedFrames = 300;
    // Sooner when the images held pass this many bytes.
    static constexpr std::size_t kImageBytes = 24u << 20;
    // Scaled copies go sooner: a resized window makes a new size of each.
    static constexpr std::uint64_t kKeepUnusedScaledFrames = 30;
    static constexpr std::size_t kScaledBytes = 16u << 20;

  private:
    struct Scaled {
        // Either or both: pixels to copy directly, a texture for SDL to
        // tint (a pressed button).
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        std::size_t bytes = 0;  // of both
        std::uint64_t last_used = 0;
    };
    using Images = std::unordered_map<std::string, Image>;

    static std::string scaled_key(const DrawCommand& c, int w, int h);
    static std::size_t bytes_of(const Image& img);
    static void free_scaled(Scaled& scaled);
    void evict(Images::iterator it);
    void add_scaled(Scaled& entry, std::size_t bytes);
    bool make_scaled_room(std::size_t bytes);

    SDL_Renderer* renderer_;
    std::filesystem::path root_;
    bool software_;
    std::uint64_t frame_ = 0;
    Images images_;
    std::size_t image_bytes_ = 0;
    std::unordered_map<std::string, Scaled> scaled_;
    std::size_t scaled_bytes_ = 0;
    std::set<std::string> reported_;
};

}  // namespace pr::sdl
