/*
 * Runs the built program as a child process and judges it by its output and exit code. Most tests
 * feed it a short script in headless mode; others check a pack of scenes, start the real window,
 * or wrap the program in a shell script that limits what it can write. Tests that need a faulty
 * pack spoil a temporary copy, so the real one stays whole. The exit codes tell failures apart: 1
 * for a run that failed, 2 for a bad option value, and 124 when timeout stopped the program.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "support/run_app.hpp"

namespace pr {
namespace {

using testing::run_playroom;
using testing::run_shell;

// Searching backwards from position 0 can match only at the very start, so a result of 0 means
// that the output begins with these lines.
TEST(CommandLine, SplashLogsBThenAAndOpensTheMenuAfterTwoSeconds) {
    auto run = run_playroom("--headless --script -", "frames 1\nwait 2.1\nscene\n");
    // The menu's own start (packages) prints between the splash lines and the scene.
    EXPECT_EQ(run.output.rfind("log: B\nlog: A\n", 0), 0u) << run.output;
    EXPECT_TRUE(run.output.ends_with("\nscene: 1\n")) << run.output;
    EXPECT_EQ(run.exit_code, 0);
    // Together with the 2.1 seconds above, this brackets the two-second wait. The menu has not
    // started yet, so the whole output can be compared.
    auto early = run_playroom("--headless --script -", "frames 1\nwait 1.9\nscene\n");
    EXPECT_EQ(early.output, "log: B\nlog: A\nscene: 0\n");
}

TEST(CommandLine, CheckScenesPassesOnTheRealScenes) {
    auto run = run_playroom("--check-scenes");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // Scene 6 is the last of the scenes numbered from 0, so its line shows that the check got that
    // far.
    EXPECT_NE(run.output.find("ok: scene 6"), std::string::npos) << run.output;
}

// The check decodes what the app will draw and play, in a copy of the pack
// with one fault each, without a display.
TEST(CommandLine, CheckScenesFailsOnWhatTheAppCouldNotUse) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's copy.
    const fs::path copy =
        fs::temp_directory_path() / ("playroom_check_pack_" + std::to_string(::getpid()));
    // Each case damages a fresh copy through spoil and expects the text in says somewhere in the
    // output.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* says;
    } cases[] = {
        {"a sound cut short",
         [](const fs::path& p) { fs::resize_file(p / "sounds/music/bassoon.ogg", 300); },
         "error: scenes/sounds.json: /objects/1/children/4/children/6/audio/clip: sound "
         "'sounds/music/bassoon.ogg' does not decode"},
        {"a picture's data spoiled",
         [](const fs::path& p) {
             // Opened for reading as well as writing, because opening for output alone would empty
             // the file.
             std::fstream f(p / "images/puzzle/picture2.png",
                            std::ios::in | std::ios::out | std::ios::binary);
             // A PNG's signature and header end well before byte 200, so they stay intact and the
             // fault lies in what follows.
             f.seekp(200);
             f << std::string(3800, '\0');
         },
         "image 'images/puzzle/picture2.png' does not decode"},
        {"a FIFO as a scene",
         [](const fs::path& p) {
             // The regular file has to go first, since mkfifo fails on a name that exists. A
             // failed assertion leaves only this lambda, not the test.
             fs::remove(p / "scenes/memory.json");
             ASSERT_EQ(::mkfifo((p / "scenes/memory.json").c_str(), 0600), 0);
         },
         "error: scenes/memory.json: -: the scene file is a FIFO, not a file"},
        {"a folder as a scene",
         [](const fs::path& p) {
             fs::remove(p / "scenes/memory.json");
             fs::create_directory(p / "scenes/memory.json");
         },
         "error: scenes/memory.json: -: the scene file is a folder, not a file"},
        // Without its faces the app draws no text.
        {"no fonts",
         [](const fs::path& p) {
             // Removes the folder itself too, so it is made again, empty.
             fs::remove_all(p / "fonts");
             fs::create_directory(p / "fonts");
         },
         "error: fonts/ComicNeue-Regular.otf: "},
        {"a font that is not one",
         [](const fs::path& p) { std::ofstream(p / "fonts/ComicNeue-Bold.otf") << "not a font"; },
         "error: fonts/ComicNeue-Bold.otf: does not open as a font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a new copy keeps one case's fault from reaching the next.
        fs::remove_all(copy);
        fs::copy(PLAYROOM_PACK_DIR, copy, fs::copy_options::recursive);
        c.spoil(copy);
        auto run = run_playroom("--check-scenes --assets '" + copy.string() + "'");
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    fs::remove_all(copy);
}

// A picture whose header claims 20000x20000 pixels is refused before it is
// decoded (it would take 1.6 GB); the screenshot is taken without it, and
// the run fails: a screenshot short of a picture is not a success.
TEST(CommandLine, AScreenshotRefusesAPictureTooLargeBeforeDecodingIt) {
    namespace fs = std::filesystem;
    const fs::path copy =
        fs::temp_directory_path() / ("playroom_huge_pack_" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::copy(PLAYROOM_PACK_DIR, copy, fs::copy_options::recursive);
    {
        // New width and height in the header, and the header's checksum to
        // match, so that a decoder believes it (and takes over 1 GB).
        std::fstream f(copy / "images/ui/splash.png",
                       std::ios::in | std::ios::out | std::ios::binary);
        // Room for the chunk's type, 4 bytes, and its 13 bytes of data, which is what the checksum
        // covers.
        std::string ihdr(17, '\0');
        // Skips the 8-byte signature and the 4-byte chunk length.
        f.seekg(12);
        f.read(ihdr.data(), 17);
        // Width and height follow the 4-byte type, each as four bytes with the highest first:
        // 0x4e20 is 20000. The length 8 is given because the literal holds zero bytes, which would
        // otherwise end it.
        ihdr.replace(4, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));
        std::uint32_t crc = 0xffffffffu;
        for (unsigned char c : ihdr) {
            crc ^= c;
            // One bit of the CRC-32 that PNG uses. The subtraction gives all ones when the lowest
            // bit is set and zero otherwise, so the constant is applied only for a set bit.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc = ~crc;
        // PNG stores the checksum with its highest byte first.
        const char sum[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16),
                             static_cast<char>(crc >> 8), static_cast<char>(crc)};
        // Goes back to where the read began. The 17 bytes end at offset 29, exactly where the old
        // checksum stands, so the second write replaces it.
        f.seekp(12);
        f.write(ihdr.data(), 17);
        f.write(sum, 4);
    }
    // The block above has closed the stream, so the changed header is in the file before the
    // program opens it.
    const fs::path shot = copy / "shot.png";
    auto run = run_playroom("--headless --assets '" + copy.string() + "' --script -",
                            "frames 1\nscreenshot " + shot.string() + "\n");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("error: screenshot: cannot draw the image 'images/ui/splash.png': "
                              "claims 20000x20000 pixels, more than the 4096x4096 a picture may "
                              "have"),
              std::string::npos)
        << run.output;
    // The picture is still written despite the error; file_size would throw if there were no file.
    EXPECT_GT(fs::file_size(shot), 0u);
    fs::remove_all(copy);
}

TEST(CommandLine, BadOptionsPrintUsageAndFail) {
    // Some of these options are known but incomplete: --headless lacks a script, and --script
    // lacks --headless.
    for (const char* args :
         {"--bogus", "--headless", "--script x.txt", "--headless --size 10 --script -",
          "--headless --seed -3 --script -", "--headless --platform amiga --script -",
          "--headless --gui-scale 0 --script -", "--headless --gui-scale 2x --script -"}) {
        auto run = run_playroom(args);
        EXPECT_NE(run.exit_code, 0) << args;
        EXPECT_NE(run.output.find("usage: playroom"), std::string::npos) << args << run.output;
    }
}

// Only digits name a size or a seed, and a bad value is named back.
TEST(CommandLine, BadOptionValuesAreNamed) {
    // Several values sit just past a limit: 16385 is one more than the largest side, and
    // 18446744073709551616 is 2 to the power 64, one more than a 64-bit seed can hold.
    const struct {
        const char* option;
        const char* value;
    } cases[] = {
        {"--size", " 5x5"},      {"--size", "+5x+5"},
        {"--size", "5x 5"},      {"--size", "5x"},
        {"--size", "x5"},        {"--size", "0x5"},
        {"--size", "5x0"},       {"--size", "16385x5"},
        {"--size", "5X5"},       {"--size", "-5x5"},
        {"--size", "5x5x5"},     {"--size", "99999999999x5"},
        {"--seed", "+5"},        {"--seed", " 5"},
        {"--seed", "-3"},        {"--seed", "18446744073709551616"},
        {"--platform", "amiga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        // The single quotes keep a leading or inner space as part of the value; without them the
        // shell would split or drop it.
        auto run =
            run_playroom(std::string("--headless ") + c.option + " '" + c.value + "' --script -");
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(
            run.output.rfind(
                "playroom: bad " + std::string(c.option) + " '" + c.value + "': expected ", 0),
            0u)
            << run.output;
    }
    // The largest accepted values themselves, so that the limits above are tested from both sides.
    for (const char* good : {"--size 5x5", "--size 16384x1", "--seed 18446744073709551615"}) {
        EXPECT_EQ(
            run_playroom(std::string("--headless ") + good + " --script -", "frames 1\n").exit_code,
            0)
            << good;
    }
    auto huge = run_playroom("--headless --size " + std::string(10'000, '7') + " --script -");
    // The first line must end within 200 characters although the value has 10,000. Output with no
    // line break fails too, because find then returns its largest value.
    EXPECT_LT(huge.output.find('\n'), 200u) << "the value is quoted cut short";
}

// A bad command does not stop the script: the scene command after it still answers, and the
// failure shows in the exit code.
TEST(CommandLine, ErrorsInAScriptMakeTheExitCodeNonZero) {
    auto run = run_playroom("--headless --script -", "frames 1\nnonsense\nscene\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("error: unknown command 'nonsense'"), std::string::npos);
    EXPECT_NE(run.output.find("scene: 0"), std::string::npos);
}

// A script that cannot be read fails with a message, not as a run of
// nothing.
TEST(CommandLine, AScriptThatCannotBeReadFails) {
    // A folder that exists, so the case tests the kind of file and not a missing path.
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
    // env takes its -u options before its assignments, so the settings passed in must keep that
    // order; a case may then set SDL_VIDEODRIVER again. The leak setting is added to the
    // ASAN_OPTIONS already present. Error output is merged in so the tests can search it, and
    // timeout ends a window that would otherwise stay open.
    return run_shell("env -u SDL_VIDEODRIVER " + env + " PLAYROOM_ASSETS='" + PLAYROOM_PACK_DIR +
                     "' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                     "timeout " + std::to_string(seconds) + " '" + PLAYROOM_BIN +
                     "' </dev/null 2>&1");
}

// An X server listens on a socket file named after its display number, so a number without such a
// file has no local server. With X170 present and X171 absent, the result is 171.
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
        // The 20 seconds are only an upper bound: a program that hung would end with 124, not the
        // 1 expected here.
        auto run = run_window_with(c.env, 20);
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_NE(run.output.find("playroom: no display to open a window on " + c.says +
                                  "; use --headless --script FILE to run without one\n"),
                  std::string::npos)
            << run.output;
        // B is the first line the splash logs, so its absence shows that the program gave up
        // before the first scene started.
        EXPECT_EQ(run.output.find("log: B"), std::string::npos) << run.output;
    }
}

// Drawing nowhere on purpose stays possible.
TEST(CommandLine, TheWindowRunsOnADriverNamedInTheEnvironment) {
    auto run = run_window_with("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 4);
    // timeout reports 124 when it had to stop the command, so here that code is the success: the
    // window was still running after four seconds.
    EXPECT_EQ(run.exit_code, 124) << "stopped before the time was up: " << run.output;
    EXPECT_NE(run.output.find("log: B"), std::string::npos) << run.output;
}

// A screenshot that cannot be written whole is an error, and leaves the file
// that was there before as it was, with nothing of its own beside it.
TEST(CommandLine, AScreenshotThatCannotBeWrittenWholeIsAnErrorAndKeepsTheOldFile) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::path(::testing::TempDir()) / ("playroom_shot_" + std::to_string(::getpid()));
    // Tries once whether this user may have a private mount namespace, which some systems refuse;
    // the full file system case depends on it.
    const bool can_mount = run_shell("unshare -rm true 2>&1").exit_code == 0;
    // wrap is the command that gets the script's path as its last argument. target is written into
    // the script, where the shell replaces $D by the case's folder. An empty says marks the one
    // case that must succeed.
    const struct {
        const char* name;
        const char* wrap;  // runs the case's script
        const char* target;
        const char* says;
    } cases[] = {
        {"a writable folder", "sh", "$D/shot.png", ""},
        {"/dev/full", "sh", "/dev/full", "cannot write '/dev/full': it is not a regular file"},
        {"no such folder", "sh", "$D/none/shot.png", "/none/shot.png': No such file or directory"},
        {"a file size limit", "sh -c 'trap \"\" XFSZ; ulimit -f 16; . \"$0\"'", "$D/shot.png",
         "/shot.png': File too large"},
        {"a full file system", "unshare -rm sh", "$D/shot.png",
         "/shot.png': No space left on device"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that cannot run here is noted and passed over, so it does not count as a failure.
        if (std::string(c.wrap).starts_with("unshare") && !can_mount) {
            std::cout << "note: no tmpfs can be mounted here; '" << c.name << "' not tried\n";
            continue;
        }
        // Each case tried gets its own numbered folder and script.
        const fs::path dir = root / std::to_string(++n);
        fs::create_directories(dir);
        const fs::path script = root / (std::to_string(n) + ".sh");
        // The checks are part of the script because a tmpfs mounted under unshare is visible only
        // in that namespace and is gone when the script ends. The script puts the word old in the
        // target folder's shot.png, runs the program, then prints its exit code, the folder's
        // listing, and whether the file still holds old or is now a PNG, whose second to fourth
        // bytes spell that name. The 64k size leaves too little room for the picture.
        std::ofstream(script) << "D='" << dir.string() << "'\n"
                              << (std::string(c.wrap).starts_with("unshare")
                                      ? "mount -t tmpfs -o size=64k tmpfs \"$D\" || exit 9\n"
                                      : "")
                              << "printf old > \"$D/shot.png\"\n"
                              << "printf 'frames 1\\nscreenshot %s\\n' \"" << c.target
                              << "\" | PLAYROOM_ASSETS='" << PLAYROOM_PACK_DIR << "' '"
                              << PLAYROOM_BIN << "' --headless --script -\n"
                              << "echo \"exit=$?\"\n"
                              << "echo \"left: $(ls -A \"$D\" | tr '\\n' ' ')\"\n"
                              << "[ \"$(cat \"$D/shot.png\")\" = old ] && echo kept-old\n"
                              << "[ \"$(head -c 4 \"$D/shot.png\" | tail -c 3)\" = PNG ] && echo "
                                 "png\n";
        // In the size limit case the path becomes $0 of sh -c, which the wrapper then sources. It
        // ignores XFSZ first, so going over the limit makes the write fail with an error instead
        // of killing the program.
        auto run = run_shell(std::string(c.wrap) + " '" + script.string() + "' 2>&1");
        // The listing must hold shot.png and nothing else, so a temporary file left beside it
        // fails the case. The space before the line break comes from tr, which turns each line end
        // into a space.
        EXPECT_NE(run.output.find("left: shot.png \n"), std::string::npos) << run.output;
        if (*c.says == '\0') {
            EXPECT_NE(run.output.find("exit=0\n"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("\npng\n"), std::string::npos) << run.output;
        } else {
            // The script prints the program's exit code as text, so the status of its own last
            // test does not hide it.
            EXPECT_NE(run.output.find("exit=1\n"), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("error: screenshot: "), std::string::npos) << run.output;
            EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
            // Holds for the targets outside the folder as well: the old shot.png must be untouched
            // there too.
            EXPECT_NE(run.output.find("kept-old\n"), std::string::npos) << run.output;
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace pr
