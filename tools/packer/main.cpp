// packer: builds Playroom's asset pack. Run by the build (target "pack");
// see assets/PACK.md for what it writes.
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "pack_builder.hpp"
#include "pack_folder.hpp"

namespace {

constexpr const char* kUsage =
    "usage: packer --manifest FILE --art DIR --scenes DIR --credits FILE --out DIR\n"
    "              [--strings DIR] [--stamps DIR] [--effects DIR] [--fonts DIR] [--stamp FILE]\n"
    "              [--languages SCRIPT [--noto DIR:DIR] [--cache DIR]]\n"
    "       packer --check --out DIR --stamp FILE\n"
    "--stamp FILE is written once the pack is whole and in place; --check removes it\n"
    "when it does not match the pack in DIR, so that the next build makes it again.\n";

}  // namespace

// The exit status is 2 for a mistake on the command line, 1 when the check or the build throws,
// and 0 otherwise.
int main(int argc, char** argv) {
    packer::PackInputs in;
    bool check = false;
    // Every option but --check takes the argument after it, so the loop then moves on by two. A
    // repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--check") {
            check = true;
            continue;
        }
        // This comes before the option's name is looked up, so an unknown option in last place is
        // reported as lacking a value.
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
        else if (opt == "--strings")
            in.strings_dir = value;
        else if (opt == "--credits")
            in.credits = value;
        else if (opt == "--out")
            in.out_dir = value;
        else if (opt == "--stamps")
            in.stamps_root = value;
        else if (opt == "--effects")
            in.effects_root = value;
        else if (opt == "--fonts")
            in.fonts_dir = value;
        else if (opt == "--languages")
            in.languages_tool = value;
        else if (opt == "--noto")
            in.noto_dirs = value;
        else if (opt == "--cache")
            in.cache_dir = value;
        else if (opt == "--stamp")
            in.stamp = value;
        else {
            std::cerr << "packer: unknown option " << opt << "\n" << kUsage;
            return 2;
        }
    }
    // Handled before the test for the build's inputs, because a check needs only --out and
    // --stamp.
    if (check) {
        if (in.out_dir.empty() || in.stamp.empty()) {
            std::cerr << kUsage;
            return 2;
        }
        try {
            std::string why;
            // A missing stamp is passed over in silence. Any other mismatch is told on standard
            // output and still exits with 0, so the build that called goes on to make the pack
            // again.
            if (!packer::check_stamp(in.out_dir, in.stamp, why) && why != "no stamp") {
                std::cout << "packer: " << in.out_dir.string() << " is not done (" << why
                          << "); it will be built again\n";
            }
        } catch (const std::exception& e) {
            std::cerr << "packer: error: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    // Only the inputs without which nothing can be planned are tested here. The folders of stamps,
    // effects and fonts are checked by build_pack, which names the package to install.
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
