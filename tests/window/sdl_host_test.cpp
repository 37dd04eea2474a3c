/*
 * Tests SdlHost, find_on_path and spawn_detached with real files and real child processes. The
 * fixture points PATH at a private directory, so a program is found only once a test has installed
 * a script under its name, and what the script recorded is read back after the detached child has
 * run. The tests that open audio choose SDL's dummy driver first and judge by captured stderr, by
 * the host's output stream and by which clip a channel is playing.
 */
#include "platform/backend/sdl/sdl_host.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace pr::sdl {
namespace {

namespace fs = std::filesystem;

// A PATH holding only stand-ins that write their arguments, one a line,
// into a file, so that what reached the program can be read back.
class FakePrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's directory.
        dir_ = fs::temp_directory_path() / ("playroom-host-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Copied into a string, because the setenv that follows may invalidate what getenv
        // returned. An unset PATH is remembered as an empty one.
        old_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", old_path_.c_str(), 1);
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void install(const std::string& name) {
        fs::path p = dir_ / name;
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                         << (dir_ / (name + ".args")).string() << ".tmp\n/bin/mv "
                         << (dir_ / (name + ".args")).string() << ".tmp "
                         << (dir_ / (name + ".args")).string() << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // The arguments the stand-in got; waits a little, as it runs detached.
    std::string args_of(const std::string& name) {
        fs::path p = dir_ / (name + ".args");
        // At most 200 waits of 10 ms, two seconds in all. If the file never comes, the stream
        // fails to open and the result is an empty string, so the caller's comparison fails
        // instead of hanging.
        for (int i = 0; i < 200 && !fs::exists(p); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Serves both as the only PATH entry and as the directory handed to the host, under which the
    // clip test puts its sounds.
    fs::path dir_;
    std::string old_path_;
    std::ostringstream out_;
};

TEST_F(FakePrograms, WebAddressGoesToXdgOpenAsOneArgumentWithNoShell) {
    install("xdg-open");
    SdlHost host(dir_, out_);
    // Full of characters a shell would act on. ${IFS} would become a space there, so the address
    // can carry a whole touch command without containing a space itself.
    const std::string url = "https://example.org/a?b=1&c=$(touch${IFS}pwned);d`id`|e";
    host.open_url(url);
    // The script prints one line per argument, so a single line equal to the address shows that it
    // arrived whole.
    EXPECT_EQ(args_of("xdg-open"), url + "\n");
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_EQ(out_.str(), "url: " + url + "\n");
}

TEST_F(FakePrograms, OtherAddressesAreNeverHandedOn) {
    install("xdg-open");
    SdlHost host(dir_, out_);
    // Three other schemes, and a text with a leading dash that a program could take for an option.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-help", "ftp://x"}) {
        host.open_url(url);
    }
    // A file that must not appear cannot be polled for, so a wrongly started script gets 100 ms to
    // leave its trace.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "xdg-open.args"));
}

TEST_F(FakePrograms, NotificationUsesNotifySendOrIsPrinted) {
    {
        SdlHost host(dir_, out_);
        host.show_notification("-Title", "Come and play");
        EXPECT_EQ(out_.str(), "notify: no notify-send to show \"-Title\"\n");
    }
    install("notify-send");
    SdlHost host(dir_, out_);
    host.show_notification("-Title", "Come and play");
    // The "--" ends the options, so a title that starts with a dash is still taken as text.
    EXPECT_EQ(args_of("notify-send"), "--app-name=Playroom\n--\n-Title\nCome and play\n");
}

TEST_F(FakePrograms, MissingProgramIsNotStarted) {
    EXPECT_EQ(find_on_path("xdg-open"), "");
    EXPECT_FALSE(spawn_detached("xdg-open", {"https://example.org"}));
    EXPECT_EQ(find_on_path("../bin/sh"), "");
}

TEST_F(FakePrograms, SoundsArePrintedWithoutAnAudioDevice) {
    // open_audio is not called here, so the printed line is all there is to check.
    SdlHost host(dir_, out_);
    host.play_sound("sounds/farm/cow.ogg");
    EXPECT_EQ(out_.str(), "sound: sounds/farm/cow.ogg\n");
    EXPECT_EQ(host.platform(), RuntimePlatform::linux_player);
}

TEST_F(FakePrograms, ClipsPlayOneAtATimeFromABoundedCacheAndMissingOnesAreReportedOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::create_directories(dir_ / "sounds");
    // One clip under six more names than the cache may hold, so playing them all forces it to drop
    // some.
    for (std::size_t i = 0; i < SdlHost::kMaxChunks + 6; ++i) {
        fs::copy_file(fs::path(PLAYROOM_PACK_DIR) / "sounds/farm/cow.ogg",
                      dir_ / "sounds" / (std::to_string(i) + ".ogg"));
    }
    ::testing::internal::CaptureStderr();
    {
        SdlHost host(dir_, out_);
        host.open_audio();
        for (std::size_t i = 0; i < SdlHost::kMaxChunks + 6; ++i) {
            host.play_sound("sounds/" + std::to_string(i) + ".ogg");
            // Channel -1 asks SDL_mixer for the number of channels playing, so each new sound must
            // have taken the place of the one before.
            EXPECT_LE(Mix_Playing(-1), 1);
        }
        host.play_sound("sounds/0.ogg");  // let go of by now: loaded again
        host.play_sound("sounds/none.ogg");
        host.play_sound("sounds/none.ogg");
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(err.find("no sound"), std::string::npos) << err;
    std::size_t first = err.find("cannot play 'sounds/none.ogg'");
    EXPECT_NE(first, std::string::npos) << err;
    // The first and the last match are at the same place, so two requests for the missing clip
    // gave one message.
    EXPECT_EQ(first, err.rfind("cannot play 'sounds/none.ogg'")) << err;
    EXPECT_EQ(err.find("cannot play 'sounds/0.ogg'"), std::string::npos) << err;
}

// A child taps a cow and then moves a piece: the moo goes on under the
// slide, and the next effect takes the slide's place.
TEST(SdlHostChannels, AnEffectNeverCutsABoardSoundAndANewEffectReplacesTheLast) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ostringstream out;
    {
        SdlHost host(PLAYROOM_PACK_DIR, out);
        host.open_audio();
        using C = SdlHost::Channel;
        host.play_sound("sounds/farm/cow.ogg");
        host.play_effect("sounds/effects/slide.wav");
        EXPECT_TRUE(host.playing(C::sound, "sounds/farm/cow.ogg"));
        EXPECT_TRUE(host.playing(C::effect, "sounds/effects/slide.wav"));
        host.play_effect("sounds/effects/win.wav");
        EXPECT_TRUE(host.playing(C::sound, "sounds/farm/cow.ogg"));
        EXPECT_TRUE(host.playing(C::effect, "sounds/effects/win.wav"));
        EXPECT_FALSE(host.playing(C::effect, "sounds/effects/slide.wav"));
        // And a board's next sound leaves the effect playing.
        host.play_sound("sounds/farm/pig.ogg");
        EXPECT_TRUE(host.playing(C::effect, "sounds/effects/win.wav"));
        EXPECT_FALSE(host.playing(C::sound, "sounds/farm/cow.ogg"));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    // Effects are printed with the same prefix as board sounds, in the order of the calls.
    EXPECT_EQ(out.str(),
              "sound: sounds/farm/cow.ogg\nsound: sounds/effects/slide.wav\n"
              "sound: sounds/effects/win.wav\nsound: sounds/farm/pig.ogg\n");
}

}  // namespace
}  // namespace pr::sdl
