/*
 * Turns the command line into one of three runs of the app: a check of its scenes and fonts, a
 * game in a window, or a script of driver commands. Options are parsed before the app is built,
 * and a bad one ends the program with exit code 2. The language is settled next, since the app has
 * to say which ones it has, and the check branches off before a seed is picked. The window and the
 * script run get their engine from the same app, with the same seed, overlay, language and hook
 * for keeping a language.
 */
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/backend/sdl/asset_decoder.hpp"
#include "platform/backend/sdl/font_set.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"
#include "platform/line_host.hpp"
#include "platform/text/language.hpp"
#include "platform/text/language_setting.hpp"

namespace {

void usage(std::ostream& out) {
    out << "usage: playroom [--assets DIR] [--size WxH] [--gui-scale F] [--seed N] "
           "[--debug-overlay] [--lang CODE]\n"
           "       playroom --headless [--seed N] [--size WxH] [--gui-scale F] [--platform NAME]\n"
           "                [--insets L,T,R,B] [--lang CODE] --script FILE|-\n"
           "       playroom --check-scenes [--assets DIR]\n"
           "Plays the app in a window, or runs a script of driver commands without one.\n"
           "Platforms: windows, windows-editor, android, iphone, linux, osx, web.\n"
           "--gui-scale: device pixels per dialog pixel, 0.5 to 8 (a phone reports 2 to 3.5).\n"
           "--insets: the safe-area insets left, top, right, bottom in device pixels.\n"
           "--lang: the pictures' names in this language (fr, pt_BR, sr@latin, ...) instead\n"
           "of the one LANGUAGE, LC_ALL, LC_MESSAGES or LANG asks for.\n";
}

constexpr int kMaxSide = 16384;

// Digits only: no sign, no spaces, nothing after.
bool parse_digits(std::string_view s, std::uint64_t max, std::uint64_t& out) {
    // Without this test an empty text would skip the loop and count as 0.
    if (s.empty()) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so that out can neither pass max nor wrap. With max 16384 and
        // out at 1638, the digit 4 gives (16384 - 4) / 10 = 1638 and is taken, while 5 gives 1637
        // and is refused. max must be at least 9, or the subtraction itself would wrap.
        if (out > (max - digit) / 10) return false;
        out = out * 10 + digit;
    }
    return true;
}

bool parse_size(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    // A second x ends up in the height part and fails there as a non-digit, and "1080x" fails on
    // its empty height. Nothing is written to w and h until both parts have passed.
    if (x == std::string::npos || !parse_digits(std::string_view(s).substr(0, x), kMaxSide, a) ||
        !parse_digits(std::string_view(s).substr(x + 1), kMaxSide, b) || a == 0 || b == 0) {
        return false;
    }
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parse_scale(const std::string& s, float& scale) {
    try {
        std::size_t used = 0;
        scale = std::stof(s, &used);
        // stof stops at the first character it cannot use, so comparing used with the length
        // refuses "2x". NaN fails the range test, and text that is no number at all throws and
        // ends in the catch.
        return used == s.size() && scale >= 0.5f && scale <= 8.0f;
    } catch (const std::exception&) {
        return false;
    }
}

// Four whole numbers of pixels, "L,T,R,B".
bool parse_insets(const std::string& s, pr::Insets& out) {
    float* edges[] = {&out.left, &out.top, &out.right, &out.bottom};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three numbers end at a comma and the fourth at the end of the text. So "1,2,3"
        // fails for want of a third comma, and "1,2,3,4,5" fails because its last piece, "4,5", is
        // not all digits.
        std::size_t end = i < 3 ? s.find(',', at) : s.size();
        std::uint64_t v = 0;
        if (end == std::string::npos ||
            !parse_digits(std::string_view(s).substr(at, end - at), kMaxSide, v))
            return false;
        *edges[i] = static_cast<float>(v);
        at = end + 1;
    }
    return true;
}

bool parse_seed(const std::string& s, std::uint64_t& seed) {
    return parse_digits(s, UINT64_MAX, seed);
}

// What a bad value of an option quotes of it.
std::string cut(const std::string& s) {
    constexpr std::size_t kMax = 60;
    return s.size() <= kMax ? s : s.substr(0, kMax) + "...";
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool check = false;
    bool debug_overlay = false;
    std::string script;
    std::string assets;
    std::string lang;
    int width = 0;
    int height = 0;
    std::uint64_t seed = 0;
    bool seeded = false;
    pr::RuntimePlatform platform = pr::RuntimePlatform::linux_player;
    float gui_scale = 0;  // 0: the front end's own choice
    pr::Insets insets;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it. With none left it
        // returns false, so the option matches no branch below and is reported as a bad option at
        // the end of the chain.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--check-scenes") {
            check = true;
        } else if (a == "--debug-overlay") {
            debug_overlay = true;
        } else if (a == "--script" && value(v)) {
            script = v;
        } else if (a == "--lang" && value(v)) {
            lang = v;
        } else if (a == "--assets" && value(v)) {
            assets = v;
        } else if ((a == "--size" || a == "--seed" || a == "--platform" || a == "--gui-scale" ||
                    a == "--insets") &&
                   value(v)) {
            // Stays null when the value is good. Each test compares the option's name first, so
            // just the parser that belongs to it runs.
            const char* expected = nullptr;
            if (a == "--size" && !parse_size(v, width, height)) {
                expected = "WIDTHxHEIGHT in pixels, each a whole number from 1 to 16384";
            } else if (a == "--seed" && !parse_seed(v, seed)) {
                expected = "a whole number from 0 to 18446744073709551615";
            } else if (a == "--platform" && !pr::parse_platform(v, platform)) {
                expected = "one of the platforms below";
            } else if (a == "--gui-scale" && !parse_scale(v, gui_scale)) {
                expected = "a number from 0.5 to 8";
            } else if (a == "--insets" && !parse_insets(v, insets)) {
                expected = "L,T,R,B, four whole numbers of pixels";
            }
            if (expected != nullptr) {
                std::cerr << "playroom: bad " << a << " '" << cut(v) << "': expected " << expected
                          << '\n';
                usage(std::cerr);
                return 2;
            }
            // A separate flag, because 0 is a valid seed and cannot stand for "none given".
            seeded = seeded || a == "--seed";
        } else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "playroom: bad option '" << cut(a) << "'\n";
            usage(std::cerr);
            return 2;
        }
    }
    if ((headless && script.empty()) || (!headless && !script.empty())) {
        std::cerr << "playroom: --headless and --script go together\n";
        usage(std::cerr);
        return 2;
    }

    pr::App app(assets.empty() ? pr::default_asset_root(argv[0]) : std::filesystem::path(assets));
    if (!lang.empty() && !app.has_language(lang)) {
        std::cerr << "playroom: bad --lang '" << cut(lang) << "': the pack has no such language\n";
        return 2;
    }
    // --lang, else what a grown-up chose in the app, else the system's.
    const auto env = [](const char* name) { return std::getenv(name); };
    const std::string settings = pr::settings_file(env);
    if (lang.empty()) {
        lang = app.start_language(pr::read_kept_language(settings),
                                  pr::desktop_language_preferences(env));
    }
    // Holds its own copy of settings, so each engine can be given the hook without depending on
    // that local. A failed write is reported and otherwise ignored.
    const auto keep = [settings](const std::string& code) {
        if (!pr::keep_language(settings, code)) {
            std::cerr << "playroom: could not keep the language in " << settings << '\n';
        }
    };

    // Faults go to standard output beside the "ok" lines and give exit code 1, apart from the 2 of
    // a bad option. The decoder is made inside the try, so an exception from setting it up is
    // reported in the same way.
    if (check) {
        try {
            pr::sdl::SdlAssetDecoder decoder;
            pr::scene::check_scenes(
                app.loader(),
                [](int n, const std::string& file) {
                    std::cout << "ok: scene " << n << " " << file << '\n';
                },
                &decoder);
        } catch (const std::exception& e) {
            std::cout << "error: " << e.what() << '\n';
            return 1;
        }
        // Without its faces the app would draw no text at all.
        if (std::string why = pr::sdl::FontSet::problem(app.asset_root()); !why.empty()) {
            std::cout << "error: " << why << '\n';
            return 1;
        }
        std::cout << "ok: fonts\n";
        return 0;
    }

    // The clock's tick count varies the deals between runs; --seed makes the choice of seed
    // repeatable.
    if (!seeded) {
        seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    if (!headless) {
        pr::WindowOptions options;
        // Above 0 only after a valid --size, which sets the height too; otherwise the defaults of
        // WindowOptions stand.
        if (width > 0) {
            options.width = width;
            options.height = height;
        }
        options.gui_scale = gui_scale;
        // Capturing by reference holds here because main's locals outlive the call to run_window.
        return pr::run_window(
            [&](pr::Host& host) {
                auto engine = app.make_engine(host, seed, debug_overlay, lang);
                engine->words().keep = keep;
                return engine;
            },
            app.asset_root(), options);
    }

    // A script run without --size gets a fixed portrait screen.
    if (width == 0) {
        width = 1080;
        height = 1920;
    }
    // Declared outside the if below, because in may point at it until driver.run returns.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        std::error_code ec;
        // On some systems a folder opens like a file and fails only when read, so it is ruled out
        // first. The error_code form does not throw; a path that does not exist gives false here
        // and is reported by the failed open.
        if (std::filesystem::is_directory(script, ec)) {
            std::cerr << "playroom: the script '" << script << "' is a folder, not a file\n";
            return 2;
        }
        file.open(script);
        if (!file) {
            std::cerr << "playroom: cannot read the script '" << script
                      << "': " << std::strerror(errno) << '\n';
            return 2;
        }
        in = &file;
    }
    pr::LineHost host(std::cout, platform);
    auto engine = app.make_engine(host, seed, debug_overlay, lang);
    engine->words().keep = keep;
    pr::ScriptDriver driver(*engine, host, std::cout, width, height);
    // 0 means that no --gui-scale was given, and the driver then keeps its own value.
    if (gui_scale > 0) driver.gui_scale = gui_scale;
    driver.insets = insets;
    std::filesystem::path root = app.asset_root();
    driver.screenshot = [root](const pr::DrawList& frame, const std::string& out,
                               std::string& err) {
        return pr::write_screenshot(frame, root, out, err);
    };
    // What the driver returns becomes the exit code of the program.
    return driver.run(*in);
}
