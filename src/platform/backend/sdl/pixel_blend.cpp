#include "platform/backend/sdl/pixel_blend.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace pr::sdl {

namespace {

// SDL's (a * b) / 255, without the division: exact for every product of two
// bytes.
inline unsigned mul255(unsigned a, unsigned b) {
    unsigned x = a * b;
    return (x + 1 + (x >> 8)) >> 8;
}

inline std::uint16_t mul255_16(std::uint16_t a, std::uint16_t b) {
    auto x = static_cast<std::uint16_t>(a * b);
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(x + 1 + (x >> 8)) >> 8);
}

// The byte of a pixel that holds the channel at `shift`.
int byte_of(Uint8 shift) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return shift / 8;
#else
    return 3 - shift / 8;
#endif
}

bool byte_channel(Uint32 mask, Uint8 shift) {
    return shift % 8 == 0 && mask == (Uint32{0xff} << shift);
}

// The colour's four bytes in the surface's order; the byte of a surface
// without alpha gets the alpha too, which nothing reads.
std::array<Uint8, 4> in_order(const SDL_PixelFormat& f, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    std::array<Uint8, 4> out{a, a, a, a};
    out[byte_of(f.Rshift)] = r;
    out[byte_of(f.Gshift)] = g;
    out[byte_of(f.Bshift)] = b;
    return out;
}

bool clip(const SDL_Surface* s, int& x, int& y, int& w, int& h, int& skip_x, int& skip_y) {
    skip_x = std::max(0, -x);
    skip_y = std::max(0, -y);
    int x1 = std::min(s->w, x + w);
    int y1 = std::min(s->h, y + h);
    x = std::max(0, x);
    y = std::max(0, y);
    w = x1 - x;
    h = y1 - y;
    return w > 0 && h > 0;
}

Uint8* row_at(SDL_Surface* s, int x, int y) {
    return static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch +
           static_cast<std::ptrdiff_t>(x) * 4;
}

}  // namespace

bool can_write_pixels(const SDL_Surface* s) {
    if (s == nullptr || s->pixels == nullptr || SDL_MUSTLOCK(s)) return false;
    const SDL_PixelFormat* f = s->format;
    if (f == nullptr || f->BytesPerPixel != 4) return false;
    if (!byte_channel(f->Rmask, f->Rshift) || !byte_channel(f->Gmask, f->Gshift) ||
        !byte_channel(f->Bmask, f->Bshift) ||
        (f->Amask != 0 && !byte_channel(f->Amask, f->Ashift))) {
        return false;
    }
    // Three different bytes for red, green and blue.
    return f->Rshift != f->Gshift && f->Gshift != f->Bshift && f->Rshift != f->Bshift;
}

namespace {

// One colour made ready for a surface: replaced as one 32-bit value when it
// is opaque, otherwise blended as out = pre + in * (255 - a) / 255.
struct Paint {
    bool opaque = false;
    Uint32 packed = 0;
    std::array<Uint8, 4> pre{};
    std::array<Uint8, 16> pattern{};  // pre four times over
    std::uint16_t keep = 0;

    Paint(const SDL_PixelFormat& f, Color c) : opaque(c.a == 255) {
        if (opaque) {
            std::array<Uint8, 4> bytes = in_order(f, c.r, c.g, c.b, 255);
            std::memcpy(&packed, bytes.data(), 4);
            return;
        }
        const unsigned a = c.a;
        pre = in_order(f, static_cast<Uint8>(mul255(c.r, a)), static_cast<Uint8>(mul255(c.g, a)),
                       static_cast<Uint8>(mul255(c.b, a)), c.a);
        for (std::size_t k = 0; k < pattern.size(); ++k) pattern[k] = pre[k % 4];
        keep = static_cast<std::uint16_t>(255 - a);
    }

    // n pixels from p on.
    void run(Uint8* p, int n) const {
        if (opaque) {
            std::fill_n(static_cast<Uint32*>(static_cast<void*>(p)), n, packed);
            return;
        }
        // Four pixels at a time in 16-bit steps, which fit every product: a
        // loop the compiler turns into vector code.
        const int bytes = n * 4;
        int i = 0;
        for (; i + 16 <= bytes; i += 16) {
            for (int k = 0; k < 16; ++k) {
                p[i + k] = static_cast<Uint8>(pattern[static_cast<std::size_t>(k)] +
                                              mul255_16(p[i + k], keep));
            }
        }
        for (; i < bytes; ++i) {
            p[i] = static_cast<Uint8>(pre[static_cast<std::size_t>(i % 4)] + mul255_16(p[i], keep));
        }
    }
};

}  // namespace

void fill_pixels(SDL_Surface* s, const SDL_Rect& r, Color c) {
    int x = r.x;
    int y = r.y;
    int w = r.w;
    int h = r.h;
    int skip_x = 0;
    int skip_y = 0;
    if (c.a == 0 || !clip(s, x, y, w, h, skip_x, skip_y)) return;
    const Paint paint(*s->format, c);
    for (int j = 0; j < h; ++j) paint.run(row_at(s, x, y + j), w);
}

void blend_coverage(SDL_Surface* s, int x, int y, int w, int h, const std::uint8_t* mask, int pitch,
                    Color c) {
    int skip_x = 0;
    int skip_y = 0;
    if (c.a == 0 || mask == nullptr || !clip(s, x, y, w, h, skip_x, skip_y)) return;
    const Paint whole(*s->format, c);
    const std::array<int, 4> at{byte_of(s->format->Rshift), byte_of(s->format->Gshift),
                                byte_of(s->format->Bshift), 0};
    // The fourth byte is whichever the colours leave free.
    const int other = 6 - at[0] - at[1] - at[2];
    for (int j = 0; j < h; ++j) {
        const std::uint8_t* m = mask + static_cast<std::ptrdiff_t>(skip_y + j) * pitch + skip_x;
        Uint8* row = row_at(s, x, y + j);
        for (int i = 0; i < w;) {
            if (m[i] == 255) {
                // Most of a corner is all inside: painted as a run.
                int end = i + 1;
                while (end < w && m[end] == 255) ++end;
                whole.run(row + static_cast<std::ptrdiff_t>(i) * 4, end - i);
                i = end;
                continue;
            }
            unsigned a = mul255(m[i], c.a);
            Uint8* p = row + static_cast<std::ptrdiff_t>(i) * 4;
            ++i;
            if (a == 0) continue;
            unsigned keep = 255 - a;
            p[at[0]] = static_cast<Uint8>(mul255(c.r, a) + mul255(p[at[0]], keep));
            p[at[1]] = static_cast<Uint8>(mul255(c.g, a) + mul255(p[at[1]], keep));
            p[at[2]] = static_cast<Uint8>(mul255(c.b, a) + mul255(p[at[2]], keep));
            p[other] = static_cast<Uint8>(a + mul255(p[other], keep));
        }
    }
}

}  // namespace pr::sdl
