// Pixel work for the pack builder: everything here is plain arithmetic on
// premultiplied RGBA floats, so compositing, scaling and effects give the
// same bytes on every run.
#pragma once

#include <string_view>
#include <vector>

namespace packer {

// Premultiplied: r, g and b never exceed a.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument otherwise.
Rgba parse_colour(std::string_view hex);

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Rgba& at(int x, int y) { return px_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * width_ + x]; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> px_;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// Bounding box of the pixels that are not (nearly) transparent; an empty box
// when the whole image is.
Box opaque_bounds(const Image& img);
Image cropped(const Image& img, Box box);
Image padded(const Image& img, int pad);

// Separable resampling: a Catmull-Rom kernel widened by the reduction factor,
// so enlarging small stamps stays crisp and shrinking does not alias.
Image resized(const Image& img, int width, int height);

// The largest size with img's aspect ratio that fits in box_w x box_h.
void fit_size(int w, int h, int box_w, int box_h, int& out_w, int& out_h);

// Source-over at an integer offset; opacity scales the source.
void draw_over(Image& dst, const Image& src, int x, int y, float opacity = 1.0f);

// A flat colour in the shape of img grown outward by radius pixels, with an
// antialiased rim. Same size as img: pad first if the growth must not clip.
Image grown_silhouette(const Image& img, float radius, Rgba colour);

// Gaussian-like blur (three box passes) of the whole image.
Image blurred(const Image& img, int radius);

// Multiplies every pixel, e.g. to tint a silhouette into a shadow.
Image tinted(const Image& img, Rgba colour);

}  // namespace packer
