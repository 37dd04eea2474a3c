/*
 * Runs the playroom headless on short command scripts and judges each run by its printed output
 * and exit code. One helper opens the farm board and appends a test's own commands; another
 * reduces the output to the clips played, in order, so a test can compare the whole list and catch
 * an extra clip as well as a missing one. The later fixture points XDG_CONFIG_HOME at a folder of
 * its own, which lets a language chosen in one run be read back by the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_app.hpp"

namespace pr {
namespace {

using testing::run_playroom;

// The farm board in a language, with the commands after it.
std::string farm(const std::string& then) {
    return "wait 2.1\nframes 2\nclick soundhandler_start.logsound1\nframes 3\n" + then;
}

// The sounds played, but for the effects that answer a tap.
std::vector<std::string> sounds(const std::string& output) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = output.find("sound: ", at)) != std::string::npos) {
        const auto end = output.find('\n', at);
        // The marker "sound: " is 7 characters long, so "sound: sounds/farm/cow.ogg" yields
        // "sounds/farm/cow.ogg". On a last line without a newline, end is npos: substr then stops
        // at the end of the text, and the next find from npos ends the loop.
        std::string clip = output.substr(at + 7, end - at - 7);
        if (!clip.starts_with("sounds/effects/")) out.push_back(std::move(clip));
        at = end;
    }
    return out;
}

// The cow's moo lasts 1.17 s: its name follows it, not before.
TEST(SpokenNames, ATileSaysItsNameAfterItsSoundInTheChosenLanguage) {
    auto run = run_playroom("--headless --lang fr --script -",
                            farm("query groups/farm/cow/name\nclick /groups/farm/cow\nwait 1.1\n"
                                 "scene\nwait 0.2\n"));
    EXPECT_NE(run.output.find("text=\"Une vache\""), std::string::npos) << run.output;
    // The line printed by the scene command cuts the output in two. It comes about 1.1 s after the
    // tap, while the moo still plays; the further 0.2 s passes the moo's end at 1.17 s, so the
    // name must fall in the second part.
    const auto before = run.output.find("scene: 2");
    ASSERT_NE(before, std::string::npos) << run.output;
    EXPECT_EQ(sounds(run.output.substr(0, before)),
              std::vector<std::string>{"sounds/farm/cow.ogg"});
    EXPECT_EQ(sounds(run.output.substr(before)),
              std::vector<std::string>{"lang/fr/voices/cow.ogg"});
    EXPECT_EQ(run.exit_code, 0);
}

// The pig is tapped 0.5 s into the cow's moo, when the cow's name is still waiting. Three clips in
// all show that the name was dropped and not merely delayed, since the 12 s wait would have let it
// through.
TEST(SpokenNames, ANewTapCancelsTheNameNotYetSpoken) {
    auto run = run_playroom("--headless --lang ru --script -",
                            farm("click /groups/farm/cow\nwait 0.5\nclick /groups/farm/pig\n"
                                 "wait 12\n"));
    const auto heard = sounds(run.output);
    ASSERT_EQ(heard.size(), 3u) << run.output;
    EXPECT_EQ(heard[0], "sounds/farm/cow.ogg");
    EXPECT_EQ(heard[1], "sounds/farm/pig.ogg");
    EXPECT_EQ(heard[2], "lang/ru/voices/pig.ogg");
}

// German has names but no recordings, and English has none of the sheep:
// neither speaks it in another language's voice.
TEST(SpokenNames, ALanguageWithoutARecordingSaysNothing) {
    // The list must hold the sheep's own sound and nothing else, so a voice borrowed from another
    // language would fail as a second clip.
    for (const char* lang : {"de", "en"}) {
        auto run = run_playroom(std::string("--headless --lang ") + lang + " --script -",
                                farm("click /groups/farm/sheep\nwait 8\n"));
        EXPECT_EQ(sounds(run.output), std::vector<std::string>{"sounds/farm/sheep.ogg"})
            << lang << "\n"
            << run.output;
    }
}

TEST(SpokenNames, AnUnknownLanguageIsRefused) {
    auto run = run_playroom("--headless --lang xx --script -", "frames 1\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("bad --lang 'xx'"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pr

namespace pr {
namespace {

// A config folder of the test's own for the playroom it starts.
class LanguageSwitch : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's folder. The
    // folder is cleared but not created, so no settings exist until a playroom run writes them.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("playroom-config-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(dir_);
    }
    bool kept() const { return std::filesystem::exists(dir_ / "playroom" / "settings.json"); }
    std::filesystem::path dir_;
};

const char* const kAboutTab = "wait 2.1\nframes 2\ntap-object /tabs/about\nframes 3\n";
// Passes no language itself, so the cow's printed name tells which language the run started in.
const char* const kCow =
    "wait 2.1\nframes 2\nclick soundhandler_start.logsound1\nframes 3\n"
    "query groups/farm/cow/name\n";

// The four runs share one config folder and their order matters: the closed gate must be checked
// for leaving no settings before the second run writes them, and the last two runs depend on that
// written choice.
TEST_F(LanguageSwitch, AGrownUpSwitchesBehindTheGateAndItStaysSwitched) {
    // Closing the gate shows no list and keeps nothing.
    auto closed = testing::run_playroom(
        "--headless --script -",
        std::string(kAboutTab) + "click about.chooselanguage\nframes 3\nkey escape\nframes 2\n");
    EXPECT_NE(closed.output.find("gate: shown for languages\n"), std::string::npos)
        << closed.output;
    EXPECT_NE(closed.output.find("gate: closed\n"), std::string::npos) << closed.output;
    EXPECT_FALSE(kept());

    auto chosen = testing::run_playroom("--headless --script -",
                                        std::string(kAboutTab) +
                                            "click about.chooselanguage\nframes 3\ngate answer\n"
                                            "frames 3\ngui Français\nframes 2\n"
                                            "query aboutPanel/language/caption\n");
    EXPECT_NE(chosen.output.find("gate: passed\n"), std::string::npos) << chosen.output;
    EXPECT_NE(chosen.output.find("text=\"Français\""), std::string::npos) << chosen.output;
    EXPECT_EQ(chosen.exit_code, 0) << chosen.output;
    EXPECT_TRUE(kept());

    // The next run starts in French; --lang still wins over the choice.
    auto next = testing::run_playroom("--headless --script -", kCow);
    EXPECT_NE(next.output.find("text=\"Une vache\""), std::string::npos) << next.output;
    auto forced = testing::run_playroom("--headless --lang ru --script -", kCow);
    EXPECT_NE(forced.output.find("text=\"Корова\""), std::string::npos) << forced.output;
}

}  // namespace
}  // namespace pr
