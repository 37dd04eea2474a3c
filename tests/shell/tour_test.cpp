/*
 * Feeds a stored script to the headless app and reads what it prints as a transcript. The run must
 * exit with 0 and print no error line, and the expected prefixes must turn up in their listed
 * order, with other lines allowed in between. The script sits beside the source file, so a change
 * to its steps usually means a change to the expected list too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_app.hpp"

namespace pr {
namespace {

// Finds the script through __FILE__, so the source tree must be there at run time. If the file
// can't be opened the result is an empty string.
std::string tour_script() {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "tour.script");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines the tour must print, in this order (each a prefix of its line).
const char* kMilestones[] = {
    "log: B",
    "log: A",
    "ads: banner bottom smart",
    "rating: declined",
    "scene: 1",
    "object: /tabs/music/plain active=0",
    "object: puzzlePanel active=1",
    "object: memosPanel active=1",
    "object: aboutPanel active=1",
    "object: musicPanel active=1",
    "scene: 2",
    "object: /groups/birds active=1",
    "object: /groups/farm active=0",
    "sound: sounds/birds/owl.ogg",
    "sound: sounds/birds/penguin.ogg",
    "rating: show",
    "scene: 1",
    "rating: closed",
    "object: musicPanel active=1",
    "object: /puzzlePanel/canvas active=1",
    "scene: 5",
    "scene: 1",
    "object: puzzlePanel active=1",
    "object: /puzzlePanel/canvas active=0",
    "window: id=0 title=\"LEVEL\" rect=415,860,250,300",
    "skin: window=60 label=10 button=20",
    "skin: window=60",
    "scene: 3",
    "scene: 1",
    "object: memosPanel active=1",
    "gate: shown for https://play.google.com/store/apps/details?id=com.playroom.kids.numbers",
    "gate: passed",
    "url: https://play.google.com/store/apps/details?id=com.playroom.kids.numbers",
    "log: AWAKE",
    "screen: ShowInterstitial",
    "ads: interstitial",
    "ads: interstitial closed",
    "screen: Reset time",
    "screen: Wait 19.9",
    "screen: ShowInterstitial",
    "ads: interstitial",
    "ads: interstitial closed",
    "screen: Reset time",
    "quit",
};

TEST(Tour, SplashMenuEveryTabTheScreensAndBackInterstitialsAndEscape) {
    auto run = testing::run_playroom("--headless --seed 1 --script -", tour_script());
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::istringstream lines(run.output);
    std::size_t next = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("error:")) << line;
        // One output line moves the list on by at most one entry, so the repeated "scene: 1" needs
        // a separate line each time. A milestone printed too early is passed over and must appear
        // again.
        if (next < std::size(kMilestones) && line.starts_with(kMilestones[next])) ++next;
    }
    ASSERT_EQ(next, std::size(kMilestones))
        << "missing \"" << kMilestones[std::min(next, std::size(kMilestones) - 1)] << "\" in\n"
        << run.output;
    // Between the first and the third request exactly one waited.
    EXPECT_EQ(run.output.find("screen: Wait"), run.output.rfind("screen: Wait"));
}

}  // namespace
}  // namespace pr
