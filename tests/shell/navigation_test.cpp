/*
 * Drives the real app with script lines and checks how its screens answer a back gesture and which
 * presses sound the soft tick. Each table row gets a fresh Screen, which picks the tab, builds the
 * engine, loads the scene and lets it settle. The test then sends its input and searches the text
 * that host and driver write to one shared stream. The tab is static state that outlives an
 * engine, so Screen calls reset_selection both before and after a case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app.hpp"
#include "memory/memo.hpp"
#include "platform/backend/headless/script_driver.hpp"
#include "platform/line_host.hpp"
#include "puzzle/sliding_puzzle.hpp"
#include "shell/menu_handler.hpp"
#include "shell/scenes.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

const char* pack_dir() {
    // An unset variable and an empty one both fall back to the directory compiled in.
    const char* env = std::getenv("PLAYROOM_ASSETS");
    return env != nullptr && *env != '\0' ? env : PLAYROOM_PACK_DIR;
}

// The real app opened at one scene, driven by script lines.
struct Screen {
    // Declaration order matters: host is built on out, and engine and driver come last so that
    // they are destroyed first, ahead of the app, stream and host they were made from.
    App app{pack_dir()};
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptDriver> driver;

    Screen(int scene, int tab) {
        reset_selection();
        // Set after the reset, which could otherwise undo it, and before load_scene, so that the
        // scene starts with its tab already chosen.
        menu_handler::panelvalue = tab;
        engine = app.make_engine(host, 1);
        driver = std::make_unique<ScriptDriver>(*engine, host, out, 1080, 1920);
        engine->load_scene(scene);
        run("frames 3");
        // The rating popup may come up over the menu; back closes it, as always.
        if (engine->rating().modal()) run("key escape\nframes 2");
    }
    ~Screen() { reset_selection(); }

    // Returns only what this script added. The stream keeps growing, so its length is noted first
    // and the text is cut from there; earlier output cannot satisfy a later search.
    std::string run(const std::string& script) {
        std::size_t from = out.str().size();
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) driver->run_line(line);
        return out.str().substr(from);
    }
    template <class T>
    T& controller() {
        // The first match in the engine's own object order wins. Finding none throws, which gtest
        // reports as a failure of the running test.
        T* found = nullptr;
        engine->for_each_object([&](GameObject& o) {
            for (const auto& c : o.controllers())
                if (found == nullptr) found = dynamic_cast<T*>(c.get());
        });
        if (found == nullptr) throw std::runtime_error("no such controller");
        return *found;
    }
};

// Joins the logged lines into one string to compare: "log: Run" loses its five-character prefix
// and becomes "Run;", and no logging gives "".
std::string logs(const std::string& output) {
    std::string out;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("log: ")) out += line.substr(5) + ";";
    }
    return out;
}

struct BackCase {
    const char* name;
    int scene;
    int tab;
    // What is opened before the back gesture: script lines, then a call.
    const char* before;
    // A nullptr in the table makes an empty function, which the test skips.
    std::function<void(Screen&)> open;
    // After one back: the scene, whether it was loaded anew, the lines
    // logged, and whether the app quit. No window is left up.
    int scene_after;
    bool reloaded;
    const char* logged;
    bool quits;
    // Something was closed over the screen: a second back then leaves.
    bool closed_first = false;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

// Calls Open on the controller directly, so the case need not play the puzzle through.
void open_win_dialog_puzzle(Screen& s) {
    s.controller<sliding_puzzle>().Open();
}
void open_win_dialog_memory(Screen& s) {
    s.controller<memo>().Open();
}

// The "puzzle" row, for example, opens the easy scene, clicks Randomize, and expects one back to
// load scene 1 anew and log "Run". Rows with closed_first set expect the first back to leave the
// scene as it is, not reloaded.
const BackCase kCases[] = {
    {"sound_board", shell::kSoundScene, 1, "", nullptr, 1, true, "", false},
    {"puzzle", shell::kEasyScene, 2, "click puzzle_easy.Randomize", nullptr, 1, true, "Run;",
     false},
    {"puzzle_change_level_closes_first", shell::kHardScene, 2, "click hard_puzzle.Open1", nullptr,
     shell::kHardScene, false, "", false, true},
    {"puzzle_win_dialog_exits", shell::kVeryHardScene, 2, "", open_win_dialog_puzzle, 1, true, "",
     false},
    {"memory", shell::kMemoryScene, 3, "", nullptr, 1, true, "", false},
    {"memory_win_dialog_exits", shell::kMemoryScene, 3, "", open_win_dialog_memory, 1, true, "",
     false},
    {"puzzle_picker_level_card_closes_first", shell::kMenuScene, 2,
     "click puzzle_navigation.logsound4", nullptr, 1, false, "", false, true},
    {"puzzle_picker_level_window_closes_first", shell::kMenuScene, 2,
     "click puzzle_navigation.Open", nullptr, 1, false, "", false, true},
    {"puzzle_picker", shell::kMenuScene, 2, "", nullptr, 1, true, "", false},
    {"card_set_picker", shell::kMenuScene, 3, "", nullptr, 1, true, "", false},
    {"sounds_tab_ignores_it", shell::kMenuScene, 1, "", nullptr, 1, false, "", false},
    {"about_tab_quits", shell::kMenuScene, 4, "", nullptr, 1, false, "", true},
};

class BackGesture : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackGesture, DoesWhatTheScreensOwnBackDoes) {
    const BackCase& c = GetParam();
    Screen s(c.scene, c.tab);
    s.run(std::string(c.before) + "\nframes 2");
    if (c.open) {
        c.open(s);
        s.run("frames 2");
    }
    // The frames run before the two queries, so that a scene change or a closed window has taken
    // effect by the time they print.
    std::string after = s.run("key escape\nframes 3\nscene\nwindows");
    EXPECT_NE(after.find("scene: " + std::to_string(c.scene_after)), std::string::npos) << after;
    // The menu says so each time it starts.
    EXPECT_EQ(after.find("ads: banner") != std::string::npos, c.reloaded) << after;
    EXPECT_EQ(logs(after), c.logged);
    EXPECT_EQ(after.find("window: "), std::string::npos) << after;
    EXPECT_EQ(after.find("quit") != std::string::npos, c.quits) << after;
    // This check hangs on the row's name, so keep "level_card" in it when renaming: back must have
    // hidden the canvas, which the "window: " search does not cover.
    if (std::string(c.name).find("level_card") != std::string::npos) {
        EXPECT_NE(s.run("query /puzzlePanel/canvas").find("active=0"), std::string::npos);
    }

    if (c.closed_first) {
        std::string second = s.run("key escape\nframes 3\nscene");
        EXPECT_NE(second.find("scene: 1"), std::string::npos) << second;
        EXPECT_NE(second.find("ads: banner"), std::string::npos) << second;
        // Leaving a puzzle logs "Run", while leaving a picker on the menu logs nothing.
        EXPECT_EQ(logs(second), c.scene == shell::kMenuScene ? "" : "Run;");
    }
    EXPECT_EQ(s.driver->errors(), 0) << s.out.str();
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryScreen, BackGesture, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way somewhere answers with the soft tick; the game's own buttons
// answer with their moves instead.
struct TapCase {
    int scene;
    int tab;
    const char* press;  // a script line
    bool ticks;
    // Steps needed to reach the control; whatever they sound is not counted.
    const char* before = "";
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.press;
}

const TapCase kTaps[] = {
    {shell::kMenuScene, 1, "tap-object puzzle", true},
    {shell::kMenuScene, 2, "tap-object music", true},
    {shell::kMenuScene, 1, "click soundhandler_start.logsound2", true},
    {shell::kMenuScene, 2, "click puzzle_navigation.logsound4", true},
    {shell::kMenuScene, 2, "click puzzle_navigation.Open", true},
    {shell::kMenuScene, 2, "click puzzle_navigation.Hard", true,
     "click puzzle_navigation.logsound2"},
    {shell::kMenuScene, 2, "click puzzle_navigation.back", true},
    {shell::kMenuScene, 3, "click memo_navigation.logsound1", true},
    {shell::kMenuScene, 4, "click about.openApp3", true},
    {shell::kSoundScene, 1, "click soundshandler.back", true},
    {shell::kEasyScene, 2, "click puzzle_easy.back", true},
    {shell::kEasyScene, 2, "click puzzle_easy.Open1", true},
    {shell::kMemoryScene, 3, "click memo_navigation.back", true},
    {shell::kEasyScene, 2, "click puzzle_easy.Randomize", false},
    {shell::kMemoryScene, 3, "click memo.onstartclick", false},
};

class TapSound : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapSound, NavigationAnswersOnTheEffectChannel) {
    const TapCase& c = GetParam();
    Screen s(c.scene, c.tab);
    // Run apart from the press, so its output is dropped. The "Hard" row needs this: its opening
    // click is a picture pick, and picks tick too.
    s.run(std::string(c.before) + "\nframes 2");
    std::string out = s.run(std::string(c.press) + "\nframes 2");
    EXPECT_EQ(out.find("sound: sounds/effects/tap.wav") != std::string::npos, c.ticks) << out;
    EXPECT_EQ(s.driver->errors(), 0) << s.out.str();
}

// With no name generator the cases are numbered from 0, and PrintTo supplies the press in reports.
INSTANTIATE_TEST_SUITE_P(Presses, TapSound, ::testing::ValuesIn(kTaps));

}  // namespace
}  // namespace pr
