#pragma once

// A picture packed ready to draw: the pixels the window would get from its
// PNG (decoded and converted to ARGB8888), stored beside it as they lie in
// memory, so that the first frame reads them instead of inflating and
// converting (the splash's picture alone takes 15 ms that way). The pack
// builder writes one for each picture the splash draws.
//
// The file, every number a little-endian 32-bit word:
//   "PRPX", version, CRC-32 of everything after it,
//   the PNG's size in bytes and its CRC-32 (the picture it was made from),
//   width, height, flags (1: every pixel opaque; 2: drawn blended),
//   then width x height ARGB8888 pixels, row by row.
// A file that is damaged, of another version or size, or made from another
// PNG than the one beside it is not used: the PNG is decoded instead.

#include <SDL.h>

#include <filesystem>
#include <string>

namespace pr::sdl {

// Where the ready copy of a picture lies: "a/b.png" -> "a/b.argb".
std::filesystem::path ready_path(const std::filesystem::path& png);

// Writes the ready copy of the PNG `png_bytes` with its decoded pixels
// (ARGB8888, as the window converts them). False, with why, when it cannot.
bool write_ready_picture(const std::filesystem::path& file, const std::string& png_bytes,
                         SDL_Surface* argb, std::string& why);

// The ready copy of the PNG `png_bytes` (read from file), as an ARGB8888
// surface the caller frees, with `opaque` set; null, with why, when there
// is none fit to use.
SDL_Surface* read_ready_picture(const std::filesystem::path& file, const std::string& png_bytes,
                                bool& opaque, std::string& why);

}  // namespace pr::sdl
