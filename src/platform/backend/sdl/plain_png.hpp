#pragma once

// The pictures of the pack straight from PNG to what the window draws:
// ARGB8888 pixels, blended where the PNG has an alpha channel, with the
// same pixels, blend mode and opacity as SDL_image's decoding followed by
// SDL's conversion. The whole image data is inflated in one call
// (libdeflate, several times quicker than zlib's streaming inflate) and
// each row is unfiltered and then written as ARGB in the same pass over
// the picture, so a card face costs a fraction of SDL_image's decoding.
//
// Only the kind the pack builder writes is read here: 8 bits a channel,
// RGB or RGBA, not interlaced, without a transparent colour. Any other
// PNG, and any whose chunks or data do not check out, gives null: the
// caller then decodes it with SDL_image, which reads every kind and says
// what is wrong with a damaged one.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pr::sdl {

// The row filters a PNG may use, as a mask (1 << filter type).
enum PngFilter : unsigned {
    kFilterNone = 1,
    kFilterSub = 2,
    kFilterUp = 4,
    kFilterAverage = 8,
    kFilterPaeth = 16,
};
// The filters quick to undo. Average and Paeth take each byte from the
// one before it through arithmetic that cannot run many bytes at once;
// for the pack's pictures they save about 3% of the file and cost more
// than half of the decoding.
constexpr unsigned kQuickFilters = kFilterNone | kFilterSub | kFilterUp;

// `height` rows of `width` RGB or RGBA pixels (`channels` 3 or 4, 8 bits a
// channel, rows packed) as a PNG of that kind: each row with whichever of
// `filters` leaves the smallest sum of magnitudes (the usual guess at what
// compresses best), deflated by libdeflate. The packer's writer;
// read_plain_png reads it back.
std::string write_plain_png(const std::uint8_t* rows, int width, int height, int channels,
                            unsigned filters = kQuickFilters);

// The ARGB8888 surface the caller frees, with `opaque` set when every
// pixel is opaque; null when `png` is not a PNG this reads (see above).
SDL_Surface* read_plain_png(std::string_view png, bool& opaque);

}  // namespace pr::sdl
