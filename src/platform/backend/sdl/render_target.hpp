#pragma once

// Where a frame's shapes and images land. The renderer picks one target a
// frame: through SDL's renderer on a GPU, through SDL's software renderer,
// or by direct writes into a software target's pixels (direct_target.hpp).
// Text is always drawn through SDL (text_cache.hpp).

#include <SDL.h>

#include "platform/draw_list.hpp"

namespace pr::sdl {

struct CornerMask;
struct Image;
class ImageCache;

class RenderTarget {
  public:
    virtual ~RenderTarget() = default;
    // The whole target in an opaque colour.
    virtual void clear(Color c) = 0;
    // r replaced by c where c is opaque, blended with it where not.
    virtual void fill(const SDL_Rect& r, Color c) = 0;
    // The four quarters of the mask at their top-left corners `at`
    // (top left, top right, bottom left, bottom right), in colour c.
    virtual void corners(CornerMask& mask, const SDL_Point (&at)[4], Color c) = 0;
    // The part `src` of an image over the command's rectangle, tinted by
    // its colour.
    virtual void sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) = 0;
};

// Shapes through SDL_Renderer's own fills and textures.
class SdlTarget : public RenderTarget {
  public:
    SdlTarget(SDL_Renderer* renderer, ImageCache& images) : renderer_(renderer), images_(images) {}
    void clear(Color c) override;
    void fill(const SDL_Rect& r, Color c) override;
    void corners(CornerMask& mask, const SDL_Point (&at)[4], Color c) override;

  protected:
    SDL_Renderer* renderer_;
    ImageCache& images_;
};

// A GPU scales with its own linear filter, at fractional positions.
class GpuTarget final : public SdlTarget {
  public:
    using SdlTarget::SdlTarget;
    void sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) override;
};

// SDL's software renderer scales with a slow filter on every frame: images
// are scaled once to the size drawn (cached) and copied pixel for pixel
// after that.
class SoftwareTarget : public SdlTarget {
  public:
    using SdlTarget::SdlTarget;
    void sprite(const DrawCommand& c, Image& img, const SDL_Rect& src) override;
};

}  // namespace pr::sdl
