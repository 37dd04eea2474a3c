/*
 * Plays two memory games from the menu to the win by feeding script lines to the headless driver
 * and checking the text they print. Session owns the app, the engine and the driver, and its
 * helpers turn that text into button paths, cell numbers and log lines. The test reaches the
 * memory scene through the menu, then play_to_win reads the deal while it is face up and taps
 * cells by number. That reading has to come before START, because afterwards the cards show their
 * backs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "app.hpp"
#include "memory/memo_navigation.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "platform/packages/rating_popup.hpp"
#include "platform/ui/button.hpp"

namespace pr {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

const char* pack_dir() {
    // A variable that is set but empty counts as unset, so the compiled-in folder is used.
    const char* env = std::getenv("PLAYROOM_ASSETS");
    return env != nullptr && *env != '\0' ? env : PLAYROOM_PACK_DIR;
}

// The real app from its splash, driven one script line at a time, so that
// what the screen shows can decide the next tap.
struct Session {
    // Members are built in this order and destroyed in reverse. The host writes to out, the engine
    // is made from app and host, and the driver refers to engine, host and out, so moving one up
    // would hand over an object not yet built.
    App app{pack_dir()};
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine = app.make_engine(host, 3);
    ScriptDriver driver{*engine, host, out, kWidth, kHeight};

    std::string run(const std::string& script) {
        // The stream keeps growing through the session; remembering its length here limits the
        // result to what this script prints.
        std::size_t from = out.str().size();
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) driver.run_line(line);
        return out.str().substr(from);
    }
    // The path of the first object whose button is bound to CLASS.ACTION.
    std::string button_bound_to(const std::string& target) {
        std::string path;
        engine->for_each_object([&](GameObject& o) {
            // An empty path doubles as "not found yet", so later matches are ignored and the
            // caller gets an empty string when nothing is bound to the target.
            if (path.empty() && o.find_button() != nullptr && o.find_button()->bound_to(target)) {
                path = o.path();
            }
        });
        return path;
    }
    // Cell numbers by the picture each card shows, read with `query`.
    std::map<std::string, std::vector<int>> faces() {
        std::map<std::string, std::vector<int>> by_picture;
        for (int k = 0; k < 24; ++k) {
            std::string line = run("query memos/#" + std::to_string(k));
            auto at = line.find("sprite=");
            // Takes the text after the 7 characters of "sprite=" up to the next space: with the
            // mark at 10 and the space at 40, that is 23 characters from 17.
            std::string sprite = line.substr(at + 7, line.find(' ', at) - at - 7);
            by_picture[sprite].push_back(k);
        }
        return by_picture;
    }
    std::string tap_card(int k) {
        return run("tap-object memos/#" + std::to_string(k) + "\nframes 2");
    }
};

std::vector<std::string> logs(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so "log:
        // You Won" gives "You Won" and a line with the mark further in is skipped.
        if (line.rfind("log: ", 0) == 0) out.push_back(line.substr(5));
    }
    return out;
}

// From the face-up deal: START by a tap, one miss, then every pair.
void play_to_win(Session& s) {
    auto faces = s.faces();
    ASSERT_EQ(faces.size(), 12u);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    for (const auto& [picture, cells] : faces) ASSERT_EQ(cells.size(), 2u) << picture;
    EXPECT_NE(s.run("tap-object Start_btn\nframes 3\nquery Start_btn").find("text=\"Restart\""),
              std::string::npos);
    EXPECT_NE(s.run("query memos/#0").find("sprite=images/cards/back.png"), std::string::npos);

    // The first cells of two different map keys show different pictures, so tapping them is sure
    // to be a miss.
    auto first = faces.begin()->second;
    auto second = std::next(faces.begin())->second;
    s.tap_card(first[0]);
    auto miss = logs(s.tap_card(second[0]));
    ASSERT_EQ(miss.size(), 3u);
    EXPECT_NE(miss[0], miss[1]);
    EXPECT_EQ(miss[2], "B");
    // The board takes no picks until a miss is turned back, so the pairs below have to wait for
    // that.
    s.run("wait 1.1");

    int pairs = 0;
    for (const auto& [picture, cells] : faces) {
        s.tap_card(cells[0]);
        auto judged = logs(s.tap_card(cells[1]));
        // Guards the two index reads that follow.
        ASSERT_GE(judged.size(), 2u) << picture;
        EXPECT_EQ(judged[0], judged[1]) << picture;
        ++pairs;
        std::vector<std::string> expected{judged[0], judged[0]};
        if (pairs == 12) expected.push_back("You Won");
        EXPECT_EQ(judged, expected) << "pair " << pairs;
    }
    EXPECT_NE(s.run("frames 1\nwindows").find("window: id=0 title=\"Congratulation\""),
              std::string::npos);
}

TEST(MemoryGameScript, FromTheMenuThroughTwoWonGames) {
    // The selection is a static that outlives the session, so it is cleared before the run and
    // again at the end.
    memo_navigation::memo = 0;
    Session s;
    std::string opening = s.run("frames 1\nwait 2.1\nscene");
    ASSERT_NE(opening.find("scene: 1"), std::string::npos) << opening;
    // The popup may or may not appear; when it does, it is closed by a tap at the middle of its
    // close area, worked out for the driver's own screen size.
    if (opening.find("rating: show") != std::string::npos) {
        Rect close = RatingPopup::close_rect(kWidth, kHeight);
        s.run("tap " + std::to_string(close.x + close.width / 2) + " " +
              std::to_string(close.y + close.height / 2) + "\nframes 2");
    }
    s.run("tap-object memos\nframes 2");
    std::string set_button = s.button_bound_to("memo_navigation.logsound2");
    ASSERT_FALSE(set_button.empty());
    s.run("tap-object " + set_button + "\nframes 3");
    ASSERT_NE(s.run("scene").find("scene: 3"), std::string::npos);
    EXPECT_NE(s.run("query memos/#0").find("images/cards/set2/"), std::string::npos);

    play_to_win(s);
    std::string restart = s.run("gui Restart\nframes 2\nwindows\nquery Start_btn");
    EXPECT_EQ(logs(restart), std::vector<std::string>{"run"});
    EXPECT_EQ(restart.find("Congratulation"), std::string::npos);
    EXPECT_NE(restart.find("text=\"START\""), std::string::npos);
    // The second game reads the new deal afresh, so it relies on Restart having left the cards
    // face up with START showing.
    play_to_win(s);

    s.run("gui Exit\nframes 3");
    EXPECT_NE(s.run("scene").find("scene: 1"), std::string::npos);
    EXPECT_EQ(s.driver.errors(), 0) << s.out.str();
    memo_navigation::memo = 0;
}

}  // namespace
}  // namespace pr
