#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app.hpp"
#include "memory/memo.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "puzzle/sliding_puzzle.hpp"

namespace pr {
namespace {

// A 6-inch phone of 1080x1920 pixels: 367 dots per inch, and the GUI scale
// such a phone reports.
constexpr float kPixelsPerMm = 367.0f / 25.4f;
constexpr float kPhoneGuiScale = 2.625f;

// The least a target may measure, in millimetres, on its smaller side (a
// dialog button: its height). The first row whose pattern matches the
// target's name decides; anything not named here needs 9 mm.
struct Minimum {
    const char* name;  // a regular expression over the whole name
    float mm;
};
const Minimum kMinimums[] = {
    {"gui/.*", 7},  // dialog buttons, by their height
    {"tabs/(music|puzzle|memos|about)", 12},
    {"(.*/)?back|back_btn|home_btn", 12},
    {"Start_btn", 12},
    {"puzzlePanel/(p[0-9]+|levels)", 12},
    {"puzzlePanel/canvas/card/(easy|hard|very_hard|cancel)", 12},
    {"memosPanel/set[1-4]", 12},
    {"musicPanel/board_.*", 12},
    {"groups/[a-z_]+/[a-z_]+", 12},  // the sound tiles
    {"memos/card[0-9]+", 12},
    // The 5x5 pieces fill the board across the screen, with what the help
    // buttons leave above it.
    {"playing_puzzle/cell[0-9]+", 10.5f},
    {".*", 9},
};

float minimum_for(const std::string& name) {
    for (const Minimum& m : kMinimums) {
        if (std::regex_match(name, std::regex(m.name))) return m.mm;
    }
    return 9;
}

struct Target {
    std::string state;
    std::string name;
    std::string kind;
    Rect rect;
    std::string layout;  // the layout the scene stands in
};

// The real app on a screen, through the driver; `targets` after each state.
struct Phone {
    App app{PLAYROOM_PACK_DIR};
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine = app.make_engine(host, 5);
    ScriptDriver driver;
    std::vector<Target> seen;

    explicit Phone(int width = 1080, int height = 1920, float gui_scale = kPhoneGuiScale,
                   Insets insets = {})
        : driver(*engine, host, out, width, height) {
        driver.gui_scale = gui_scale;
        driver.insets = insets;
    }
    ~Phone() { reset_selection(); }

    void run(const std::string& script) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) driver.run_line(line);
    }
    // Runs the script, then records every target on screen under this state.
    void state(const std::string& name, const std::string& script) {
        run(script);
        out.str("");
        driver.run_line("targets");
        std::istringstream lines(out.str());
        int found = 0;
        for (std::string line; std::getline(lines, line);) {
            ASSERT_TRUE(line.starts_with("target: ")) << name << ": " << line;
            std::size_t kind = line.rfind(" kind=");
            std::size_t rect = line.rfind(" rect=");
            Target t{name,
                     line.substr(8, kind - 8),
                     line.substr(kind + 6, rect - kind - 6),
                     {},
                     engine->layout_name()};
            ASSERT_EQ(std::sscanf(line.c_str() + rect + 6, "%f,%f,%f,%f", &t.rect.x, &t.rect.y,
                                  &t.rect.width, &t.rect.height),
                      4)
                << line;
            seen.push_back(t);
            ++found;
        }
        EXPECT_GT(found, 0) << name << " shows nothing to tap";
        EXPECT_EQ(host.errors() + driver.errors(), 0) << name;
    }
    template <class T>
    T& controller() {
        T* found = nullptr;
        engine->for_each_object([&](GameObject& o) {
            for (const auto& c : o.controllers()) {
                if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && found == nullptr)
                    found = t;
            }
        });
        if (found == nullptr) throw std::runtime_error("no such controller");
        return *found;
    }
};

// Every screen and state a child reaches, with every target in it.
void walk(Phone& p) {
    p.run("frames 1\nwait 2.1\nframes 2");
    p.state("menu, sounds", "");
    for (int k = 1; k <= 6; ++k) {
        p.state("sound board " + std::to_string(k),
                "click soundhandler_start.logsound" + std::to_string(k) + "\nframes 3");
        p.run("click soundshandler.back\nframes 3");
        if (k == 1) {
            p.state("rating popup", "");  // the second start of the menu asks
            p.run("key back\nframes 2");
        }
    }
    p.state("menu, puzzles", "tap-object /tabs/puzzle\nframes 2");
    p.state("level canvas", "click puzzle_navigation.logsound4\nframes 2");
    p.state("LEVEL window",
            "click puzzle_navigation.Cancel\nclick puzzle_navigation.Open\nframes 2");
    p.run("gui CANCEL\nframes 2");
    for (const char* level : {"Easy", "Hard", "Vhard"}) {
        std::string at = std::string(level) + " puzzle";
        p.state(at, std::string("click puzzle_navigation.logsound4\nframes 1\nclick ") +
                        "puzzle_navigation." + level + "\nframes 3");
        p.state(at + ", CHANGE LEVEL", "click level_btn\nframes 2");
        p.run("gui CANCEL\nframes 2\nclick randmize_btn\nframes 2");
        p.controller<sliding_puzzle>().Open();
        p.state(at + ", won", "frames 2");
        p.run("gui Exit\nframes 3");
    }
    p.state("menu, memory", "tap-object /tabs/memos\nframes 2");
    p.state("memory, face up", "click memo_navigation.logsound3\nframes 3");
    p.state("memory, playing", "click Start_btn\nframes 2");
    p.controller<memo>().Open();
    p.state("memory, won", "frames 2");
    p.run("gui Exit\nframes 3");
    p.state("menu, about", "tap-object /tabs/about\nframes 2");
    p.state("interstitial", "click ButtonScript.ButtonClick\nframes 2");
    p.state("grown-up gate", "tap 540 960\nframes 3");
    p.run("type 9\nframes 1\ntype 999\nframes 1");
    p.state("grown-up gate, counting down", "click about.openApp1\nframes 3");
}

// Every screen and state a child reaches, and every target in it, measured
// on the phone: a scene edit that shrinks a target below its size fails here.
TEST(TapTargets, EveryTargetOfEveryScreenFitsASmallFingerOnAPhone) {
    Phone p;
    walk(p);
    for (const Target& t : p.seen) {
        float side = t.kind == "dialog" ? t.rect.height : std::min(t.rect.width, t.rect.height);
        float mm = side / kPixelsPerMm;
        float need = minimum_for(t.name);
        EXPECT_GE(mm, need) << t.state << ": " << t.name << " is " << mm << " mm, needs " << need;
    }
    // The walk reached the targets it is meant to measure.
    auto has = [&](const std::string& state, const std::string& name) {
        return std::any_of(p.seen.begin(), p.seen.end(),
                           [&](const Target& t) { return t.state == state && t.name == name; });
    };
    EXPECT_TRUE(has("rating popup", "rating/rate"));
    EXPECT_TRUE(has("LEVEL window", "gui/VERY Hard"));
    EXPECT_TRUE(has("Vhard puzzle", "playing_puzzle/cell24"));
    EXPECT_TRUE(has("Hard puzzle, CHANGE LEVEL", "gui/CANCEL"));
    EXPECT_TRUE(has("Easy puzzle, won", "gui/Restart"));
    EXPECT_TRUE(has("memory, won", "gui/Exit"));
    EXPECT_TRUE(has("memory, playing", "memos/card24"));
    EXPECT_TRUE(has("sound board 6", "back"));
    EXPECT_TRUE(has("interstitial", "ads/close"));
    EXPECT_TRUE(has("grown-up gate", "gate/key7"));
    EXPECT_TRUE(has("grown-up gate, counting down", "gate/close"));
    EXPECT_FALSE(has("grown-up gate, counting down", "gate/key7"));
}

// The same walk on every shape of screen. On a phone and a tablet, either
// way up, every target but a dialog's and the banner is as large as the
// device needs; everywhere, everything stands on the screen, every target
// but a dialog's inside the safe-area insets, the game's targets at least
// 4 mm above the banner, and the layout uses the width (and on a tablet the
// height: no band of backdrop above and below).
struct Shape {
    const char* name;
    int width;
    int height;
    float gui_scale;
    float mm_per_pixel;
    float least_mm;    // every target's shorter side (0: none asked)
    float least_span;  // the game's targets across this share of the width
    Insets insets;
    const char* layout = "";  // the layout every screen takes ("": its own)
    float least_height = 0;   // the targets down this share of the height
};

class EveryShape : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShape, EveryTargetIsOnScreenInsideTheInsetsLargeEnoughAndClearOfTheBanner) {
    const Shape& shape = GetParam();
    Phone p(shape.width, shape.height, shape.gui_scale, shape.insets);
    walk(p);
    const float mm = shape.mm_per_pixel;
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    const Insets& in = shape.insets;
    const Rect safe{in.left, in.top, screen.width - in.left - in.right,
                    screen.height - in.top - in.bottom};
    auto inside = [](const Rect& r, const Rect& area) {
        const float e = 0.5f;  // rounding of the printed figures
        return r.x >= area.x - e && r.y >= area.y - e && r.x + r.width <= area.x + area.width + e &&
               r.y + r.height <= area.y + area.height + e;
    };
    std::map<std::string, Rect> banner;
    std::map<std::string, std::pair<float, float>> span;
    std::map<std::string, std::pair<float, float>> height;
    for (const Target& t : p.seen) {
        if (t.name == "ads/banner") banner[t.state] = t.rect;
    }
    std::set<std::string> states;
    for (const Target& t : p.seen) {
        states.insert(t.state);
        const std::string at = t.state + ": " + t.name;
        EXPECT_EQ(t.layout, shape.layout) << at << " stands in another layout";
        EXPECT_TRUE(inside(t.rect, t.kind == "dialog" ? screen : safe)) << at << " stands outside";
        if (auto b = banner.find(t.state); t.kind == "dialog" && b != banner.end()) {
            EXPECT_LE(t.rect.y + t.rect.height, b->second.y + 0.5f) << at << " is under the banner";
        }
        if (t.kind == "dialog" || t.name == "ads/banner") continue;
        if (shape.least_mm > 0) {
            float side = std::min(t.rect.width, t.rect.height) * shape.mm_per_pixel;
            EXPECT_GE(side, shape.least_mm - 0.005f) << at << " is " << side << " mm";
        }
        if (t.kind != "button" && t.kind != "collider") continue;
        if (auto b = banner.find(t.state); b != banner.end()) {
            // A control that covers the whole screen (the level card's
            // backdrop) closes the card; it is not a target near the banner.
            bool whole =
                t.rect.width >= screen.width * 0.5f && t.rect.height >= screen.height * 0.5f;
            float room = (b->second.y - (t.rect.y + t.rect.height)) * mm;
            if (!whole) {
                EXPECT_GE(room, 4.0f) << at << " is " << room << " mm above the banner";
            }
        }
        auto& [lo, hi] = span.try_emplace(t.state, t.rect.x, t.rect.x + t.rect.width).first->second;
        lo = std::min(lo, t.rect.x);
        hi = std::max(hi, t.rect.x + t.rect.width);
        auto& [top, bottom] =
            height.try_emplace(t.state, t.rect.y, t.rect.y + t.rect.height).first->second;
        top = std::min(top, t.rect.y);
        bottom = std::max(bottom, t.rect.y + t.rect.height);
    }
    for (const char* state : {"menu, sounds", "sound board 1", "menu, puzzles", "Easy puzzle",
                              "Vhard puzzle", "menu, memory", "memory, playing", "menu, about"}) {
        ASSERT_TRUE(span.count(state)) << state << " was not reached";
        float share = (span[state].second - span[state].first) / screen.width;
        EXPECT_GE(share, shape.least_span) << state << " spans " << share << " of the width";
        float tall = (height[state].second - height[state].first) / screen.height;
        EXPECT_GE(tall, shape.least_height) << state << " spans " << tall << " of the height";
    }
    EXPECT_GE(states.size(), 25u);
}

// A 6-inch phone is 0.0692 mm a pixel, a 10-inch 2048x1536 tablet 0.0992;
// the tablet, either way up, takes the layouts made for its shape.
INSTANTIATE_TEST_SUITE_P(
    Screens, EveryShape,
    ::testing::Values(
        Shape{"phone", 1080, 1920, 2.625f, 0.0692f, 9, 0.5f, {}},
        Shape{"phone_landscape", 1920, 1080, 2.625f, 0.0692f, 9, 0.7f, {}, "landscape"},
        Shape{"tablet", 1536, 2048, 2, 0.0992f, 12, 0.85f, {}, "tablet", 0.65f},
        Shape{"tablet_landscape", 2048, 1536, 2, 0.0992f, 12, 0.85f, {}, "tablet_landscape", 0.65f},
        // Half the phone's pixels: its 4 mm is measured as the
        // phone's, and no size is asked of it.
        Shape{"window", 540, 960, 1, 2 * 0.0692f, 0, 0.5f, {}},
        // A taller phone with a notch and a home indicator.
        Shape{"phone_notch", 1080, 2340, 2.625f, 0.0692f, 9, 0.5f, {0, 132, 0, 102}},
        Shape{"phone_landscape_notch",
              2340,
              1080,
              2.625f,
              0.0692f,
              9,
              0.6f,
              {132, 0, 132, 63},
              "landscape"}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pr
