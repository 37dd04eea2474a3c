#include "platform/backend/sdl/draw_renderer.hpp"

#include <cmath>
#include <optional>

#include "platform/backend/sdl/draw_geometry.hpp"
#include "platform/backend/sdl/pixel_blend.hpp"

namespace pr::sdl {

namespace {

bool is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

DrawRenderer::DrawRenderer(SDL_Renderer* renderer, std::filesystem::path asset_root,
                           SDL_Surface* target)
    : renderer_(renderer),
      surface_(target),
      software_(is_software(renderer)),
      images_(renderer, asset_root, software_),
      text_(renderer, asset_root),
      gpu_(renderer, images_),
      software_target_(renderer, images_),
      direct_(renderer, images_) {}

void DrawRenderer::draw(const DrawList& frame) {
    ++frame_;
    text_.use_faces(frame.faces);
    images_.begin_frame(frame_, frame.width, frame.height);
    // A turn: the pictures' copies at their new sizes are made over the
    // next frames, stand-ins drawn meanwhile.
    if (width_ != 0 && (frame.width != width_ || frame.height != height_)) {
        images_.defer_copies();
    }
    width_ = frame.width;
    height_ = frame.height;
    SDL_Surface* pixels = writable_target();
    if (pixels != nullptr) {
        direct_.begin(pixels);
        target_ = &direct_;
    } else {
        target_ = software_ ? static_cast<RenderTarget*>(&software_target_) : &gpu_;
    }
    const std::size_t hidden = last_box_cover(frame);
    images_.prefetch(frame, hidden, pixels != nullptr && takes_argb(pixels),
                     [&] { text_.prepare(frame, hidden); });
    // Whatever lies under the last opaque image or box that covers the
    // whole screen is never seen: start there (a full frame costs a few
    // milliseconds on the software renderer).
    std::optional<std::size_t> cover;
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        if (covers_screen(frame.commands[i], frame.width, frame.height)) cover = i;
    }
    const std::size_t first = cover.value_or(0);
    std::size_t start = first;
    if (overlay_.restore(frame, first, pixels)) {
        for (std::size_t i = first; i <= overlay_.overlay(); ++i) {
            images_.mark_in_use(frame.commands[i]);
        }
        start = overlay_.overlay() + 1;
    } else if (!cover) {
        target_->clear(frame.clear);
    }
    for (std::size_t i = start; i < frame.commands.size(); ++i) {
        draw_command(frame.commands[i], frame);
        // Restored, drawing starts after the overlay.
        // A stand-in under it is not kept: what is settled is drawn again.
        if (i == overlay_.overlay()) {
            if (images_.drew_stand_in()) {
                overlay_.forget();
            } else {
                overlay_.drawn(frame, direct_.pixels());
            }
        }
    }
    target_ = nullptr;
    images_.end_frame();
    boxes_.end_frame(frame_);
    text_.end_frame();
}

void DrawRenderer::draw_command(const DrawCommand& c, const DrawList& frame) {
    if (!finite_rect(c.rect) || c.color.a == 0 || !on_screen(c.rect, frame.width, frame.height)) {
        return;
    }
    switch (c.kind) {
        case DrawCommand::Kind::sprite:
            draw_sprite(c);
            break;
        case DrawCommand::Kind::box:
            boxes_.draw(c, c.radius, 0, *target_, frame_);
            break;
        case DrawCommand::Kind::frame:
            if (std::isfinite(c.thickness) && c.thickness > 0) {
                boxes_.draw(c, c.radius, c.thickness, *target_, frame_);
            }
            break;
        case DrawCommand::Kind::text:
            text_.draw(c);
            break;
    }
}

void DrawRenderer::draw_sprite(const DrawCommand& c) {
    if (c.sprite.empty()) return;
    Image& img = images_.image(c.sprite.image);
    if (!img.known) return;
    SDL_Rect src;
    if (images_.source_rect(c, img, src)) target_->sprite(c, img, src);
}

namespace {

// An opaque command over the whole screen: what is under it is never seen.
bool over_whole_screen(const DrawCommand& c, int width, int height) {
    const Rect& r = c.rect;
    return finite_rect(r) && c.color.a == 255 && r.x <= 0 && r.y <= 0 &&
           r.x + r.width >= static_cast<float>(width) &&
           r.y + r.height >= static_cast<float>(height);
}

}  // namespace

// The last box known to cover the screen without looking at any image.
std::size_t DrawRenderer::last_box_cover(const DrawList& frame) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < frame.commands.size(); ++i) {
        const DrawCommand& c = frame.commands[i];
        if (c.kind == DrawCommand::Kind::box && over_whole_screen(c, frame.width, frame.height) &&
            corner_radius(c.rect, c.radius) < 0.5f) {
            found = i;
        }
    }
    return found;
}

bool DrawRenderer::covers_screen(const DrawCommand& c, int width, int height) {
    if (!over_whole_screen(c, width, height)) return false;
    if (c.kind == DrawCommand::Kind::box) return corner_radius(c.rect, c.radius) < 0.5f;
    if (c.kind != DrawCommand::Kind::sprite || c.sprite.empty()) return false;
    const Image& img = images_.image(c.sprite.image);
    SDL_Rect src;
    return img.opaque && ImageCache::cell_rect(c.sprite, img, src);
}

SDL_Surface* DrawRenderer::direct_surface() const {
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return nullptr;
    SDL_Surface* s = surface_;
    if (s == nullptr) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    }
    return can_write_pixels(s) ? s : nullptr;
}

SDL_Surface* DrawRenderer::writable_target() {
    SDL_Surface* s = direct_surface();
    if (s != nullptr) SDL_RenderFlush(renderer_);  // whatever an earlier caller left queued
    return s;
}

void DrawRenderer::warm(const DrawList& frame) {
    SDL_Surface* pixels = direct_surface();
    images_.warm(frame, pixels != nullptr && takes_argb(pixels));
    // Its texts are rendered here (fonts belong to this thread), once its
    // images are made: what decoding leaves on the heap is let go then, not
    // held in place by the texts.
    if (!images_.warming()) text_.prepare(frame, 0);
}

}  // namespace pr::sdl
