// packer: builds Playroom's asset pack. Run by the build (target "pack");
// see assets/PACK.md for what it writes.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "pack_builder.hpp"

namespace {

constexpr const char* kUsage =
    "usage: packer --manifest FILE --art DIR --scenes DIR --credits FILE --out DIR\n"
    "              [--stamps DIR] [--fonts DIR]\n";

}  // namespace

int main(int argc, char** argv) {
    packer::PackInputs in;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "packer: " << opt << " needs a value\n" << kUsage;
            return 2;
        }
        const char* value = argv[++i];
        if (opt == "--manifest")
            in.manifest = value;
        else if (opt == "--art")
            in.art_dir = value;
        else if (opt == "--scenes")
            in.scenes_dir = value;
        else if (opt == "--credits")
            in.credits = value;
        else if (opt == "--out")
            in.out_dir = value;
        else if (opt == "--stamps")
            in.stamps_root = value;
        else if (opt == "--fonts")
            in.fonts_dir = value;
        else {
            std::cerr << "packer: unknown option " << opt << "\n" << kUsage;
            return 2;
        }
    }
    if (in.manifest.empty() || in.art_dir.empty() || in.scenes_dir.empty() || in.credits.empty() ||
        in.out_dir.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        packer::build_pack(in);
    } catch (const std::exception& e) {
        std::cerr << "packer: error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
