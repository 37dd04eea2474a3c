#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace pr::sdl {

// Writes `bytes` as `file`: into a new file beside it, every write, the
// flush to disk and the close checked, then renamed over it, so that a full
// disk or a failing device leaves either the old file or the whole new one
// and a message, never a truncated file. A path that names something other
// than a regular file (a device, a folder) is refused, not replaced.
bool replace_file(const std::string& file, const std::vector<unsigned char>& bytes,
                  std::string& error);

// The surface as PNG, encoded in memory (SDL_image does not look at what its
// writes return) and written by replace_file.
bool save_png_file(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace pr::sdl
