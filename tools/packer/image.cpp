/*
 * Does the pack builder's pixel work on float images: reading colours, cutting, scaling, layering,
 * growing, blurring and tinting. Colours are kept multiplied by alpha, so pixels can be summed and
 * averaged without clear ones adding their colour. Functions that make a picture return a new
 * Image, while draw_over changes its target in place. Scaling, blurring and the distance search
 * behind grown_silhouette each split into passes along rows and along columns, which costs far
 * less than visiting a square around every pixel.
 */
#include "image.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace packer {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Alpha is settled first because it is the upper limit of the other three. With alpha 0.4, a red
// of 0.5 becomes 0.4. The sharpening filter in resized can overshoot in this way.
Rgba clamped(Rgba p) {
    p.a = clamp01(p.a);
    p.r = std::clamp(p.r, 0.0f, p.a);
    p.g = std::clamp(p.g, 0.0f, p.a);
    p.b = std::clamp(p.b, 0.0f, p.a);
    return p;
}

// The weight is 1 at distance 0, 0 at 1 and from 2 on, and slightly negative in between: 0.5625 at
// 0.5 and -0.0625 at 1.5. The negative part keeps edges crisp.
float catmull_rom(float x) {
    x = std::fabs(x);
    if (x < 1.0f) return (1.5f * x - 2.5f) * x * x + 1.0f;
    if (x < 2.0f) return ((-0.5f * x + 2.5f) * x - 4.0f) * x + 2.0f;
    return 0.0f;
}

struct Tap {
    // May be negative, and the weights may run past the far end; convolve_line brings such
    // positions back inside.
    int first = 0;
    std::vector<float> weights;
};

// One row of filter taps per output pixel along an axis of src_len pixels.
std::vector<Tap> make_taps(int src_len, int dst_len) {
    const double scale = static_cast<double>(dst_len) / src_len;
    // Shrinking stretches the filter so that every source pixel has a say: at half size it reaches
    // 4 pixels each way instead of 2. Enlarging leaves it at its natural width.
    const double widen = std::max(1.0, 1.0 / scale);
    const double support = 2.0 * widen;
    std::vector<Tap> taps(static_cast<size_t>(dst_len));
    for (int i = 0; i < dst_len; ++i) {
        // Maps the middle of an output pixel to source positions. From 4 pixels to 2, output 0
        // lies at 0.5 / 0.5 - 0.5 = 0.5, between sources 0 and 1, and its taps run from -3 to 4.
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + support)) - 1;
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = lo;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const float w = catmull_rom(static_cast<float>((j - centre) / widen));
            tap.weights.push_back(w);
            sum += w;
        }
        // The sampled weights rarely add up to exactly 1, and without this an even area would
        // change its brightness.
        for (float& w : tap.weights) w = static_cast<float>(w / sum);
    }
    return taps;
}

template <typename Get, typename Put>
void convolve_line(const std::vector<Tap>& taps, int src_len, Get get, Put put) {
    for (size_t i = 0; i < taps.size(); ++i) {
        const Tap& tap = taps[i];
        Rgba acc;
        for (size_t k = 0; k < tap.weights.size(); ++k) {
            // Positions outside the line read the nearest edge pixel, so borders do not fade.
            const int j = std::clamp(tap.first + static_cast<int>(k), 0, src_len - 1);
            const Rgba& p = get(j);
            const float w = tap.weights[k];
            acc.r += p.r * w;
            acc.g += p.g * w;
            acc.b += p.b * w;
            acc.a += p.a * w;
        }
        put(static_cast<int>(i), acc);
    }
}

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
// "Far" cells hold a large finite value so that no intersection is NaN.
void distance_1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                 std::vector<double>& z) {
    const int n = static_cast<int>(f.size());
    const double inf = std::numeric_limits<double>::infinity();
    auto at = [](auto& vec, int i) -> auto& {
        return vec[static_cast<size_t>(i)];
    };
    // Where the parabolas rooted at q and p cross, with q > p. With both heights 0, roots 4 and 0
    // meet at 16 / 8 = 2.
    auto meet = [&](int q, int p) {
        return ((at(f, q) + double(q) * q) - (at(f, p) + double(p) * p)) / (2.0 * (q - p));
    };
    // v[0..k] lists the roots of the parabolas that form the lowest curve, and number k is lowest
    // from z[k] to z[k + 1]. So z needs one entry more than the line has cells, and the line needs
    // at least one cell.
    int k = 0;
    at(v, 0) = 0;
    at(z, 0) = -inf;
    at(z, 1) = inf;
    for (int q = 1; q < n; ++q) {
        double s = meet(q, at(v, k));
        // A parabola that would start at or before the start of the last one hides it completely,
        // so the last is dropped. The -inf in z[0] stops this before k goes below 0.
        while (s <= at(z, k)) {
            --k;
            s = meet(q, at(v, k));
        }
        ++k;
        at(v, k) = q;
        at(z, k) = s;
        at(z, k + 1) = inf;
    }
    k = 0;
    // q only grows, so k never has to move back and the whole line takes linear time.
    for (int q = 0; q < n; ++q) {
        while (at(z, k + 1) < q) ++k;
        const int p = at(v, k);
        at(d, q) = double(q - p) * (q - p) + at(f, p);
    }
}

// Averages 2 * radius + 1 pixels with a running sum, so the cost does not depend on the radius.
// src and dst must be different images, because pixels leaving the window are read after their own
// place has been written.
void box_pass(const Image& src, Image& dst, int radius, bool horizontal) {
    const int len = horizontal ? src.width() : src.height();
    const int lines = horizontal ? src.height() : src.width();
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto get = [&](int i) -> Rgba {
            // Outside the line a default Rgba is read, not the edge pixel as in convolve_line.
            if (i < 0 || i >= len) return {};
            return horizontal ? src.at(i, line) : src.at(line, i);
        };
        Rgba sum;
        for (int i = -radius; i <= radius; ++i) {
            const Rgba p = get(i);
            sum.r += p.r, sum.g += p.g, sum.b += p.b, sum.a += p.a;
        }
        for (int i = 0; i < len; ++i) {
            Rgba& out = horizontal ? dst.at(i, line) : dst.at(line, i);
            out = {sum.r * norm, sum.g * norm, sum.b * norm, sum.a * norm};
            // The window moves on only after the output is stored: the pixel ahead comes in and
            // the rearmost goes out.
            const Rgba in = get(i + radius + 1);
            const Rgba gone = get(i - radius);
            sum.r += in.r - gone.r, sum.g += in.g - gone.g;
            sum.b += in.b - gone.b, sum.a += in.a - gone.a;
        }
    }
}

}  // namespace

Rgba parse_colour(std::string_view hex) {
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') {
        throw std::invalid_argument("colour must be #rrggbb or #rrggbbaa, got \"" +
                                    std::string(hex) + "\"");
    }
    float c[4] = {0, 0, 0, 1};
    // Runs three times for #rrggbb, leaving alpha at 1, and four times for #rrggbbaa.
    for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        const int hi = hex_digit(hex[1 + i * 2]);
        const int lo = hex_digit(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            throw std::invalid_argument("bad hex digit in colour \"" + std::string(hex) + "\"");
        }
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Returned multiplied by alpha: #ff000080 gives about (0.502, 0, 0, 0.502).
    return {c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]};
}

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height, fill) {}

Box opaque_bounds(const Image& img) {
    // The limits start inside out, so the first pixel found sets all four, and an x1 still at -1
    // means that none was.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // Alpha of 2/255 or less counts as empty, so a faint haze does not widen the box.
            if (img.at(x, y).a > 2.0f / 255.0f) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The box must lie within img, as nothing is clipped here.
Image cropped(const Image& img, Box box) {
    Image out(box.w, box.h);
    for (int y = 0; y < box.h; ++y) {
        for (int x = 0; x < box.w; ++x) out.at(x, y) = img.at(box.x + x, box.y + y);
    }
    return out;
}

Image padded(const Image& img, int pad) {
    Image out(img.width() + 2 * pad, img.height() + 2 * pad);
    draw_over(out, img, pad, pad);
    return out;
}

Image resized(const Image& img, int width, int height) {
    if (width == img.width() && height == img.height()) return img;
    const std::vector<Tap> across = make_taps(img.width(), width);
    const std::vector<Tap> down = make_taps(img.height(), height);
    // Already the new width but still the old height. It is not clamped, so the second pass works
    // on the exact sums and only the final pixels are limited.
    Image wide(width, img.height());
    for (int y = 0; y < img.height(); ++y) {
        convolve_line(
            across, img.width(), [&](int x) -> const Rgba& { return img.at(x, y); },
            [&](int x, Rgba p) { wide.at(x, y) = p; });
    }
    Image out(width, height);
    for (int x = 0; x < width; ++x) {
        convolve_line(
            down, img.height(), [&](int y) -> const Rgba& { return wide.at(x, y); },
            [&](int y, Rgba p) { out.at(x, y) = clamped(p); });
    }
    return out;
}

// The tighter side decides: 200x100 in a 50x50 box gives 50x25. The lower limit of 1 keeps thin
// pictures alive, as 1000x2 in 100x100 would round to a height of 0. Neither w nor h may be 0.
void fit_size(int w, int h, int box_w, int box_h, int& out_w, int& out_h) {
    const double scale = std::min(static_cast<double>(box_w) / w, static_cast<double>(box_h) / h);
    out_w = std::max(1, static_cast<int>(std::lround(w * scale)));
    out_h = std::max(1, static_cast<int>(std::lround(h * scale)));
}

void draw_over(Image& dst, const Image& src, int x, int y, float opacity) {
    // Only the overlap is visited, so src may hang over any side of dst, and x and y may be
    // negative.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width(), x + src.width());
    const int y1 = std::min(dst.height(), y + src.height());
    for (int dy = y0; dy < y1; ++dy) {
        for (int dx = x0; dx < x1; ++dx) {
            const Rgba& s = src.at(dx - x, dy - y);
            Rgba& d = dst.at(dx, dy);
            const float sa = s.a * opacity;
            // What is left of the target under the new layer: half-clear red over opaque white
            // keeps 0.5 of the white, and alpha comes out at 1 again.
            const float keep = 1.0f - sa;
            d = clamped({s.r * opacity + d.r * keep, s.g * opacity + d.g * keep,
                         s.b * opacity + d.b * keep, sa + d.a * keep});
        }
    }
}

// The result has the size of img, so a shape that grows past the edge is cut off unless the
// picture was padded first.
Image grown_silhouette(const Image& img, float radius, Rgba colour) {
    const int w = img.width(), h = img.height();
    constexpr double kFar = 1e20;
    std::vector<double> grid(static_cast<size_t>(w) * h);
    auto cell = [&](int x, int y) -> double& { return grid[static_cast<size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) cell(x, y) = img.at(x, y).a >= 0.5f ? 0 : kFar;
    }
    const size_t n = static_cast<size_t>(std::max(w, h));
    std::vector<double> f, d, z(n + 1);
    std::vector<int> v(n);
    auto run = [&](int len, auto&& ref) {
        f.resize(static_cast<size_t>(len));
        d.resize(static_cast<size_t>(len));
        for (int i = 0; i < len; ++i) f[static_cast<size_t>(i)] = ref(i);
        distance_1d(f, d, v, z);
        for (int i = 0; i < len; ++i) ref(i) = d[static_cast<size_t>(i)];
    };
    // After the columns each cell holds the squared distance to the nearest solid pixel above or
    // below. The rows then add the sideways part: 3 across and 4 down give 25, whose root is 5.
    for (int x = 0; x < w; ++x) run(h, [&](int y) -> double& { return cell(x, y); });
    for (int y = 0; y < h; ++y) run(w, [&](int x) -> double& { return cell(x, y); });
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dist = static_cast<float>(std::sqrt(cell(x, y)));
            // The rim fades over one pixel: with radius 3, cover is 1 at distance 2.5, 0.5 at 3
            // and 0 at 3.5. The picture's own alpha is kept where it is higher.
            const float cover = std::max(img.at(x, y).a, clamp01(radius + 0.5f - dist));
            out.at(x, y) = {colour.r * cover, colour.g * cover, colour.b * cover, colour.a * cover};
        }
    }
    return out;
}

Image blurred(const Image& img, int radius) {
    if (radius <= 0) return img;
    Image a = img, b(img.width(), img.height());
    // Three box blurs in a row come close to a Gaussian and spread up to 3 * radius pixels. Each
    // round goes from a to b and back, so the result always ends in a.
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(a, b, radius, true);
        box_pass(b, a, radius, false);
    }
    return a;
}

Image tinted(const Image& img, Rgba colour) {
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgba& p = img.at(x, y);
            // Only the alpha of img counts. All four parts of the colour shrink together, so a
            // colour already multiplied by its alpha stays so.
            out.at(x, y) = {colour.r * p.a, colour.g * p.a, colour.b * p.a, colour.a * p.a};
        }
    }
    return out;
}

}  // namespace packer
