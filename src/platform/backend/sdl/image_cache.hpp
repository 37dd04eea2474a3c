#pragma once

// The images the renderer draws: decoded when first drawn, tested for
// transparency, and for the software renderer, which scales slowly, scaled
// copies at the sizes drawn. Decoded images and scaled copies share one
// byte budget; past it the least recently used are evicted first, never
// one used in the current frame. A decoded image drawn only through its
// copies is not in use: it is let go before them and decoded again when a
// copy at another size needs it. Large copies mostly off the screen are
// cached as the part that shows.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.hpp"

namespace pr::sdl {

// An image as the cache knows it: for a GPU renderer a texture, for a
// software one its pixels, and a texture only once SDL has to draw it
// (tinted, or into a target that cannot be written directly).
struct Image {
    std::string path;
    bool known = false;  // decoded once: the size and opacity below hold
    int width = 0;
    int height = 0;
    bool opaque = false;
    SDL_Texture* texture = nullptr;
    SDL_Surface* pixels = nullptr;  // ARGB8888
    std::uint64_t last_used = 0;    // drawn, from its pixels or a copy
    std::uint64_t pixels_used = 0;  // its decoded pixels or texture read
    bool loaded() const { return texture != nullptr || pixels != nullptr; }
};

class ImageCache {
  public:
    ImageCache(SDL_Renderer* renderer, std::filesystem::path asset_root, bool software);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // A frame of width x height begins.
    void begin_frame(std::uint64_t frame, int width = 0, int height = 0);
    // Evicts what has not been drawn for a while and what is past the budget.
    void end_frame();

    // Decoded on first use (a missing one is reported once); marked in use.
    // Let go since, it is decoded again by pixels() or texture().
    Image& image(const std::string& path);
    // The first picture that could not be drawn and why, or "".
    const std::string& first_problem() const { return first_problem_; }
    // The part of the image a sprite shows: one grid cell or all of it.
    // False when there is none.
    static bool cell_rect(const Sprite& sprite, const Image& img, SDL_Rect& src);
    static bool cell_rect(const Sprite& sprite, int width, int height, SDL_Rect& src);
    // As cell_rect, and cropped to the rectangle's shape for a `cover`
    // sprite; a missing cell is reported once.
    bool source_rect(const DrawCommand& c, const Image& img, SDL_Rect& src);
    // The decoded pixels (software renderers) or texture, decoded again if
    // evicted; null when the image cannot be read.
    SDL_Surface* pixels(Image& img);
    SDL_Texture* texture(Image& img);

    // The part `src` of a sprite's image scaled to w x h, cached; null when
    // there is no room left this frame.
    const SDL_Surface* scaled_pixels(const DrawCommand& c, Image& img, const SDL_Rect& src, int w,
                                     int h);
    SDL_Texture* scaled_texture(const DrawCommand& c, Image& img, const SDL_Rect& src, int w,
                                int h);
    // For a large copy mostly off the screen: only the part of it that can
    // be seen is cached. `visible` is that part of the w x h copy, from
    // part_to_cache(); the surface returned is its size.
    const SDL_Surface* scaled_part(const DrawCommand& c, Image& img, const SDL_Rect& src, int w,
                                   int h, const SDL_Rect& visible);
    // The part of a w x h copy drawn at dst that a part cache would hold
    // (what lands on a width x height target, widened to a grid so that a
    // sprite moving a little keeps it); empty when the whole copy is cached.
    static SDL_Rect part_to_cache(const SDL_Rect& dst, int width, int height);
    // Decodes the images the frame's sprites from `first` on need and are
    // not held, and makes the scaled copies a direct target will draw
    // (`copies`), on worker threads while this one runs `meanwhile` (not
    // run when there is nothing to do): what one frame draws for the first
    // time takes the longest of them, not their sum.
    void prefetch(const DrawList& frame, std::size_t first, bool copies,
                  const std::function<void()>& meanwhile);

    // Gets a frame to come ready (the next scene's first): decodes its
    // images and makes the scaled copies a direct target will draw
    // (`copies`) on a thread of its own, never waiting for it. Called again
    // with the same frame, it takes what is ready into the cache as far as
    // the budget allows and holds it there with what the frame draws that
    // was held before. Called with another frame, it warms that one once
    // what is under way is done and taken; with an empty one (none is to
    // come), it waits for what is under way and takes it. What was held is
    // held until another frame is warmed.
    void warm(const DrawList& frame, bool copies);
    // Whether a frame to come is being decoded and scaled right now.
    bool warming() const { return warming_ != nullptr; }

    // The screen changed shape (a turn): from this frame on, a whole copy
    // not held is drawn as a stand-in, stretched by its nearest pixels from
    // the decoded image (or, when that was let go for its copies, from its
    // copy at the old size), while the copies are made on a thread of their
    // own; once they are taken into the cache (at the start of a frame),
    // copies are made as they are drawn again.
    void defer_copies() { deferring_ = true; }
    // The pixels to stretch (within `from`) when the copy of `src` at w x h
    // is to be drawn as a stand-in this frame (queued to be made if it is
    // not yet); null when it is held or copies are not deferred.
    const SDL_Surface* stand_in(const DrawCommand& c, Image& img, const SDL_Rect& src, int w, int h,
                                SDL_Rect& from);
    // Whether this frame drew a stand-in.
    bool drew_stand_in() const { return drew_stand_in_; }

    // A sprite still on screen without being drawn (under a cached overlay).
    void mark_in_use(const DrawCommand& c);

    std::size_t loaded() const;
    // The pictures decoded in frames so far (not those a thread made ready
    // between them).
    std::size_t decoded_in_frames() const { return decoded_in_frames_; }

    // Images not drawn for this many frames are evicted, and so are the
    // decoded pixels of one drawn only through its copies for as long.
    static constexpr std::uint64_t kKeepUnusedFrames = 300;
    // Scaled copies go sooner: a resized window makes a new size of each.
    static constexpr std::uint64_t kKeepUnusedScaledFrames = 30;
    // What the scaled copies one frame draws may take: past it SDL scales
    // the images itself.
    static constexpr std::size_t kFrameCopyBytes = 16u << 20;
    // What decoded images and scaled copies may hold together, past what
    // the current frame draws: about two and a half screens of pixels (a
    // scene's copies and the next one's grow with the screen), within
    // these bounds.
    static constexpr std::size_t kBytes = 24u << 20;
    static constexpr std::size_t kMostBytes = 28u << 20;
    static constexpr std::size_t kScreensHeld = 5;  // halves of a screen
    std::size_t budget() const { return budget_; }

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
    using ScaledCopies = std::unordered_map<std::string, Scaled>;

    struct Decoded {
        SDL_Surface* pixels = nullptr;  // ARGB8888; null: unreadable, for this reason
        std::string problem;
        bool opaque = false;
    };
    // Safe on any thread.
    static Decoded read(const std::filesystem::path& file);
    static SDL_Surface* scale(SDL_Surface* from, SDL_Rect part, int w, int h);
    static void crop_to_cover(const DrawCommand& c, SDL_Rect& src);
    bool adopt(Image& img, Decoded decoded);

    static std::string scaled_key(const DrawCommand& c, int w, int h);
    // Whether drawing c into a direct target (`copies`) takes only a whole
    // copy held, not the decoded image.
    bool served_by_copy(const DrawCommand& c, bool copies, int width, int height) const;
    // The largest copy held of c's picture (the same cell and crop) at
    // another size: what a turn stretches while the decoded image is let go.
    Scaled* other_copy(const DrawCommand& c);
    // Whether drawing c into a direct target on a turn stretches such a copy
    // rather than needing its decoded image.
    bool stands_in_from_copy(const DrawCommand& c, bool copies, int width, int height);
    static std::size_t bytes_of(const Image& img);
    bool decode(Image& img, std::string& problem);
    void free_pixels(SDL_Surface* s);
    void release(Image& img);
    void release(ScaledCopies::iterator it);
    Scaled* cached_copy(const std::string& key, bool want_pixels);
    Scaled& add_copy(std::string key, std::size_t bytes);
    // Evicts the least recently used until `bytes` more fit; false when only
    // what this frame uses is left.
    bool make_room(std::size_t bytes);
    std::size_t frame_copy_bytes() const;
    // Whether a copy of `bytes` may be made this frame; room made for it.
    bool admit_copy(std::size_t bytes);

    // A frame to come, being decoded and scaled on its own thread.
    struct Warming;
    std::unique_ptr<Warming> warming_;
    // Taken into the cache from it, held until another frame is warmed.
    std::vector<std::string> held_images_;
    std::vector<std::string> held_copies_;
    std::string warmed_frame_;  // what the frame last warmed draws
    void take_warmed();
    void hold_warmed();
    // What the frame being warmed holds in the cache now.
    std::size_t warmed_bytes() const;
    // What a Warming made, taken into the cache where there is room (its
    // decoded images too when `images`), once its thread is done. The frame
    // to come (`images`) may, like the current one, go past the budget by
    // what it draws, as long as all it holds alone would fit in it.
    void take(Warming& w, bool images);

    // Copies deferred by a turn: queued this frame, then made.
    bool deferring_ = false;
    bool drew_stand_in_ = false;
    std::unique_ptr<Warming> deferred_;
    std::size_t deferred_bytes_ = 0;
    std::set<std::string> deferred_keys_;
    std::unique_ptr<Warming> settling_;
    std::vector<SDL_Surface*>* to_free_ = nullptr;  // released pixels go there when set
    void start_settling();
    void take_settled();

    // The whole copy the parts of this frame are cut from.
    std::string whole_key_;
    SDL_Surface* whole_ = nullptr;

    SDL_Renderer* renderer_;
    std::filesystem::path root_;
    bool software_;
    std::uint64_t frame_ = 0;
    Images images_;
    ScaledCopies scaled_;
    std::size_t bytes_ = 0;  // held by both
    std::size_t decoded_in_frames_ = 0;
    std::size_t budget_ = kBytes;
    std::set<std::string> reported_;
    std::string first_problem_;
};

}  // namespace pr::sdl
