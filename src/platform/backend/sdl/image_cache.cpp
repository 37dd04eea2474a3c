/*
 * Turns image files into pixels (software renderer) or textures (GPU renderer), keeps them between
 * frames and lets them go again. A first request runs from image() through decode() and read() to
 * adopt(), which stores the result in the entry; pixels() and texture() take the same path again
 * once it has been released. The count bytes_ covers decoded images and scaled copies alike, so
 * whatever sets or clears a surface or texture must also adjust it. begin_frame() sets the frame
 * number and budget that use stamps and evictions are compared with, so it comes before a frame's
 * draws and end_frame() after them.
 */
#include "platform/backend/sdl/image_cache.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include "platform/backend/sdl/asset_decoder.hpp"
#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/image_warming.hpp"
#include "platform/backend/sdl/plain_png.hpp"
#include "platform/backend/sdl/ready_picture.hpp"

namespace pr::sdl {

namespace {

// Without an alpha channel there is nothing to test. A surface that would need locking counts as
// not opaque, as its pixels may not be read unlocked. The pixels are read as 32-bit values, so the
// caller passes a format of that size, as read() does after converting to ARGB8888.
bool all_opaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which is in bytes and may be more than the width takes.
        const auto* row = static_cast<const std::uint32_t*>(
            static_cast<const void*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch));
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & s->format->Amask) != s->format->Amask) return false;
        }
    }
    return true;
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path asset_root, bool software)
    : renderer_(renderer), root_(std::move(asset_root)), software_(software) {
    // Set up lazily on first use, which worker threads must not race to do.
    SDL_HasSSE2();
}

// Textures are destroyed here, so the renderer has to outlive the cache.
ImageCache::~ImageCache() {
    warming_.reset();  // joins its thread
    settling_.reset();
    deferred_.reset();
    // Releasing an image leaves its entry in the map, so a plain loop works; releasing a copy
    // erases it, so the next loop takes the first one until none is left.
    for (auto& [path, img] : images_) release(img);
    while (!scaled_.empty()) release(scaled_.begin());
    if (whole_ != nullptr) SDL_FreeSurface(whole_);
}

std::size_t ImageCache::loaded() const {
    return static_cast<std::size_t>(std::count_if(images_.begin(), images_.end(),
                                                  [](const auto& e) { return e.second.loaded(); }));
}

// The entry is added even when decoding fails, and only a new entry is decoded here, so a missing
// file is not read again at each draw. The reference holds until end_frame() erases the entry.
Image& ImageCache::image(const std::string& path) {
    auto [it, added] = images_.try_emplace(path);
    Image& img = it->second;
    img.last_used = frame_;
    if (added) img.path = path;
    if (added) {
        std::string problem;
        // Paths stay in reported_ after their entry is erased, so a picture that is dropped and
        // fails again later adds no second message.
        if (!decode(img, problem) && reported_.insert(path).second) {
            std::string line = "cannot draw the image '" + path + "': " + problem;
            std::cerr << "playroom: " << line << '\n';
            if (first_problem_.empty()) first_problem_ = std::move(line);
        }
    }
    return img;
}

ImageCache::Decoded ImageCache::read(const std::filesystem::path& file) {
    Decoded out;
    std::string bytes;
    try {
        bytes = read_regular_file(file, kMaxAssetFileBytes);
    } catch (const FileError& e) {
        out.problem = e.problem();
        return out;
    }
    // The pack's ready copy where it has one fit for this PNG: nothing to
    // inflate, convert or test for transparency. Else the PNG itself.
    std::string no_copy;
    out.pixels = read_ready_picture(ready_path(file), bytes, out.opaque, no_copy);
    if (out.pixels != nullptr) return out;
    // The pack's own PNGs straight to ARGB (the reader checks the header as
    // decode_picture does); any other kind through SDL_image.
    out.pixels = read_plain_png(bytes, out.opaque);
    if (out.pixels != nullptr) return out;
    // The problem is filled in here for a file no reader can decode; the two attempts above fall
    // through without setting it.
    SDL_Surface* decoded = decode_picture(bytes, out.problem);
    out.pixels = decoded != nullptr ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)
                                    : nullptr;
    if (decoded != nullptr) SDL_FreeSurface(decoded);
    // SDL's error is taken only when the conversion failed, so that it does not replace the reason
    // decode_picture gave.
    if (decoded != nullptr && out.pixels == nullptr) out.problem = SDL_GetError();
    out.opaque = out.pixels != nullptr && all_opaque(out.pixels);
    return out;
}

bool ImageCache::decode(Image& img, std::string& problem) {
    ++decoded_in_frames_;
    Decoded decoded = read(root_ / img.path);
    problem = decoded.problem;
    return adopt(img, std::move(decoded));
}

// Takes over the surface: a software renderer keeps it as the image's pixels, a GPU one uploads it
// and frees it.
bool ImageCache::adopt(Image& img, Decoded decoded) {
    SDL_Surface* argb = decoded.pixels;
    if (argb == nullptr) return false;
    // Size and opacity are set by the first decode and outlive a release, so cells and copies can
    // be worked out while the pixels are gone.
    if (!img.known) {
        img.known = true;
        img.width = argb->w;
        img.height = argb->h;
        img.opaque = decoded.opaque;
    }
    if (software_) {
        img.pixels = argb;
    } else {
        img.texture = SDL_CreateTextureFromSurface(renderer_, argb);
        SDL_FreeSurface(argb);
        if (img.texture != nullptr) SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    }
    img.last_used = frame_;
    img.pixels_used = frame_;
    // Adds all that the image holds, which is right only if it held nothing before the call. The
    // stamps above come first so that make_room() sees the image as used in this frame and leaves
    // it alone.
    bytes_ += bytes_of(img);
    make_room(0);
    return img.loaded();
}

bool ImageCache::cell_rect(const Sprite& sprite, const Image& img, SDL_Rect& src) {
    return img.known && cell_rect(sprite, img.width, img.height, src);
}

// A negative cell means the whole image. Cells count from the left, row by row: cell 5 of 4
// columns is column 1, row 1.
bool ImageCache::cell_rect(const Sprite& sprite, int width, int height, SDL_Rect& src) {
    src = {0, 0, width, height};
    if (sprite.cell < 0) return true;
    int cols = sprite.cols;
    int rows = sprite.rows;
    if (cols <= 0 || rows <= 0 || sprite.cell >= cols * rows) return false;
    int col = sprite.cell % cols;
    int row = sprite.cell / cols;
    src.x = col * width / cols;
    src.y = row * height / rows;
    // The width is the next cell's left edge minus this one's, so rounding leaves no gap or
    // overlap: 100 pixels in 3 columns start at 0, 33 and 66 and are 33, 33 and 34 wide. An image
    // with fewer pixels than columns gives some cells no width, hence the check at the end.
    src.w = (col + 1) * width / cols - src.x;
    src.h = (row + 1) * height / rows - src.y;
    return src.w > 0 && src.h > 0;
}

bool ImageCache::source_rect(const DrawCommand& c, const Image& img, SDL_Rect& src) {
    if (!cell_rect(c.sprite, img, src)) {
        if (reported_.insert(c.sprite.name()).second) {
            std::cerr << "playroom: the image '" << c.sprite.image << "' has no cell "
                      << c.sprite.cell << '\n';
        }
        return false;
    }
    // Cropping starts from the cell, not the image, so it cannot reach into neighbouring cells.
    crop_to_cover(c, src);
    return true;
}

void ImageCache::crop_to_cover(const DrawCommand& c, SDL_Rect& src) {
    if (!c.cover || c.rect.width <= 0 || c.rect.height <= 0 || src.w <= 0 || src.h <= 0) return;
    // Crop the middle of the image to the rectangle's shape, so it fills the
    // rectangle without being stretched.
    double want = static_cast<double>(c.rect.width) / c.rect.height;
    double have = static_cast<double>(src.w) / src.h;
    // Too wide for the rectangle, so the sides go: a 400 x 200 source for a square rectangle keeps
    // 200 x 200 starting 100 in. Otherwise top and bottom go. At least one pixel is kept for
    // extreme shapes.
    if (have > want) {
        int w = std::max(1, static_cast<int>(src.h * want));
        src.x += (src.w - w) / 2;
        src.w = w;
    } else {
        int h = std::max(1, static_cast<int>(src.w / want));
        src.y += (src.h - h) / 2;
        src.h = h;
    }
}

SDL_Surface* ImageCache::pixels(Image& img) {
    // An image that never decoded is not tried again here, and a GPU renderer has no pixels to
    // give.
    if (!img.known || !software_) return nullptr;
    std::string problem;  // reported when first decoded
    if (img.pixels == nullptr) decode(img, problem);
    img.pixels_used = frame_;
    return img.pixels;
}

SDL_Texture* ImageCache::texture(Image& img) {
    if (!img.known) return nullptr;
    std::string problem;
    // For a GPU renderer decode() creates the texture itself; for a software one the pixels are
    // fetched first and uploaded below.
    if (img.texture == nullptr && (software_ ? pixels(img) != nullptr : decode(img, problem))) {
        if (software_) {
            img.texture = SDL_CreateTextureFromSurface(renderer_, img.pixels);
            if (img.texture != nullptr) {
                SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
                // Only the texture is added, since adopt() has already counted the pixels. From
                // here on the image takes twice its size.
                bytes_ += area_bytes(img.width, img.height);
            }
        }
    }
    img.pixels_used = frame_;
    return img.texture;
}

void ImageCache::mark_in_use(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty()) return;
    auto img = images_.find(c.sprite.image);
    if (img != images_.end()) img->second.last_used = frame_;
    SDL_Rect dst = pixel_rect(c.rect);
    // With a copy held at the drawn size, the copy is stamped and the decoded pixels are left to
    // age; without one, the pixels count as used.
    if (auto it = scaled_.find(scaled_key(c, dst.w, dst.h)); it != scaled_.end()) {
        it->second.last_used = frame_;
    } else if (img != images_.end()) {
        img->second.pixels_used = frame_;  // drawn from its pixels
    }
}

std::size_t ImageCache::bytes_of(const Image& img) {
    const std::size_t one = area_bytes(img.width, img.height);
    return (img.texture != nullptr ? one : 0) + (img.pixels != nullptr ? one : 0);
}

// While to_free_ is set, surfaces are collected there and whoever set it has to free them.
void ImageCache::free_pixels(SDL_Surface* s) {
    if (to_free_ != nullptr) {
        to_free_->push_back(s);
    } else {
        SDL_FreeSurface(s);
    }
}

void ImageCache::release(Image& img) {
    // Must come before the pointers are cleared, because bytes_of() counts by them.
    bytes_ -= bytes_of(img);
    if (img.texture != nullptr) SDL_DestroyTexture(img.texture);
    if (img.pixels != nullptr) free_pixels(img.pixels);
    img.texture = nullptr;
    img.pixels = nullptr;
}

// Erases the entry, so the iterator is dead afterwards; a loop has to fetch its successor first.
void ImageCache::release(ScaledCopies::iterator it) {
    bytes_ -= it->second.bytes;
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    if (it->second.pixels != nullptr) free_pixels(it->second.pixels);
    scaled_.erase(it);
}

// The least recently used go first, decoded images before scaled copies
// used in the same frame. A decoded image counts as used when its pixels
// were read, not when it was drawn through a copy.
bool ImageCache::make_room(std::size_t bytes) {
    while (bytes_ + bytes > budget_) {
        auto image = images_.end();
        for (auto it = images_.begin(); it != images_.end(); ++it) {
            if (it->second.loaded() && it->second.last_used < frame_ &&
                (image == images_.end() || it->second.last_used < image->second.last_used)) {
                image = it;
            }
        }
        auto copy = std::min_element(
            scaled_.begin(), scaled_.end(),
            [](const auto& a, const auto& b) { return a.second.last_used < b.second.last_used; });
        if (copy != scaled_.end() && copy->second.last_used < frame_ &&
            (image == images_.end() || copy->second.last_used < image->second.last_used)) {
            release(copy);
        } else if (image != images_.end()) {
            release(image->second);
        } else {
            return false;
        }
    }
    return true;
}

void ImageCache::begin_frame(std::uint64_t frame, int width, int height) {
    frame_ = frame;
    // Multiplied before halving, so that an odd number of half screens counts in full. A size of
    // zero or less ends up at the lower bound, kBytes.
    const std::size_t screens =
        area_bytes(std::max(width, 0), std::max(height, 0)) * kScreensHeld / 2;
    budget_ = std::clamp(screens, kBytes, kMostBytes);
    drew_stand_in_ = false;
    // Taken only when the thread has finished, so a frame does not wait for it.
    if (settling_ && settling_->done) take_settled();
}

void ImageCache::end_frame() {
    hold_warmed();
    start_settling();
    // The whole copy serves the parts cut within one frame. scaled_part() does not count it in
    // bytes_, so nothing is subtracted here.
    if (whole_ != nullptr) SDL_FreeSurface(whole_);
    whole_ = nullptr;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto next = std::next(it);
        // The difference is unsigned, so frame numbers must not go backwards. At frame 100 a copy
        // last used in frame 69 goes (31 frames) and one from frame 70 stays.
        if (frame_ - it->second.last_used > kKeepUnusedScaledFrames) release(it);
        it = next;
    }
    for (auto it = images_.begin(); it != images_.end();) {
        // Missing images stay: they are asked for again and must not be
        // reported twice or looked for on disk every frame.
        auto next = std::next(it);
        // Released before it is erased, since Image has no destructor that would free its surface
        // or texture.
        if (it->second.known && frame_ - it->second.last_used > kKeepUnusedFrames) {
            release(it->second);
            images_.erase(it);
        } else if (it->second.loaded() && frame_ - it->second.pixels_used > kKeepUnusedFrames) {
            release(it->second);  // drawn through its copies only
        }
        it = next;
    }
    make_room(0);
}

}  // namespace pr::sdl
