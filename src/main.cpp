#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app.hpp"
#include "platform/backend/headless/headless_host.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"

namespace {

void usage(std::ostream& out) {
    out << "usage: playroom [--assets DIR] [--size WxH] [--gui-scale F] [--seed N] "
           "[--debug-overlay]\n"
           "       playroom --headless [--seed N] [--size WxH] [--gui-scale F] [--platform NAME]\n"
           "                --script FILE|-\n"
           "       playroom --check-scenes [--assets DIR]\n"
           "Plays the app in a window, or runs a script of driver commands without one.\n"
           "Platforms: windows, windows-editor, android, iphone, linux, osx.\n"
           "--gui-scale: device pixels per dialog pixel, 0.5 to 8 (a phone reports 2 to 3.5).\n";
}

bool parse_size(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0;
        std::size_t b = 0;
        w = std::stoi(s.substr(0, x), &a);
        h = std::stoi(s.substr(x + 1), &b);
        return a == x && b == s.size() - x - 1 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
    } catch (const std::exception&) {
        return false;
    }
}

bool parse_scale(const std::string& s, float& scale) {
    try {
        std::size_t used = 0;
        scale = std::stof(s, &used);
        return used == s.size() && scale >= 0.5f && scale <= 8.0f;
    } catch (const std::exception&) {
        return false;
    }
}

bool parse_seed(const std::string& s, std::uint64_t& seed) {
    try {
        std::size_t used = 0;
        if (s.empty() || s[0] == '-') return false;
        seed = std::stoull(s, &used);
        return used == s.size();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool check = false;
    bool debug_overlay = false;
    std::string script;
    std::string assets;
    int width = 0;
    int height = 0;
    std::uint64_t seed = 0;
    bool seeded = false;
    pr::RuntimePlatform platform = pr::RuntimePlatform::linux_player;
    float gui_scale = 0;  // 0: the front end's own choice

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
        } else if (a == "--assets" && value(v)) {
            assets = v;
        } else if (a == "--size" && value(v) && parse_size(v, width, height)) {
        } else if (a == "--seed" && value(v) && parse_seed(v, seed)) {
            seeded = true;
        } else if (a == "--platform" && value(v) && pr::parse_platform(v, platform)) {
        } else if (a == "--gui-scale" && value(v) && parse_scale(v, gui_scale)) {
        } else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "playroom: bad option '" << a << "'\n";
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

    if (check) {
        try {
            pr::scene::check_scenes(app.loader(), [](int n, const std::string& file) {
                std::cout << "ok: scene " << n << " " << file << '\n';
            });
        } catch (const std::exception& e) {
            std::cout << "error: " << e.what() << '\n';
            return 1;
        }
        return 0;
    }

    if (!seeded) {
        seed =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    if (!headless) {
        pr::WindowOptions options;
        if (width > 0) {
            options.width = width;
            options.height = height;
        }
        options.gui_scale = gui_scale;
        return pr::run_window(
            [&](pr::Host& host) { return app.make_engine(host, seed, debug_overlay); },
            app.asset_root(), options);
    }

    if (width == 0) {
        width = 1080;
        height = 1920;
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        std::error_code ec;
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
    pr::HeadlessHost host(std::cout, platform);
    auto engine = app.make_engine(host, seed, debug_overlay);
    pr::ScriptDriver driver(*engine, host, std::cout, width, height);
    if (gui_scale > 0) driver.gui_scale = gui_scale;
    std::filesystem::path root = app.asset_root();
    driver.screenshot = [root](const pr::DrawList& frame, const std::string& out,
                               std::string& err) {
        return pr::write_screenshot(frame, root, out, err);
    };
    return driver.run(*in);
}
