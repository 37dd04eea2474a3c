// Picture files as the window reads the pack's PNGs (sdl/plain_png.hpp):
// whatever the bytes, the reader gives a picture of the size the header
// claims, with `opaque` true to its pixels, or null; never a read outside
// the input or a write outside the picture.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/backend/sdl/plain_png.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bool opaque = false;
    SDL_Surface* s =
        pr::sdl::read_plain_png(std::string_view(reinterpret_cast<const char*>(data), size), opaque);
    if (s == nullptr) return 0;
    bool every_opaque = true;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) every_opaque = every_opaque && (row[x] >> 24) == 0xff;
    }
    if (every_opaque != opaque) std::abort();
    SDL_FreeSurface(s);
    return 0;
}
