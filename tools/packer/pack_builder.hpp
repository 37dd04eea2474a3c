// Builds the asset pack described by assets/manifest.json: composes puzzle
// pictures, card faces and sound buttons from stamps, rasterises our art,
// copies sounds, fonts, scenes and credits, and writes index.json.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace packer {

// A problem with the inputs, worded for whoever runs the build.
class PackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PackInputs {
    std::filesystem::path manifest;
    std::filesystem::path art_dir;
    std::filesystem::path scenes_dir;
    // The interface words, one file per language (strings/ in the pack);
    // none when empty.
    std::filesystem::path strings_dir;
    std::filesystem::path credits;
    std::filesystem::path stamps_root = "/usr/share/tuxpaint/stamps";
    std::filesystem::path effects_root = "/usr/share/tuxpaint/sounds";
    std::filesystem::path fonts_dir = "/usr/share/fonts/opentype/comic-neue";
    std::filesystem::path out_dir;
    // The languages (lang/ in the pack) are written by this script, run with
    // Debian's Python (which has fontTools); none when empty.
    std::filesystem::path languages_tool;
    std::string noto_dirs = "/usr/share/fonts/truetype/noto:/usr/share/fonts/opentype/noto";
    // Cut fonts and re-encoded voices, kept by input between builds.
    std::filesystem::path cache_dir;
    // Written once the pack is in place; removed while it is being made.
    std::filesystem::path stamp;
};

// Writes the whole pack to inputs.out_dir, or throws and leaves whatever was
// there before untouched: the pack is assembled beside it and swapped in
// only once complete (see pack_folder.hpp).
void build_pack(const PackInputs& inputs);

}  // namespace packer
