// The real window driven by real X pointer events: playroom runs on a virtual
// X display, xdotool taps through the splash into the menu, the puzzles tab,
// a picture, its level, and the puzzle; after each tap the window's pixels,
// read from the display's framebuffer, must show what the same scene draws
// in process.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app.hpp"
#include "platform/backend/sdl/sdl_backend.hpp"
#include "platform/draw_list.hpp"
#include "platform/engine.hpp"
#include "platform/line_host.hpp"

extern char** environ;

namespace pr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kWidth = 540;  // the window's default size
constexpr int kHeight = 960;

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
    return out;
}

// A child process, ended when the test ends.
class Child {
  public:
    // Standard output and error go to `log`.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const fs::path& log) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> all(env);
        for (char** e = environ; *e != nullptr; ++e) all.emplace_back(*e);
        std::vector<char*> envp;
        for (const auto& e : all) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        if (posix_spawnp(&pid_, args[0], &io, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&io);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }
    // Asks the process to end; returns its exit status, or -1 if it had to
    // be killed.
    int stop() {
        if (pid_ <= 0) return exit_;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && waitpid(pid_, &status_, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(50ms);
        }
        if (waitpid(pid_, &status_, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            exit_ = -1;
        } else {
            exit_ = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        }
        pid_ = -1;
        return exit_;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    int exit_ = -1;
};

std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Xvfb keeps its screen in an XWD file when started with -fbdir; reading it
// needs no screenshot tool. Returns the window's rectangle as 0xRRGGBB
// pixels, or an empty vector while the file cannot be read.
std::vector<std::uint32_t> grab(const fs::path& xwd, int x0, int y0, int w, int h) {
    std::ifstream in(xwd, std::ios::binary);
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), {});
    if (f.size() < 100) return {};
    std::uint32_t field[25];
    for (int i = 0; i < 25; ++i) field[i] = big_endian(&f[static_cast<std::size_t>(i) * 4]);
    const std::uint32_t header = field[0], width = field[4], height = field[5],
                        byte_order = field[7], bpp = field[11], line = field[12], red = field[14],
                        green = field[15], blue = field[16], ncolors = field[19];
    const std::size_t data = header + std::size_t{ncolors} * 12;
    if (bpp != 32 || x0 < 0 || y0 < 0 || x0 + w > static_cast<int>(width) ||
        y0 + h > static_cast<int>(height) || data + std::size_t{line} * height > f.size()) {
        return {};
    }
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        if (mask == 0) return 0u;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        return (v & mask) >> shift;
    };
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = &f[data + std::size_t{line} * static_cast<std::size_t>(y) +
                                        static_cast<std::size_t>(x) * 4];
            std::uint32_t v = byte_order == 0
                                  ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                        std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24
                                  : big_endian(p);
            out.push_back(channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue));
        }
    }
    return out;
}

std::vector<std::uint32_t> load_png(const fs::path& file) {
    std::vector<std::uint32_t> out;
    SDL_Surface* s = IMG_Load(file.c_str());
    if (s == nullptr) return out;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (rgb == nullptr) return out;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) out.push_back(row[x] & 0xffffff);
    }
    SDL_FreeSurface(rgb);
    return out;
}

void save_png(const std::vector<std::uint32_t>& pixels, const fs::path& file) {
    if (pixels.size() != static_cast<std::size_t>(kWidth) * kHeight) return;
    std::vector<std::uint32_t> copy(pixels);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), kWidth, kHeight, 32,
                                                        kWidth * 4, SDL_PIXELFORMAT_XRGB8888);
    if (s == nullptr) return;
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

// The same rule as the splash comparison beside this test: colours on
// average within a few steps, nearly every pixel close.
struct Difference {
    double mean = 255;
    double far_share = 1;
    bool same() const { return mean <= 3.0 && far_share <= 0.01; }
};

Difference compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return d;
    double total = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int diff = std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                static_cast<int>((b[i] >> shift) & 255));
            total += diff;
            worst = std::max(worst, diff);
        }
        if (worst > 40) ++far;
    }
    d.mean = total / (static_cast<double>(a.size()) * 3);
    d.far_share = static_cast<double>(far) / static_cast<double>(a.size());
    return d;
}

class RealWindowTaps : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!have(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
        }
        // The playroom binary sits beside the pack in the build folder.
        binary_ = fs::path(PLAYROOM_PACK_DIR).parent_path() / "playroom";
        ASSERT_TRUE(fs::exists(binary_)) << binary_;
        work_ = fs::path(::testing::TempDir()) / ("real_window_taps_" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        ASSERT_TRUE(start_display());
    }

    void TearDown() override {
        xvfb_.reset();
        if (!HasFailure() && !work_.empty()) fs::remove_all(work_);
    }

    bool start_display() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        xvfb_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "800x1100x24", "-fbdir", work_.string(), "-nolisten", "tcp"},
            std::vector<std::string>{}, work_ / "xvfb.log");
        close(fds[1]);
        std::string number;
        char c = 0;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        for (int i = 0; i < 200 && number.find('\n') == std::string::npos; ++i) {
            while (read(fds[0], &c, 1) == 1) number += c;
            if (number.find('\n') == std::string::npos) std::this_thread::sleep_for(50ms);
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
        if (!xvfb_->started() || number.empty()) return false;
        display_ = ":" + number;
        return true;
    }

    std::string x(const std::string& args) {
        return run("DISPLAY=" + display_ + " timeout 20 xdotool " + args + " 2>/dev/null");
    }

    // A tap as a child's finger makes it: down, a moment, up, at the centre
    // of the object at PATH in the in-process copy of the scene.
    void tap(const std::string& path) {
        GameObject* o = engine_->find(path);
        ASSERT_NE(o, nullptr) << path;
        Vec2 at = engine_->main_camera().world_to_screen(o->world_position());
        x("mousemove --window " + window_ + " " + std::to_string(static_cast<int>(at.x)) + " " +
          std::to_string(static_cast<int>(at.y)) + " mousedown 1 sleep 0.1 mouseup 1");
        step_in_process(true, at);
    }

    // The in-process copy: the same taps, then a quarter second of frames.
    void step_in_process(bool tapped, Vec2 at) {
        FrameInput in;
        in.width = kWidth;
        in.height = kHeight;
        if (tapped) {
            in.pointer = at;
            in.pointer_pressed = true;
            engine_->step(in);
            in.pointer_pressed = false;
            for (int i = 0; i < 5; ++i) engine_->step(in);
            in.pointer_released = true;
            engine_->step(in);
            in.pointer_released = false;
        }
        for (int i = 0; i < 15; ++i) engine_->step(in);
    }

    void wait_in_process(double seconds) {
        FrameInput in;
        in.width = kWidth;
        in.height = kHeight;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_->step(in);
    }

    // Waits until the window shows what the in-process scene draws now;
    // false after `patience` without it.
    bool window_shows(const std::string& what, std::chrono::milliseconds patience) {
        DrawList frame;
        engine_->draw(frame);
        fs::path expected_file = work_ / (what + ".expected.png");
        std::string error;
        EXPECT_TRUE(write_screenshot(frame, PLAYROOM_PACK_DIR, expected_file.string(), error))
            << error;
        std::vector<std::uint32_t> expected = load_png(expected_file);
        EXPECT_EQ(expected.size(), static_cast<std::size_t>(kWidth) * kHeight) << SDL_GetError();
        std::vector<std::uint32_t> shown;
        auto until = std::chrono::steady_clock::now() + patience;
        do {
            shown = grab(work_ / "Xvfb_screen0", win_x_, win_y_, kWidth, kHeight);
            last_ = compare(shown, expected);
            if (last_.same()) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < until);
        save_png(shown, work_ / (what + ".window.png"));
        return false;
    }

    void expect_window_shows(const std::string& what) {
        EXPECT_TRUE(window_shows(what, 20s))
            << "the window does not show " << what << ": mean difference " << last_.mean
            << " per channel, " << last_.far_share * 100 << "% of pixels far off; pictures in "
            << work_;
    }

    fs::path binary_;
    fs::path work_;
    std::string display_;
    std::unique_ptr<Child> xvfb_;
    std::string window_;
    int win_x_ = 0;
    int win_y_ = 0;
    std::unique_ptr<Engine> engine_;
    Difference last_;
    std::ostream null_{nullptr};
};

TEST_F(RealWindowTaps, SplashMenuAndPuzzleByRealPointerEvents) {
    // A sanitizer build's window leaks in the system's X libraries at exit;
    // only that child is spared the leak check.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asan_options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    Child app({binary_.string(), "--seed", "1"},
              {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=" + asan_options},
              work_ / "playroom.log");
    ASSERT_TRUE(app.started());
    window_ = x("search --sync --name '^Playroom$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty()) << "no window named Playroom appeared";
    std::istringstream geometry(x("getwindowgeometry --shell " + window_));
    int w = 0;
    int h = 0;
    for (std::string line; std::getline(geometry, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        int v = std::atoi(line.c_str() + eq + 1);
        std::string key = line.substr(0, eq);
        if (key == "X") win_x_ = v;
        if (key == "Y") win_y_ = v;
        if (key == "WIDTH") w = v;
        if (key == "HEIGHT") h = v;
    }
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    LineHost host(null_);
    App in_process(PLAYROOM_PACK_DIR);
    engine_ = in_process.make_engine(host, 1);
    step_in_process(false, {});
    // The splash stays two seconds; a slow start (a sanitizer build) may
    // show the window only after them.
    if (!window_shows("splash", 1500ms))
        std::cout << "note: the splash was over before it was seen\n";

    // A tap on the splash's logo changes nothing (nor on the menu's, should
    // the splash be over); two seconds later the menu is up.
    x("mousemove --window " + window_ + " 270 60 mousedown 1 sleep 0.1 mouseup 1");
    wait_in_process(2.5);
    expect_window_shows("menu");

    tap("tabs/puzzle");
    expect_window_shows("puzzles tab");
    tap("puzzlePanel/p4");
    expect_window_shows("level choice");
    tap("puzzlePanel/canvas/card/hard");
    ASSERT_EQ(engine_->current_scene(), 5);
    expect_window_shows("hard puzzle");

    EXPECT_TRUE(app.running()) << "playroom ended by itself";
    EXPECT_EQ(app.stop(), 0);
}

}  // namespace
}  // namespace pr
