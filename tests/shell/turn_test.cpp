#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

// The real app through the driver on a 1080x1920 phone.
struct Device {
    App app{PLAYROOM_PACK_DIR};
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine = app.make_engine(host, 7);
    ScriptDriver driver{*engine, host, out, 1080, 1920};

    Device() { driver.gui_scale = 2.625f; }
    ~Device() { reset_selection(); }
    std::string run(const std::string& script) {
        out.str("");
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) driver.run_line(line);
        return out.str();
    }
};

// What a game shows of its state: each object's sprite, collider and text,
// the scene and the dialogs open (their places may differ).
std::string state_of(Device& r, const std::vector<std::string>& paths) {
    std::string script;
    for (const auto& p : paths) script += "query " + p + "\n";
    std::string titles;
    for (const auto& w : r.engine->gui().last_windows()) titles += "window: " + w.title + "\n";
    return r.run(script + "scene") + titles;
}

std::vector<std::string> cells(const std::string& board, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back(board + "/#" + std::to_string(k));
    return out;
}

struct Turn {
    const char* name;
    const char* before;  // into the game, up to the moment of the turn
    const char* after;   // what the child does next, by object, after it
    std::vector<std::string> watched;
    bool moving = false;               // a motion is under way at the turn
    const char* size = "1920x1080";    // the screen turned to
    const char* layout = "landscape";  // the layout taken there
};

// A turn mid-game, played twice: once with the screen turned to landscape,
// or resized to a tablet's shape (and back) at the moment of the turn, once
// without. Everything the app
// prints and every watched object's state is the same in both; only the
// places differ.
class TurnKeepsTheGame : public ::testing::TestWithParam<Turn> {};

TEST_P(TurnKeepsTheGame, AsIfTheScreenHadNotTurned) {
    const Turn& t = GetParam();
    Device still;
    Device turned;
    std::string menu = "frames 1\nwait 2.1\nframes 2\n";
    EXPECT_EQ(still.run(menu + t.before), turned.run(menu + t.before));
    const bool busy = still.engine->presentation().busy();
    const Vec2 at_before = turned.engine->find(t.watched[0])->world_position();

    turned.run(std::string("resize ") + t.size + "\nframes 1");
    still.run("frames 1");
    EXPECT_EQ(turned.engine->layout_name(), t.layout);
    EXPECT_NE(turned.engine->find(t.watched[0])->world_position().x, at_before.x)
        << "the watched object stands where it stood";
    EXPECT_EQ(turned.engine->presentation().busy(), still.engine->presentation().busy());
    EXPECT_EQ(state_of(turned, t.watched), state_of(still, t.watched)) << "just after the turn";
    if (t.moving) {
        EXPECT_TRUE(busy) << "no motion was under way at the turn";
        EXPECT_TRUE(turned.engine->presentation().busy()) << "the motion went on";
    }

    EXPECT_EQ(turned.run(t.after), still.run(t.after)) << "playing on after the turn";
    EXPECT_EQ(state_of(turned, t.watched), state_of(still, t.watched));
    turned.run("resize 1080x1920\nframes 1");
    still.run("frames 1");
    EXPECT_EQ(turned.engine->layout_name(), "");
    EXPECT_EQ(state_of(turned, t.watched), state_of(still, t.watched)) << "turned back";
    EXPECT_EQ(turned.driver.errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Games, TurnKeepsTheGame,
    ::testing::Values(
        // The shuffle's motion still under way at the turn.
        Turn{"puzzle_mid_shuffle",
             "tap-object /tabs/puzzle\nframes 2\nclick puzzle_navigation.logsound2\nframes 1\n"
             "click puzzle_navigation.Easy\nframes 3\nclick randmize_btn\nframes 4\n",
             "wait 1\ntap-object playing_puzzle/cell5\ntap-object playing_puzzle/cell7\nwait 1\n"
             "click hint\nframes 3\n",
             cells("playing_puzzle", 9), true},
        Turn{"memory_card_turned",
             "tap-object /tabs/memos\nframes 2\nclick memo_navigation.logsound2\nframes 3\n"
             "click Start_btn\nwait 1\ntap-object memos/card03\nframes 2\n",
             "tap-object memos/card11\nwait 2\ntap-object memos/card04\nframes 3\n",
             cells("memos", 24)},
        // From the phone's layout to the tablet's, upright both.
        Turn{"memory_card_turned_to_tablet",
             "tap-object /tabs/memos\nframes 2\nclick memo_navigation.logsound2\nframes 3\n"
             "click Start_btn\nwait 1\ntap-object memos/card03\nframes 2\n",
             "tap-object memos/card11\nwait 2\ntap-object memos/card04\nframes 3\n",
             cells("memos", 24), false, "1536x2048", "tablet"},
        // A dialog open across the turn, still answered by its buttons.
        Turn{"change_level_open",
             "tap-object /tabs/puzzle\nframes 2\nclick puzzle_navigation.logsound3\nframes 1\n"
             "click puzzle_navigation.Hard\nframes 3\nclick level_btn\nframes 2\n",
             "gui CANCEL\nframes 2\n", cells("playing_puzzle", 16)},
        Turn{"grown_up_gate_open",
             "tap-object /tabs/about\nframes 2\nclick about.openApp3\nframes 3\n",
             "gate answer\nframes 3\n",
             {"/aboutPanel/app3", "/aboutPanel/email"}}),
    [](const ::testing::TestParamInfo<Turn>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pr
