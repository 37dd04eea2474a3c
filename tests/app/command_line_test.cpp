#include <gtest/gtest.h>

#include "support/run_app.hpp"

namespace pr {
namespace {

using testing::run_playroom;

TEST(CommandLine, SplashLogsBThenAAndOpensTheMenuAfterTwoSeconds) {
    auto run = run_playroom("--headless --script -", "frames 1\nwait 2.1\nscene\n");
    // The menu's own start (packages) prints between the splash lines and the scene.
    EXPECT_EQ(run.output.rfind("log: B\nlog: A\n", 0), 0u) << run.output;
    EXPECT_TRUE(run.output.ends_with("\nscene: 1\n")) << run.output;
    EXPECT_EQ(run.exit_code, 0);
    auto early = run_playroom("--headless --script -", "frames 1\nwait 1.9\nscene\n");
    EXPECT_EQ(early.output, "log: B\nlog: A\nscene: 0\n");
}

TEST(CommandLine, CheckScenesPassesOnTheRealScenes) {
    auto run = run_playroom("--check-scenes");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("ok: scene 6"), std::string::npos) << run.output;
}

TEST(CommandLine, BadOptionsPrintUsageAndFail) {
    for (const char* args :
         {"--bogus", "--headless", "--script x.txt", "--headless --size 10 --script -",
          "--headless --seed -3 --script -", "--headless --platform amiga --script -"}) {
        auto run = run_playroom(args);
        EXPECT_NE(run.exit_code, 0) << args;
        EXPECT_NE(run.output.find("usage: playroom"), std::string::npos) << args << run.output;
    }
}

TEST(CommandLine, ErrorsInAScriptMakeTheExitCodeNonZero) {
    auto run = run_playroom("--headless --script -", "frames 1\nnonsense\nscene\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("error: unknown command 'nonsense'"), std::string::npos);
    EXPECT_NE(run.output.find("scene: 0"), std::string::npos);
}

}  // namespace
}  // namespace pr
