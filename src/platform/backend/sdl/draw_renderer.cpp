#include "platform/backend/sdl/draw_renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <optional>

#include "platform/backend/sdl/pixel_blend.hpp"

namespace pr::sdl {

namespace {

// The clamped corner radius of a rectangle.
float corner_radius(const Rect& r, float radius) {
    if (!std::isfinite(radius) || radius <= 0) return 0;
    return std::min(radius, std::min(r.width, r.height) / 2);
}

// Off-screen pictures are not even loaded: wide scenes keep art beyond the
// edges for other screen shapes.
bool on_screen(const Rect& r, int width, int height) {
    return r.x < static_cast<float>(width) && r.y < static_cast<float>(height) &&
           r.x + r.width > 0 && r.y + r.height > 0;
}

// A coordinate in whole pixels, kept far inside int's range whatever the
// scene asked for.
int pixel(float v) {
    constexpr float kFar = 1 << 24;
    return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

SDL_Rect pixel_rect(const Rect& r) {
    int x0 = pixel(r.x);
    int y0 = pixel(r.y);
    return {x0, y0, pixel(r.x + r.width) - x0, pixel(r.y + r.height) - y0};
}

// Same size and format.
void copy_pixels(const SDL_Surface* from, SDL_Surface* to) {
    const auto row = static_cast<std::size_t>(from->w) * 4;
    for (int y = 0; y < from->h; ++y) {
        std::memcpy(
            static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(y) * to->pitch,
            static_cast<const Uint8*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch,
            row);
    }
}

// Cuts a copy of `part` stretched over `dst` down to what lands on a w x h
// output: SDL's software renderer scales through a buffer the size of the
// whole destination, which for a picture far larger than the screen is more
// memory than there is. False when none of it lands.
bool visible_part(SDL_Rect& part, SDL_Rect& dst, int w, int h) {
    const SDL_Rect output{0, 0, w, h};
    SDL_Rect seen;
    if (!SDL_IntersectRect(&dst, &output, &seen)) return false;
    if (seen.x == dst.x && seen.y == dst.y && seen.w == dst.w && seen.h == dst.h) return true;
    const double sx = static_cast<double>(part.w) / dst.w;
    const double sy = static_cast<double>(part.h) / dst.h;
    const int x0 = part.x + static_cast<int>(std::floor((seen.x - dst.x) * sx));
    const int y0 = part.y + static_cast<int>(std::floor((seen.y - dst.y) * sy));
    const int x1 = part.x + static_cast<int>(std::ceil((seen.x + seen.w - dst.x) * sx));
    const int y1 = part.y + static_cast<int>(std::ceil((seen.y + seen.h - dst.y) * sy));
    part = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    dst = seen;
    return true;
}

// Both there, of the same size and format.
bool same_surface(const SDL_Surface* a, const SDL_Surface* b) {
    return a != nullptr && b != nullptr && a->w == b->w && a->h == b->h &&
           a->format->format == b->format->format;
}

bool finite_rect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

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

// Signed distance from p to a box of half-size (bx, by) with rounded
// corners of radius r, both centred on the origin.
float rounded_box_distance(float px, float py, float bx, float by, float r) {
    float qx = std::abs(px) - bx + r;
    float qy = std::abs(py) - by + r;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
}

}  // namespace

DrawRenderer::DrawRenderer(SDL_Renderer* renderer, std::filesystem::path asset_root,
                           SDL_Surface* target)
    : renderer_(renderer),
      root_(std::move(asset_root)),
      fonts_(std::make_unique<FontSet>(root_)),
      target_(target) {
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

DrawRenderer::~DrawRenderer() {
    for (auto& [path, img] : images_) {
        if (img.texture != nullptr) SDL_DestroyTexture(img.texture);
        if (img.pixels != nullptr) SDL_FreeSurface(img.pixels);
    }
    for (auto& [key, scaled] : scaled_) free_scaled(scaled);
    forget_veiled();
    for (auto& [key, corner] : corners_) {
        if (corner.texture != nullptr) SDL_DestroyTexture(corner.texture);
    }
    for (auto& block : text_lru_) {
        for (auto& line : block.lines) SDL_DestroyTexture(line.texture);
    }
}

std::size_t DrawRenderer::images_loaded() const {
    return static_cast<std::size_t>(std::count_if(images_.begin(), images_.end(),
                                                  [](const auto& e) { return e.second.loaded(); }));
}

void DrawRenderer::draw(const DrawList& frame) {
    ++frame_;
    // Whatever lies under the last opaque picture or box that covers the
    // whole screen is never seen: start there (a full frame costs a few
    // milliseconds on the software renderer).
    std::optional<std::size_t> cover;
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        if (covers_screen(frame.commands[i], frame.width, frame.height)) cover = i;
    }
    std::size_t first = cover.value_or(0);
    direct_ = writable_target();
    direct_argb_ = direct_ != nullptr && takes_argb(direct_);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t veil_at =
        direct_ != nullptr ? this->veil(frame, first).value_or(kNone) : kNone;
    if (veil_at == kNone) forget_veiled();
    const auto below_begin = frame.commands.begin() + static_cast<std::ptrdiff_t>(first);
    const auto below_end = veil_at == kNone
                               ? below_begin
                               : frame.commands.begin() + static_cast<std::ptrdiff_t>(veil_at + 1);
    const bool still =
        veil_at != kNone && veiled_.clear == frame.clear &&
        std::equal(below_begin, below_end, veiled_.commands.begin(), veiled_.commands.end());
    const bool restored = still && veiled_.kept && same_surface(veiled_.pixels, direct_);
    std::size_t start = first;
    if (restored) {
        copy_pixels(veiled_.pixels, direct_);
        for (auto it = below_begin; it != below_end; ++it) keep_in_use(*it);
        start = veil_at + 1;
    } else if (!cover) {
        if (direct_ != nullptr) {
            Color clear = frame.clear;
            clear.a = 255;
            fill_pixels(direct_, {0, 0, direct_->w, direct_->h}, clear);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, 255);
            SDL_RenderClear(renderer_);
        }
    }
    for (std::size_t i = start; i < frame.commands.size(); ++i) {
        draw_command(frame.commands[i], frame.width, frame.height);
        if (i != veil_at || restored) continue;
        if (!still) {
            veiled_.commands.assign(below_begin, below_end);
            veiled_.clear = frame.clear;
            veiled_.kept = false;
            continue;
        }
        SDL_RenderFlush(renderer_);
        if (!same_surface(veiled_.pixels, direct_)) {
            if (veiled_.pixels != nullptr) SDL_FreeSurface(veiled_.pixels);
            veiled_.pixels = SDL_CreateRGBSurfaceWithFormat(0, direct_->w, direct_->h, 32,
                                                            direct_->format->format);
        }
        if (veiled_.pixels != nullptr) {
            copy_pixels(direct_, veiled_.pixels);
            veiled_.kept = true;
        }
    }
    direct_ = nullptr;
    direct_argb_ = false;
    forget_unused_images();
    trim_text_cache();
}

void DrawRenderer::draw_command(const DrawCommand& c, int width, int height) {
    if (!finite_rect(c.rect) || c.color.a == 0 || !on_screen(c.rect, width, height)) return;
    switch (c.kind) {
        case DrawCommand::Kind::sprite:
            draw_sprite(c);
            break;
        case DrawCommand::Kind::box:
            draw_box(c);
            break;
        case DrawCommand::Kind::frame:
            draw_frame(c);
            break;
        case DrawCommand::Kind::text:
            draw_text(c);
            break;
    }
}

// The last translucent box over the whole screen, the dimming a popup puts
// over the scene.
std::optional<std::size_t> DrawRenderer::veil(const DrawList& frame, std::size_t first) const {
    std::optional<std::size_t> found;
    for (std::size_t i = first; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        const Rect& r = c.rect;
        if (c.kind == DrawCommand::Kind::box && c.color.a > 0 && c.color.a < 255 &&
            finite_rect(r) && corner_radius(r, c.radius) < 0.5f && r.x <= 0 && r.y <= 0 &&
            r.x + r.width >= static_cast<float>(frame.width) &&
            r.y + r.height >= static_cast<float>(frame.height)) {
            found = i;
        }
    }
    return found;
}

void DrawRenderer::forget_veiled() {
    if (veiled_.pixels != nullptr) SDL_FreeSurface(veiled_.pixels);
    veiled_ = Veiled{};
}

// The pictures under a kept veil are still on screen: not to be let go.
void DrawRenderer::keep_in_use(const DrawCommand& c) {
    if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty()) return;
    if (auto it = images_.find(c.sprite.image); it != images_.end()) it->second.last_used = frame_;
    SDL_Rect dst = pixel_rect(c.rect);
    if (auto it = scaled_.find(scaled_key(c, dst.w, dst.h)); it != scaled_.end()) {
        it->second.last_used = frame_;
    }
}

SDL_Surface* DrawRenderer::pixels() {
    // A window's software renderer queues what it is asked to draw: that
    // lands first, so that the frame keeps the list's order.
    if (direct_ != nullptr) SDL_RenderFlush(renderer_);
    return direct_;
}

SDL_Surface* DrawRenderer::writable_target() {
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return nullptr;
    SDL_Surface* s = target_;
    if (s == nullptr) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!can_write_pixels(s)) return nullptr;
    SDL_RenderFlush(renderer_);  // whatever an earlier caller left queued
    return s;
}

bool DrawRenderer::covers_screen(const DrawCommand& c, int width, int height) {
    const Rect& r = c.rect;
    if (!finite_rect(r) || c.color.a < 255 || r.x > 0 || r.y > 0 ||
        r.x + r.width < static_cast<float>(width) || r.y + r.height < static_cast<float>(height)) {
        return false;
    }
    if (c.kind == DrawCommand::Kind::box) return corner_radius(c.rect, c.radius) < 0.5f;
    if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty()) return false;
    const Image& img = image(c.sprite.image);
    SDL_Rect src;
    return img.opaque && source_rect(c.sprite, img, src);
}

DrawRenderer::Image& DrawRenderer::image(const std::string& path) {
    auto [it, added] = images_.try_emplace(path);
    Image& img = it->second;
    img.last_used = frame_;
    if (!added) return img;
    SDL_Surface* loaded = IMG_Load((root_ / path).string().c_str());
    SDL_Surface* argb =
        loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded != nullptr) SDL_FreeSurface(loaded);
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
        std::cerr << "playroom: cannot draw the image '" << path << "': " << SDL_GetError() << '\n';
    }
    return img;
}

SDL_Texture* DrawRenderer::texture_of(Image& img) {
    if (img.texture == nullptr && img.pixels != nullptr) {
        image_bytes_ -= bytes_of(img);
        img.texture = SDL_CreateTextureFromSurface(renderer_, img.pixels);
        if (img.texture != nullptr) SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
        image_bytes_ += bytes_of(img);
    }
    return img.texture;
}

void DrawRenderer::forget_unused_images() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.last_used > kKeepUnusedScaledFrames) {
            free_scaled(it->second);
            scaled_bytes_ -= it->second.bytes;
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = corners_.begin(); it != corners_.end();) {
        if (frame_ - it->second.last_used > kKeepUnusedFrames) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = corners_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        // Missing images stay: they are asked for again and must not be
        // reported twice or looked for on disk every frame.
        auto next = std::next(it);
        if (it->second.loaded() && frame_ - it->second.last_used > kKeepUnusedFrames) {
            forget_image(it);
        }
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
        forget_image(oldest);
    }
}

std::size_t DrawRenderer::bytes_of(const Image& img) {
    std::size_t one =
        static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4;
    return (img.texture != nullptr ? one : 0) + (img.pixels != nullptr ? one : 0);
}

void DrawRenderer::forget_image(std::unordered_map<std::string, Image>::iterator it) {
    image_bytes_ -= bytes_of(it->second);
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    if (it->second.pixels != nullptr) SDL_FreeSurface(it->second.pixels);
    images_.erase(it);
}

bool DrawRenderer::source_rect(const Sprite& sprite, const Image& img, SDL_Rect& src) {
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

void DrawRenderer::draw_sprite(const DrawCommand& c) {
    if (c.sprite.empty()) return;
    Image& img = image(c.sprite.image);
    if (!img.loaded()) return;
    SDL_Rect src;
    if (!source_rect(c.sprite, img, src)) {
        if (reported_.insert(c.sprite.name()).second) {
            std::cerr << "playroom: the image '" << c.sprite.image << "' has no cell "
                      << c.sprite.cell << '\n';
        }
        return;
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
    bool blend = !img.opaque || c.color.a < 255;
    if (!software_) {
        SDL_Texture* texture = texture_of(img);
        if (texture == nullptr) return;
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        SDL_FRect dst{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        return;
    }
    // The software renderer scales with a slow filter on every frame: scale
    // once to the size drawn and copy pixel for pixel after that.
    SDL_Rect dst = pixel_rect(c.rect);
    if (dst.w <= 0 || dst.h <= 0) return;
    const bool scaled = dst.w != src.w || dst.h != src.h;
    const SDL_Rect whole{0, 0, dst.w, dst.h};
    if (direct_argb_ && img.pixels != nullptr && c.color == Color{255, 255, 255, 255}) {
        const SDL_Surface* picture =
            scaled ? scaled_pixels(scaled_key(c, dst.w, dst.h), img, src, dst.w, dst.h)
                   : img.pixels;
        if (picture != nullptr) {
            blit_argb(picture, scaled ? whole : src, pixels(), dst.x, dst.y, img.opaque);
            return;
        }
    }
    // Through SDL: tinted, or no room left for another scaled picture.
    SDL_Texture* texture = texture_of(img);
    if (texture == nullptr) return;
    SDL_Rect part = src;
    if (scaled) {
        if (SDL_Texture* copy =
                scaled_texture(scaled_key(c, dst.w, dst.h), img, src, dst.w, dst.h)) {
            texture = copy;
            part = whole;
        }
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || !visible_part(part, dst, w, h)) return;
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    SDL_RenderCopy(renderer_, texture, &part, &dst);
}

// A cropped picture is another picture than the same one stretched.
std::string DrawRenderer::scaled_key(const DrawCommand& c, int w, int h) {
    return c.sprite.name() + (c.cover ? "@cover" : "@") + std::to_string(w) + 'x' +
           std::to_string(h);
}

void DrawRenderer::free_scaled(Scaled& scaled) {
    if (scaled.texture != nullptr) SDL_DestroyTexture(scaled.texture);
    if (scaled.pixels != nullptr) SDL_FreeSurface(scaled.pixels);
    scaled.texture = nullptr;
    scaled.pixels = nullptr;
}

// A copy just added to an entry: counted, and in use this frame.
void DrawRenderer::keep_scaled(Scaled& entry, std::size_t bytes) {
    entry.bytes += bytes;
    entry.last_used = frame_;
    scaled_bytes_ += bytes;
}

// Room is made by letting go of the pictures drawn longest ago, but not of
// those this frame still needs.
bool DrawRenderer::make_scaled_room(std::size_t bytes) {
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

SDL_Surface* DrawRenderer::scaled_pixels(std::string key, const Image& img, const SDL_Rect& src,
                                         int w, int h) {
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
    keep_scaled(entry, bytes);
    return s;
}

SDL_Texture* DrawRenderer::scaled_texture(std::string key, Image& img, const SDL_Rect& src, int w,
                                          int h) {
    if (auto it = scaled_.find(key); it != scaled_.end() && it->second.texture != nullptr) {
        it->second.last_used = frame_;
        return it->second.texture;
    }
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (!make_scaled_room(bytes)) return nullptr;
    SDL_Texture* source = texture_of(img);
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
    keep_scaled(entry, bytes);
    return t;
}

void DrawRenderer::draw_box(const DrawCommand& c) {
    draw_rounded(c, c.radius, 0);
}

void DrawRenderer::draw_frame(const DrawCommand& c) {
    if (!std::isfinite(c.thickness) || c.thickness <= 0) return;
    draw_rounded(c, c.radius, c.thickness);
}

// Boxes and frames are snapped to whole pixels and drawn in nine pieces:
// four corners cut from a small texture whose alpha is the exact coverage
// of the curve, and plain rectangles between them. Unlike triangles, this
// is anti-aliased the same way by the GPU and the software renderer.
void DrawRenderer::draw_rounded(const DrawCommand& c, float radius, float thickness) {
    int x0 = pixel(c.rect.x);
    int y0 = pixel(c.rect.y);
    int x1 = pixel(c.rect.x + c.rect.width);
    int y1 = pixel(c.rect.y + c.rect.height);
    int w = x1 - x0;
    int h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    int half = std::min(w, h) / 2;
    float r = std::isfinite(radius) ? std::max(radius, 0.f) : 0.f;
    int rad = std::min({pixel(r), half, kMaxCorner});
    // A hairline is drawn a pixel wide and fainter.
    float fade = thickness > 0 && thickness < 1 ? thickness : 1;
    int t = thickness > 0 ? std::min({std::max(1, pixel(thickness)), half, kMaxCorner}) : 0;
    Uint8 alpha = static_cast<Uint8>(std::lround(c.color.a * fade));
    Color colour{c.color.r, c.color.g, c.color.b, alpha};
    SDL_Surface* target = pixels();
    if (target == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   alpha < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, alpha);
    }
    auto fill = [&](int x, int y, int fw, int fh) {
        if (fw <= 0 || fh <= 0) return;
        SDL_Rect rect{x, y, fw, fh};
        if (target != nullptr) {
            fill_pixels(target, rect, colour);
        } else {
            SDL_RenderFillRect(renderer_, &rect);
        }
    };
    int k = std::max(rad, t);  // the size of a corner piece
    if (t == 0) {
        fill(x0 + k, y0, w - 2 * k, h);
        fill(x0, y0 + k, k, h - 2 * k);
        fill(x1 - k, y0 + k, k, h - 2 * k);
    } else {
        fill(x0 + k, y0, w - 2 * k, t);
        fill(x0 + k, y1 - t, w - 2 * k, t);
        fill(x0, y0 + k, t, h - 2 * k);
        fill(x1 - t, y0 + k, t, h - 2 * k);
    }
    if (k == 0) return;
    Corners& entry = corners(rad, t);
    const int size = 2 * k;
    const SDL_Point at[4] = {{x0, y0}, {x1 - k, y0}, {x0, y1 - k}, {x1 - k, y1 - k}};
    if (target != nullptr) {
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t* from = entry.coverage.data() + (i / 2) * k * size + (i % 2) * k;
            blend_coverage(target, at[i].x, at[i].y, k, k, from, size, colour);
        }
        return;
    }
    SDL_Texture* texture = corner_texture(entry, size);
    if (texture == nullptr) return;
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, alpha);
    for (int i = 0; i < 4; ++i) {
        SDL_Rect src{(i % 2) * k, (i / 2) * k, k, k};
        SDL_Rect dst{at[i].x, at[i].y, k, k};
        SDL_RenderCopy(renderer_, texture, &src, &dst);
    }
}

DrawRenderer::Corners& DrawRenderer::corners(int radius, int thickness) {
    auto [it, added] = corners_.try_emplace({radius, thickness});
    Corners& entry = it->second;
    entry.last_used = frame_;
    if (!added) return entry;
    // A whole rounded box (or frame) of twice the corner size: its four
    // quarters are the four corners. Each byte is how much of that pixel
    // the shape covers.
    int k = std::max(radius, thickness);
    int size = 2 * k;
    entry.coverage.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    float half = static_cast<float>(k);
    float inner_half = half - static_cast<float>(thickness);
    float inner_radius = static_cast<float>(std::max(radius - thickness, 0));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = static_cast<float>(x) + 0.5f - half;
            float py = static_cast<float>(y) + 0.5f - half;
            float cover = std::clamp(
                0.5f - rounded_box_distance(px, py, half, half, static_cast<float>(radius)), 0.f,
                1.f);
            if (thickness > 0) {
                float inside = std::clamp(
                    0.5f - rounded_box_distance(px, py, inner_half, inner_half, inner_radius), 0.f,
                    1.f);
                cover = std::max(0.f, cover - inside);
            }
            entry.coverage[static_cast<std::size_t>(y * size + x)] =
                static_cast<std::uint8_t>(std::lround(cover * 255));
        }
    }
    return entry;
}

SDL_Texture* DrawRenderer::corner_texture(Corners& entry, int size) {
    if (entry.texture != nullptr) return entry.texture;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return nullptr;
    for (int y = 0; y < size; ++y) {
        auto* row =
            static_cast<Uint32*>(static_cast<void*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
        for (int x = 0; x < size; ++x) {
            row[x] = (static_cast<Uint32>(entry.coverage[static_cast<std::size_t>(y * size + x)])
                      << 24) |
                     0x00ffffffu;
        }
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (entry.texture != nullptr) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return entry.texture;
}

void DrawRenderer::draw_text(const DrawCommand& c) {
    const TextBlock* block = text_block(c);
    if (block == nullptr) return;
    int x = pixel(c.rect.x);
    int y = pixel(c.rect.y);
    for (const Line& line : block->lines) {
        SDL_Rect dst{x + line.place.x, y + line.place.y, line.place.w, line.place.h};
        SDL_RenderCopy(renderer_, line.texture, nullptr, &dst);
    }
}

const DrawRenderer::TextBlock* DrawRenderer::text_block(const DrawCommand& c) {
    if (c.text.empty() || !std::isfinite(c.font_size) || c.font_size <= 0) return nullptr;
    std::string key;
    key.reserve(c.text.size() + 48);
    key += std::to_string(std::lround(c.rect.width)) + 'x' +
           std::to_string(std::lround(c.rect.height));
    key += ' ' + std::to_string(std::lround(c.font_size * 4)) + (c.bold ? 'b' : 'r');
    key += static_cast<char>('0' + static_cast<int>(c.align));
    key += {static_cast<char>(c.color.r), static_cast<char>(c.color.g),
            static_cast<char>(c.color.b), static_cast<char>(c.color.a), ' '};
    key += c.text;
    if (auto it = text_index_.find(key); it != text_index_.end()) {
        text_lru_.splice(text_lru_.begin(), text_lru_, it->second);
        return &*it->second;
    }
    TextBlock block = render_text(c, key);
    text_bytes_ += block.bytes;
    text_lru_.push_front(std::move(block));
    text_index_.emplace(std::move(key), text_lru_.begin());
    return &text_lru_.front();
}

DrawRenderer::TextBlock DrawRenderer::render_text(const DrawCommand& c, std::string key) {
    TextBlock block;
    block.key = std::move(key);
    TextLayout layout =
        layout_text(*fonts_, c.bold, c.text, c.rect.width, c.rect.height, c.font_size);
    TTF_Font* font = fonts_->font(c.bold, layout.px);
    if (font == nullptr) return block;
    SDL_Color color{c.color.r, c.color.g, c.color.b, 255};
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), color);
        if (s == nullptr) continue;
        Line line;
        line.texture = SDL_CreateTextureFromSurface(renderer_, s);
        const LinePlace at = place_line(layout, i, c.rect.width, c.rect.height, s->w, c.align);
        line.place = {at.x, at.y, s->w, s->h};
        block.bytes += static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        SDL_FreeSurface(s);
        if (line.texture == nullptr) continue;
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(line.texture, c.color.a);
        block.lines.push_back(line);
    }
    return block;
}

void DrawRenderer::trim_text_cache() {
    // The block just drawn is at the front; only older ones go.
    while (text_lru_.size() > 1 &&
           (text_lru_.size() > kTextCacheEntries || text_bytes_ > kTextCacheBytes)) {
        TextBlock& old = text_lru_.back();
        for (auto& line : old.lines) SDL_DestroyTexture(line.texture);
        text_bytes_ -= old.bytes;
        text_index_.erase(old.key);
        text_lru_.pop_back();
    }
}

}  // namespace pr::sdl
