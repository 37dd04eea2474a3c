#include "platform/backend/sdl/image_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "platform/backend/sdl/asset_decoder.hpp"
#include "platform/backend/sdl/draw_geometry.hpp"

namespace pr::sdl {

namespace {

bool all_opaque(SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    if (SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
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
    : renderer_(renderer), root_(std::move(asset_root)), software_(software) {}

ImageCache::~ImageCache() {
    for (auto& [path, img] : images_) {
        if (img.texture != nullptr) SDL_DestroyTexture(img.texture);
        if (img.pixels != nullptr) SDL_FreeSurface(img.pixels);
    }
    for (auto& [key, scaled] : scaled_) free_scaled(scaled);
}

std::size_t ImageCache::loaded() const {
    return static_cast<std::size_t>(std::count_if(images_.begin(), images_.end(),
                                                  [](const auto& e) { return e.second.loaded(); }));
}

Image& ImageCache::image(const std::string& path) {
    auto [it, added] = images_.try_emplace(path);
    Image& img = it->second;
    img.last_used = frame_;
    if (!added) return img;
    std::string problem;
    SDL_Surface* decoded = load_picture(root_ / path, problem);
    SDL_Surface* argb = decoded != nullptr
                            ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)
                            : nullptr;
    if (decoded != nullptr) SDL_FreeSurface(decoded);
    if (argb != nullptr) {
        img.width = argb->w;
        img.height = argb->h;
        img.opaque = all_opaque(argb);
        if (software_) {
            img.pixels = argb;
        } else {
            img.texture = SDL_CreateTextureFromSurface(renderer_, argb);
            SDL_FreeSurface(argb);
            if (img.texture != nullptr) SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
        }
    }
    image_bytes_ += bytes_of(img);
    if (!img.loaded() && reported_.insert(path).second) {
        std::cerr << "playroom: cannot draw the image '" << path
                  << "': " << (problem.empty() ? SDL_GetError() : problem) << '\n';
    }
    return img;
}

bool ImageCache::cell_rect(const Sprite& sprite, const Image& img, SDL_Rect& src) {
    src = {0, 0, img.width, img.height};
    if (sprite.cell < 0) return img.loaded();
    int cols = sprite.cols;
    int rows = sprite.rows;
    if (!img.loaded() || cols <= 0 || rows <= 0 || sprite.cell >= cols * rows) return false;
    int col = sprite.cell % cols;
    int row = sprite.cell / cols;
    src.x = col * img.width / cols;
    src.y = row * img.height / rows;
    src.w = (col + 1) * img.width / cols - src.x;
    src.h = (row + 1) * img.height / rows - src.y;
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
    if (c.cover && c.rect.width > 0 && c.rect.height > 0 && src.w > 0 && src.h > 0) {
        // Crop the middle of the image to the rectangle's shape, so it fills
        // the rectangle without being stretched.
        double want = static_cast<double>(c.rect.width) / c.rect.height;
        double have = static_cast<double>(src.w) / src.h;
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
    return true;
}

SDL_Texture* ImageCache::texture(Image& img) {
    if (img.texture == nullptr && img.pixels != nullptr) {
        image_bytes_ -= bytes_of(img);
        img.texture = SDL_CreateTextureFromSurface(renderer_, img.pixels);
        if (img.texture != nullptr) SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
        image_bytes_ += bytes_of(img);
    }
    return img.texture;
}

// A cropped image is another image than the same one stretched.
std::string ImageCache::scaled_key(const DrawCommand& c, int w, int h) {
    return c.sprite.name() + (c.cover ? "@cover" : "@") + std::to_string(w) + 'x' +
           std::to_string(h);
}

const SDL_Surface* ImageCache::scaled_pixels(const DrawCommand& c, const Image& img,
                                             const SDL_Rect& src, int w, int h) {
    std::string key = scaled_key(c, w, h);
    if (auto it = scaled_.find(key); it != scaled_.end() && it->second.pixels != nullptr) {
        it->second.last_used = frame_;
        return it->second.pixels;
    }
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (!make_scaled_room(bytes)) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    // The linear filter SDL's software renderer scales with.
    SDL_Rect from = src;
    if (SDL_SoftStretchLinear(img.pixels, &from, s, nullptr) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    Scaled& entry = scaled_[std::move(key)];
    entry.pixels = s;
    add_scaled(entry, bytes);
    return s;
}

SDL_Texture* ImageCache::scaled_texture(const DrawCommand& c, Image& img, const SDL_Rect& src,
                                        int w, int h) {
    std::string key = scaled_key(c, w, h);
    if (auto it = scaled_.find(key); it != scaled_.end() && it->second.texture != nullptr) {
        it->second.last_used = frame_;
        return it->second.texture;
    }
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (!make_scaled_room(bytes)) return nullptr;
    SDL_Texture* source = texture(img);
    if (source == nullptr) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (t == nullptr) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_RenderCopy(renderer_, source, &src, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    Scaled& entry = scaled_[std::move(key)];
    entry.texture = t;
    add_scaled(entry, bytes);
    return t;
}

void ImageCache::mark_in_use(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty()) return;
    if (auto it = images_.find(c.sprite.image); it != images_.end()) it->second.last_used = frame_;
    SDL_Rect dst = pixel_rect(c.rect);
    if (auto it = scaled_.find(scaled_key(c, dst.w, dst.h)); it != scaled_.end()) {
        it->second.last_used = frame_;
    }
}

void ImageCache::free_scaled(Scaled& scaled) {
    if (scaled.texture != nullptr) SDL_DestroyTexture(scaled.texture);
    if (scaled.pixels != nullptr) SDL_FreeSurface(scaled.pixels);
    scaled.texture = nullptr;
    scaled.pixels = nullptr;
}

// A copy just added to an entry: counted, and in use this frame.
void ImageCache::add_scaled(Scaled& entry, std::size_t bytes) {
    entry.bytes += bytes;
    entry.last_used = frame_;
    scaled_bytes_ += bytes;
}

// Room is made by evicting the copies drawn longest ago, but not those this
// frame still needs.
bool ImageCache::make_scaled_room(std::size_t bytes) {
    while (scaled_bytes_ + bytes > kScaledBytes) {
        auto oldest = std::min_element(
            scaled_.begin(), scaled_.end(),
            [](const auto& a, const auto& b) { return a.second.last_used < b.second.last_used; });
        if (oldest == scaled_.end() || oldest->second.last_used == frame_) return false;
        free_scaled(oldest->second);
        scaled_bytes_ -= oldest->second.bytes;
        scaled_.erase(oldest);
    }
    return true;
}

std::size_t ImageCache::bytes_of(const Image& img) {
    std::size_t one =
        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4;
    return (img.texture != nullptr ? one : 0) + (img.pixels != nullptr ? one : 0);
}

void ImageCache::evict(Images::iterator it) {
    image_bytes_ -= bytes_of(it->second);
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    if (it->second.pixels != nullptr) SDL_FreeSurface(it->second.pixels);
    images_.erase(it);
}

void ImageCache::end_frame() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.last_used > kKeepUnusedScaledFrames) {
            free_scaled(it->second);
            scaled_bytes_ -= it->second.bytes;
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        // Missing images stay: they are asked for again and must not be
        // reported twice or looked for on disk every frame.
        auto next = std::next(it);
        if (it->second.loaded() && frame_ - it->second.last_used > kKeepUnusedFrames) evict(it);
        it = next;
    }
    while (image_bytes_ > kImageBytes) {
        auto oldest = images_.end();
        for (auto it = images_.begin(); it != images_.end(); ++it) {
            if (it->second.loaded() && it->second.last_used < frame_ &&
                (oldest == images_.end() || it->second.last_used < oldest->second.last_used)) {
                oldest = it;
            }
        }
        if (oldest == images_.end()) break;
        evict(oldest);
    }
}

}  // namespace pr::sdl
