#include "platform/backend/sdl/draw_renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>

namespace pr::sdl {

namespace {

SDL_Color sdl_color(Color c, float alpha = 1) {
    return {c.r, c.g, c.b,
            static_cast<std::uint8_t>(std::lround(c.a * std::clamp(alpha, 0.f, 1.f)))};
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

// Points around a rounded rectangle grown by `grow` on every side (negative
// shrinks it), clockwise from the top-left corner. Every call with the same
// segment count gives the same number of points, so rings can be stitched.
void outline(std::vector<SDL_FPoint>& out, const Rect& r, float radius, float grow, int segments) {
    out.clear();
    float x0 = r.x - grow;
    float y0 = r.y - grow;
    float x1 = r.x + r.width + grow;
    float y1 = r.y + r.height + grow;
    if (x1 < x0) x0 = x1 = (x0 + x1) / 2;
    if (y1 < y0) y0 = y1 = (y0 + y1) / 2;
    float rad = std::clamp(radius + grow, 0.f, std::min(x1 - x0, y1 - y0) / 2);
    const SDL_FPoint centres[4] = {
        {x0 + rad, y0 + rad}, {x1 - rad, y0 + rad}, {x1 - rad, y1 - rad}, {x0 + rad, y1 - rad}};
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int corner = 0; corner < 4; ++corner) {
        float start = kPi + static_cast<float>(corner) * kPi / 2;
        for (int i = 0; i <= segments; ++i) {
            float a = start + static_cast<float>(i) * (kPi / 2) / static_cast<float>(segments);
            out.push_back(
                {centres[corner].x + rad * std::cos(a), centres[corner].y + rad * std::sin(a)});
        }
    }
}

int segments_for(float radius) {
    return std::clamp(static_cast<int>(std::sqrt(std::max(radius, 0.f)) * 2.5f), 1, 24);
}

// The clamped corner radius of a rectangle, as both boxes and frames use it.
float corner_radius(const Rect& r, float radius) {
    if (!std::isfinite(radius) || radius <= 0) return 0;
    return std::min(radius, std::min(r.width, r.height) / 2);
}

}  // namespace

DrawRenderer::DrawRenderer(SDL_Renderer* renderer, std::filesystem::path asset_root)
    : renderer_(renderer), root_(std::move(asset_root)), fonts_(std::make_unique<FontSet>(root_)) {}

DrawRenderer::~DrawRenderer() {
    for (auto& [path, img] : images_) {
        if (img.texture != nullptr) SDL_DestroyTexture(img.texture);
    }
    for (auto& block : text_lru_) {
        for (auto& line : block.lines) SDL_DestroyTexture(line.texture);
    }
}

std::size_t DrawRenderer::images_loaded() const {
    return static_cast<std::size_t>(std::count_if(
        images_.begin(), images_.end(), [](const auto& e) { return e.second.texture != nullptr; }));
}

void DrawRenderer::draw(const DrawList& frame) {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, frame.clear.r, frame.clear.g, frame.clear.b, 255);
    SDL_RenderClear(renderer_);
    for (const DrawCommand& c : frame.commands) {
        if (!finite_rect(c.rect) || c.color.a == 0) continue;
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
    forget_unused_images();
    trim_text_cache();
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
        img.texture = SDL_CreateTextureFromSurface(renderer_, argb);
        img.width = argb->w;
        img.height = argb->h;
        img.opaque = all_opaque(argb);
        SDL_FreeSurface(argb);
    }
    if (img.texture == nullptr) {
        if (reported_.insert(path).second) {
            std::cerr << "playroom: cannot draw the image '" << path << "': " << SDL_GetError()
                      << '\n';
        }
    } else {
        SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    }
    return img;
}

void DrawRenderer::forget_unused_images() {
    for (auto it = images_.begin(); it != images_.end();) {
        // Missing images stay: they are asked for again and must not be
        // reported twice or looked for on disk every frame.
        if (it->second.texture != nullptr && frame_ - it->second.last_used > kKeepUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawRenderer::draw_sprite(const DrawCommand& c) {
    if (c.sprite.empty()) return;
    Image& img = image(c.sprite.image);
    if (img.texture == nullptr) return;
    SDL_Rect src{0, 0, img.width, img.height};
    if (c.sprite.cell >= 0) {
        int cols = c.sprite.cols;
        int rows = c.sprite.rows;
        if (cols <= 0 || rows <= 0 || c.sprite.cell >= cols * rows) {
            if (reported_.insert(c.sprite.name()).second) {
                std::cerr << "playroom: the image '" << c.sprite.image << "' has no cell "
                          << c.sprite.cell << '\n';
            }
            return;
        }
        int col = c.sprite.cell % cols;
        int row = c.sprite.cell / cols;
        src.x = col * img.width / cols;
        src.y = row * img.height / rows;
        src.w = (col + 1) * img.width / cols - src.x;
        src.h = (row + 1) * img.height / rows - src.y;
    }
    bool blend = !img.opaque || c.color.a < 255;
    SDL_SetTextureBlendMode(img.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(img.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(img.texture, c.color.a);
    SDL_FRect dst{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
    SDL_RenderCopyF(renderer_, img.texture, &src, &dst);
}

void DrawRenderer::draw_box(const DrawCommand& c) {
    float radius = corner_radius(c.rect, c.radius);
    if (radius < 0.5f) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_FRect r{c.rect.x, c.rect.y, c.rect.width, c.rect.height};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    // A solid fan inside, and a one-pixel ring that fades out across the
    // edge: the anti-aliasing, for GPU and software renderers alike.
    int segments = segments_for(radius);
    std::vector<SDL_FPoint> inner;
    std::vector<SDL_FPoint> outer;
    outline(inner, c.rect, radius, -0.5f, segments);
    outline(outer, c.rect, radius, 0.5f, segments);
    SDL_Color solid = sdl_color(c.color);
    SDL_Color clear = sdl_color(c.color, 0);
    vertices_.clear();
    indices_.clear();
    int n = static_cast<int>(inner.size());
    vertices_.push_back(
        {{c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2}, solid, {0, 0}});
    for (const auto& p : inner) vertices_.push_back({p, solid, {0, 0}});
    for (const auto& p : outer) vertices_.push_back({p, clear, {0, 0}});
    for (int i = 0; i < n; ++i) {
        int a = 1 + i;
        int b = 1 + (i + 1) % n;
        indices_.insert(indices_.end(), {0, a, b, a, a + n, b + n, a, b + n, b});
    }
    render_geometry();
}

void DrawRenderer::draw_frame(const DrawCommand& c) {
    float t = std::isfinite(c.thickness)
                  ? std::min(c.thickness, std::min(c.rect.width, c.rect.height) / 2)
                  : 0;
    if (t <= 0) return;
    float radius = corner_radius(c.rect, c.radius);
    // Rings from the outside in: faded, solid, solid, faded. A hairline
    // thinner than a pixel is drawn one pixel wide and fainter instead.
    float fade = std::min(1.f, t);
    float w = std::max(t, 1.f);
    float grows[4] = {0.5f, -0.5f, 0.5f - w, -0.5f - w};
    if (w <= 1) grows[1] = grows[2] = -0.5f;
    int segments = segments_for(radius);
    SDL_Color colors[4] = {sdl_color(c.color, 0), sdl_color(c.color, fade),
                           sdl_color(c.color, fade), sdl_color(c.color, 0)};
    vertices_.clear();
    indices_.clear();
    std::vector<SDL_FPoint> ring;
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        // The inner rings follow the inner rounded rectangle, whose corners
        // are tighter by the thickness, as a wide pen draws them.
        outline(ring, c.rect, radius, grows[k], segments);
        n = static_cast<int>(ring.size());
        for (const auto& p : ring) vertices_.push_back({p, colors[k], {0, 0}});
    }
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i) {
            int a = k * n + i;
            int b = k * n + (i + 1) % n;
            indices_.insert(indices_.end(), {a, a + n, b + n, a, b + n, b});
        }
    }
    render_geometry();
}

void DrawRenderer::draw_text(const DrawCommand& c) {
    const TextBlock* block = text_block(c);
    if (block == nullptr) return;
    int x = static_cast<int>(std::lround(c.rect.x));
    int y = static_cast<int>(std::lround(c.rect.y));
    for (const Line& line : block->lines) {
        SDL_Rect dst{x + line.place.x, y + line.place.y, line.place.w, line.place.h};
        SDL_RenderCopy(renderer_, line.texture, nullptr, &dst);
    }
}

void DrawRenderer::render_geometry() {
    // Untextured triangles blend by the renderer's draw mode, not their own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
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
    float top = (c.rect.height - static_cast<float>(layout.height)) / 2;
    SDL_Color color{c.color.r, c.color.g, c.color.b, 255};
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        if (layout.lines[i].empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), color);
        if (s == nullptr) continue;
        Line line;
        line.texture = SDL_CreateTextureFromSurface(renderer_, s);
        float free = c.rect.width - static_cast<float>(s->w);
        float left = c.align == ui::Align::left ? 0 : c.align == ui::Align::right ? free : free / 2;
        line.place = {static_cast<int>(std::lround(left)),
                      static_cast<int>(std::lround(top)) + static_cast<int>(i) * layout.line_skip,
                      s->w, s->h};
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
