#include "platform/backend/sdl/pixel_blend.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// On x86-64 the per-pixel loops are built twice, for SSE2 and for AVX2,
// and the program takes the AVX2 form where the processor has it: the
// fills, written for the compiler to vectorise, then run twice as wide; the
// image blend, written in SSE2, with fewer register moves. Same results,
// bit for bit.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define PR_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define PR_WIDE_LOOPS
#endif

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

PR_WIDE_LOOPS void fill_pixels(SDL_Surface* s, const SDL_Rect& r, Color c) {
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

PR_WIDE_LOOPS void blend_coverage(SDL_Surface* s, int x, int y, int w, int h,
                                  const std::uint8_t* mask, int pitch, Color c) {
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
            if (m[i] == 0) {
                // Outside the curve, or inside a frame's ring: left as it is,
                // skipped eight bytes at a time.
                int end = i + 1;
                std::uint64_t eight = 0;
                while (end + 8 <= w && (std::memcpy(&eight, m + end, 8), eight == 0)) end += 8;
                while (end < w && m[end] == 0) ++end;
                i = end;
                continue;
            }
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

bool takes_argb(const SDL_Surface* s) {
    return can_write_pixels(s) && s->format->Rshift == 16 && s->format->Gshift == 8 &&
           s->format->Bshift == 0;
}

namespace {

// One pixel of straight-alpha ARGB over another: out = s * a + d * (1 - a)
// in each colour, a + d * (1 - a) in alpha.
inline Uint32 over(Uint32 s, Uint32 d) {
    const unsigned a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const unsigned keep = 255 - a;
    Uint32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (mul255(s >> shift & 0xff, a) + mul255(d >> shift & 0xff, keep)) << shift;
    }
    return out | ((a + mul255(d >> 24, keep)) << 24);
}

// Straight-alpha pixels over the target's; kFaded: every pixel's alpha
// first scaled by fade / 255 (an image fading in or out).
template <bool kFaded>
[[gnu::always_inline]] inline void blend_row(const Uint32* from, Uint32* to, int n,
                                             [[maybe_unused]] unsigned fade) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: (s' * a + d * (255 - a)) / 255
    // with s' the source with its alpha byte at 255, which makes the alpha
    // lane a + d * (1 - a) as well.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1);
    [[maybe_unused]] const __m128i alpha_byte = _mm_set1_epi32(static_cast<int>(0xff000000u));
    [[maybe_unused]] const __m128i by = _mm_set1_epi16(static_cast<short>(fade));
    auto half = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        if constexpr (kFaded) {
            __m128i scaled = _mm_mullo_epi16(a, by);
            a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(scaled, one), _mm_srli_epi16(scaled, 8)),
                               8);
        }
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, _mm_slli_epi64(full, 48)), a),
                                    _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), _mm_srli_epi16(sum, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s =
            _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(from + i)));
        if constexpr (!kFaded) {
            const __m128i alphas = _mm_and_si128(s, alpha_byte);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alpha_byte)) == 0xffff) {
                _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(to + i)), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xffff) continue;
        }
        const __m128i d =
            _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(to + i)));
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(to + i)),
                         _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        Uint32 s = from[i];
        if constexpr (kFaded) s = (s & 0x00ffffffu) | (mul255(s >> 24, fade) << 24);
        to[i] = over(s, to[i]);
    }
}

}  // namespace

PR_WIDE_LOOPS void blit_argb(const SDL_Surface* from, SDL_Rect from_rect, SDL_Surface* to, int x,
                             int y, bool opaque, std::uint8_t alpha) {
    // The part of the source that exists, then of that what lands on the target.
    SDL_Rect whole{0, 0, from->w, from->h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&from_rect, &whole, &part)) return;
    x += part.x - from_rect.x;
    y += part.y - from_rect.y;
    int w = part.w;
    int h = part.h;
    int skip_x = 0;
    int skip_y = 0;
    if (!clip(to, x, y, w, h, skip_x, skip_y)) return;
    for (int j = 0; j < h; ++j) {
        const auto* src = static_cast<const Uint32*>(static_cast<const void*>(
                              static_cast<const Uint8*>(from->pixels) +
                              static_cast<std::ptrdiff_t>(part.y + skip_y + j) * from->pitch)) +
                          part.x + skip_x;
        auto* dst = static_cast<Uint32*>(static_cast<void*>(row_at(to, x, y + j)));
        if (alpha < 255) {
            blend_row<true>(src, dst, w, alpha);
        } else if (opaque) {
            std::memcpy(dst, src, static_cast<std::size_t>(w) * 4);
        } else {
            blend_row<false>(src, dst, w, 255);
        }
    }
}

void blit_argb_nearest(const SDL_Surface* from, SDL_Rect from_rect, SDL_Surface* to,
                       const SDL_Rect& dst, bool opaque, std::uint8_t alpha) {
    SDL_Rect whole{0, 0, from->w, from->h};
    SDL_Rect part;
    if (dst.w <= 0 || dst.h <= 0 || !SDL_IntersectRect(&from_rect, &whole, &part) ||
        part.w != from_rect.w || part.h != from_rect.h) {
        return;
    }
    int x = dst.x;
    int y = dst.y;
    int w = dst.w;
    int h = dst.h;
    int skip_x = 0;
    int skip_y = 0;
    if (!clip(to, x, y, w, h, skip_x, skip_y)) return;
    // One row of the stretched picture at a time, drawn as blit_argb draws.
    SDL_Surface* row = SDL_CreateRGBSurfaceWithFormat(0, w, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (row == nullptr) return;
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) {
        const auto at = (static_cast<std::int64_t>(skip_x + i) * 2 + 1) * part.w / (2 * dst.w);
        column[static_cast<std::size_t>(i)] = part.x + static_cast<int>(at);
    }
    auto* out = static_cast<Uint32*>(row->pixels);
    for (int j = 0; j < h; ++j) {
        const auto at = (static_cast<std::int64_t>(skip_y + j) * 2 + 1) * part.h / (2 * dst.h);
        const auto* src = static_cast<const Uint32*>(
            static_cast<const void*>(static_cast<const Uint8*>(from->pixels) +
                                     static_cast<std::ptrdiff_t>(part.y + at) * from->pitch));
        // Opaque, written straight into the target's row.
        const bool direct = opaque && alpha == 255;
        Uint32* into =
            direct ? static_cast<Uint32*>(static_cast<void*>(row_at(to, x, y + j))) : out;
        for (int i = 0; i < w; ++i) into[i] = src[column[static_cast<std::size_t>(i)]];
        if (!direct) blit_argb(row, {0, 0, w, 1}, to, x, y + j, opaque, alpha);
    }
    SDL_FreeSurface(row);
}

}  // namespace pr::sdl
