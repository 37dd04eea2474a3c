#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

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

// A script that cannot be read fails with a message, not as a run of
// nothing.
TEST(CommandLine, AScriptThatCannotBeReadFails) {
    const std::string folder = std::string(PLAYROOM_FIXTURES) + "/images";
    const struct {
        std::string script;
        std::string says;
    } cases[] = {
        {folder, "playroom: the script '" + folder + "' is a folder, not a file"},
        {"/nonexistent/none.txt",
         "playroom: cannot read the script '/nonexistent/none.txt': No such file or directory"},
        // Opens, then every read fails.
        {"/proc/self/mem", "error: the script could not be read to its end"},
    };
    for (const auto& c : cases) {
        auto run = run_playroom("--headless --script '" + c.script + "'");
        EXPECT_NE(run.exit_code, 0) << c.script;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.script << ": " << run.output;
    }
}

// Runs the window command under `env` settings, stopped after `seconds`.
testing::AppRun run_window_with(const std::string& env, int seconds) {
    std::string cmd = "env -u SDL_VIDEODRIVER " + env + " PLAYROOM_ASSETS='" + PLAYROOM_PACK_DIR +
                      "' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                      "timeout " + std::to_string(seconds) + " '" + PLAYROOM_BIN +
                      "' </dev/null 2>&1";
    testing::AppRun run;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
        int status = pclose(p);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

int unserved_display_number() {
    int n = 170;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    return n;
}

// As a user meets it: no driver forced, and no display to be had.
TEST(CommandLine, TheWindowWithoutADisplaySaysSoAndFails) {
    const std::string unserved = ":" + std::to_string(unserved_display_number());
    const struct {
        std::string env;
        std::string says;
    } cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY", "(DISPLAY is not set)"},
        {"-u WAYLAND_DISPLAY DISPLAY=" + unserved,
         "(the display '" + unserved + "' does not answer)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        auto run = run_window_with(c.env, 20);
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("playroom: no display to open a window on " + c.says +
                                  "; use --headless --script FILE to run without one\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("log: B"), std::string::npos) << run.output;
    }
}

// Drawing nowhere on purpose stays possible.
TEST(CommandLine, TheWindowRunsOnADriverNamedInTheEnvironment) {
    auto run = run_window_with("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 4);
    EXPECT_EQ(run.exit_code, 124) << "stopped before the time was up: " << run.output;
    EXPECT_NE(run.output.find("log: B"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pr
