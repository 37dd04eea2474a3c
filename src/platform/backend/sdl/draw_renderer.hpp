#pragma once

// Draws a pr::DrawList onto any SDL_Renderer: the window's and the software
// one behind screenshots, so that both show the same pixels.
//
// Implements:
//   [x] clear to the frame's colour (always opaque)
//   [x] sprites: whole image or one grid cell, tinted, linear scaling;
//       images loaded once and kept while in use (within a byte budget),
//       missing ones reported once
//   [x] boxes with anti-aliased rounded corners, alike on GPU and software
//   [x] frames (outlines) of any thickness, rounded
//   [x] text: Comic Neue bold/regular, aligned, vertically centred, wrapped,
//       shrunk to fit its rectangle; rendered lines kept in a bounded LRU
//   [x] software target: fills, corners and untinted pictures written
//       straight into its pixels; the still screen under a full-screen veil
//       kept and copied back

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/font_set.hpp"
#include "platform/draw_list.hpp"

namespace pr::sdl {

class DrawRenderer {
  public:
    // `target` is the surface a software renderer made by
    // SDL_CreateSoftwareRenderer draws onto; a window's is found from the
    // window. With it, fills and rounded corners are written straight into
    // its pixels, which SDL's software blending is slow at.
    DrawRenderer(SDL_Renderer* renderer, std::filesystem::path asset_root,
                 SDL_Surface* target = nullptr);
    ~DrawRenderer();
    DrawRenderer(const DrawRenderer&) = delete;
    DrawRenderer& operator=(const DrawRenderer&) = delete;

    // Draws the whole frame onto the renderer's target; does not present.
    void draw(const DrawList& frame);

    // For tests and benchmarks: what the caches hold right now.
    std::size_t images_loaded() const;
    std::size_t text_entries() const { return text_lru_.size(); }

    // Images not drawn for this many frames are let go.
    static constexpr std::uint64_t kKeepUnusedFrames = 300;
    // Sooner when the pictures held pass this many bytes: the least recently
    // drawn go first, never one drawn in the frame just drawn.
    static constexpr std::size_t kImageBytes = 24u << 20;
    // Pictures scaled for the software renderer go sooner: a resized window
    // makes a new size of each.
    static constexpr std::uint64_t kKeepUnusedScaledFrames = 30;
    static constexpr std::size_t kScaledBytes = 16u << 20;
    static constexpr std::size_t kTextCacheEntries = 256;
    static constexpr std::size_t kTextCacheBytes = 16u << 20;
    // Corners larger than this (in pixels) are drawn this round.
    static constexpr int kMaxCorner = 512;

  private:
    // A picture as the renderer holds it: through SDL, a texture; drawn
    // straight into a software target, its pixels, and a texture only if
    // SDL has to draw it (tinted, or into another target).
    struct Image {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // ARGB8888; both null: missing or unreadable
        bool loaded() const { return texture != nullptr || pixels != nullptr; }
        int width = 0;
        int height = 0;
        bool opaque = false;
        std::uint64_t last_used = 0;
    };
    struct Line {
        SDL_Texture* texture = nullptr;
        SDL_Rect place;  // relative to the text rectangle's top left
    };
    struct TextBlock {
        std::string key;
        std::vector<Line> lines;
        std::size_t bytes = 0;
    };

    void draw_command(const DrawCommand& c, int width, int height);
    void draw_sprite(const DrawCommand& c);
    void draw_box(const DrawCommand& c);
    void draw_frame(const DrawCommand& c);
    void draw_text(const DrawCommand& c);
    void draw_rounded(const DrawCommand& c, float radius, float thickness);
    struct Corners {
        std::vector<std::uint8_t> coverage;  // 2k x 2k, k = max(radius, thickness)
        SDL_Texture* texture = nullptr;      // made from it when drawn through SDL
        std::uint64_t last_used = 0;
    };
    Corners& corners(int radius, int thickness);
    SDL_Texture* corner_texture(Corners& entry, int size);
    SDL_Surface* writable_target();
    SDL_Surface* pixels();
    std::optional<std::size_t> veil(const DrawList& frame, std::size_t first) const;
    void keep_in_use(const DrawCommand& c);

    Image& image(const std::string& path);
    bool covers_screen(const DrawCommand& c, int width, int height);
    // The part of the image a sprite shows; false when there is none.
    static bool source_rect(const Sprite& sprite, const Image& img, SDL_Rect& src);
    static std::string scaled_key(const DrawCommand& c, int w, int h);
    SDL_Texture* texture_of(Image& img);
    bool make_scaled_room(std::size_t bytes);
    SDL_Surface* scaled_pixels(std::string key, const Image& img, const SDL_Rect& src, int w,
                               int h);
    SDL_Texture* scaled_texture(std::string key, Image& img, const SDL_Rect& src, int w, int h);
    void forget_unused_images();
    const TextBlock* text_block(const DrawCommand& c);
    TextBlock render_text(const DrawCommand& c, std::string key);
    void trim_text_cache();

    SDL_Renderer* renderer_;
    std::filesystem::path root_;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, Image> images_;
    std::size_t image_bytes_ = 0;
    static std::size_t bytes_of(const Image& img);
    void forget_image(std::unordered_map<std::string, Image>::iterator it);
    struct Scaled {
        // Either or both: pixels to copy straight, a texture for SDL to
        // tint (a pressed button).
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        std::size_t bytes = 0;  // of both
        std::uint64_t last_used = 0;
    };
    static void free_scaled(Scaled& scaled);
    void keep_scaled(Scaled& entry, std::size_t bytes);
    bool software_ = false;
    std::unordered_map<std::string, Scaled> scaled_;  // software renderer only
    std::size_t scaled_bytes_ = 0;
    std::set<std::string> reported_;
    std::unique_ptr<FontSet> fonts_;
    std::list<TextBlock> text_lru_;  // most recently used first
    std::unordered_map<std::string, std::list<TextBlock>::iterator> text_index_;
    std::size_t text_bytes_ = 0;
    SDL_Surface* target_;
    SDL_Surface* direct_ = nullptr;  // this frame's pixels to write, if any
    bool direct_argb_ = false;       // and pictures can be copied into them
    // What lay under the last full-screen veil (a popup's dimming) when it
    // was drawn, and its pixels: while a popup is up the screen below it
    // stays still, and is copied back instead of drawn again. The pixels are
    // kept once it has stayed the same for two frames, so that a screen
    // changing under a veil does not pay for the copy every frame.
    struct Veiled {
        std::vector<DrawCommand> commands;  // from the first drawn to the veil
        Color clear;
        SDL_Surface* pixels = nullptr;
        bool kept = false;  // pixels hold what commands draw
    };
    Veiled veiled_;
    void forget_veiled();
    std::map<std::pair<int, int>, Corners> corners_;  // by radius, thickness (0: filled)
};

}  // namespace pr::sdl
