/*
 * Plays short scripts through the driver against a tiny scene and compares the printed text,
 * mostly word for word. A script's commands queue input or ask questions, its frames advance the
 * engine, and the echo controller logs the taps, keys, clicks and focus changes that get through.
 * Those log lines and the driver's own answers share one stream, so their relative order is tested
 * too. Engine, driver and queued input last for a whole test, which makes the runs inside one test
 * depend on each other. The last test needs no engine and holds the driver's command table against
 * the README.
 */
#include "platform/backend/headless/script_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine.hpp"
#include "platform/line_host.hpp"
#include "platform/ui/text.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

// Logs what reaches it, so the driver's commands can be seen to arrive.
class echo : public Controller {
  public:
    using Controller::Controller;
    GameObject* pad = nullptr;
    // Within a frame a tap is logged first, then escape, then the arrows, whatever order the
    // script queued them in. The expected logs rely on this order.
    void update() override {
        if (engine().input().mouse_button_down(0)) {
            Vec3 w = engine().main_camera().screen_to_world(engine().input().mouse_position());
            // Stays null where no enabled collider covers the point, which is logged as "nothing"
            // so that a tap that missed still leaves a line.
            Collider2D* hit = engine().overlap_point({w.x, w.y});
            engine().log("tap " + std::string(hit != nullptr ? hit->owner->name() : "nothing"));
        }
        if (engine().input().escape_down()) engine().log("escape");
        // One line a frame for every key down in it.
        std::string keys;
        for (auto [key, name] : {std::pair{Key::right, " right"}, std::pair{Key::down, " down"}}) {
            if (engine().input().key_down(key)) keys += name;
        }
        if (!keys.empty()) engine().log("keys" + keys);
    }
    // The button's rectangle counts from the window's corner, so at scale 1 it covers 10,20 to
    // 60,70 on the screen. A tap that lands on it logs "ok" and no "tap" line, because the window
    // keeps it from the scene.
    void on_gui() override {
        engine().gui().window(3, {10, 20, 200, 100}, "Box", [this](int) {
            if (engine().gui().button({0, 0, 50, 50}, "OK")) engine().log("ok");
        });
        // A size unlike the skin's other ones (label 20, button 24), so the "skin:" line of the
        // windows command shows that a controller's change is what gets reported.
        engine().gui().skin().window.font_size = 33;
    }
    void on_application_focus(bool focused) override {
        engine().log(focused ? "focus gained" : "focus lost");
    }
    void act() { engine().log("act"); }
    void next() { engine().load_scene(1); }
};

// The order of the members matters: host is built on out, and the engine is given host and loader.
// Destruction runs from the bottom up, so the driver goes before the engine, and the engine before
// what it was built from.
struct ScriptDriverTest : ::testing::Test {
    scene::Registry reg;
    std::unique_ptr<testing::TextSceneLoader> loader;
    std::ostringstream out;
    LineHost host{out};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptDriver> driver;

    ScriptDriverTest() {
        // The names given here are what the scene text and the click command use: "echo.act" is
        // the class name, a dot and the action name.
        reg.add(scene::ClassBuilder<echo>("echo")
                    .field("pad", &echo::pad)
                    .action("act", &echo::act)
                    .action("next", &echo::next)
                    .build());
        loader = std::make_unique<testing::TextSceneLoader>(reg);
        // Child positions are relative to the parent, so the cells are centred at 440,960 and
        // 640,960. They share a name, and only board/#0 and board/#1 tell them apart. The second
        // has a collider that is switched off, which must read differently from having none.
        loader->scenes[0] = R"({"version": 1, "objects": [
            {"name": "e", "controllers": [{"class": "echo"}]},
            {"name": "board", "position": [540, 960], "size": [300, 300], "children": [
               {"name": "cell", "position": [-100, 0], "size": [90, 90], "collider": true,
                "sprite": "images/tile.png"},
               {"name": "cell", "position": [100, 0], "size": [90, 90],
                "collider": {"enabled": false}}]},
            {"name": "btn", "position": [540, 1500], "size": [200, 100],
             "button": {"onClick": [{"class": "echo", "action": "act"}]},
             "children": [{"name": "caption", "text": {"text": "Hello \"you\""}}]},
            {"name": "gone", "active": false,
             "button": {"onClick": [{"class": "echo", "action": "next"}]}}]})";
        loader->scenes[1] = R"({"version": 1, "objects": [{"name": "other"}]})";
        // No frame runs here, so a test starts at frame count 0 with no scene loaded; the scene
        // command then answers -1.
        engine = std::make_unique<Engine>(host, *loader, 3);
        driver = std::make_unique<ScriptDriver>(*engine, host, out, 1080, 1920);
    }

    // Empties the stream first, so the result holds only this script's output. Nothing else is
    // reset: a tap still queued when one run ends is played by the next run's frames.
    std::string run(const std::string& script) {
        out.str("");
        std::istringstream in(script);
        last_exit = driver->run(in);
        return out.str();
    }
    // Stays 1 when a command failed, even if later ones in the same script succeeded.
    int last_exit = 0;
};

TEST_F(ScriptDriverTest, TapPressesInTheNextFrameAndReleasesInTheOneAfter) {
    EXPECT_EQ(run("frames 1\ntap 440 960\n"), "");  // nothing happens until frames run
    EXPECT_EQ(run("frames 1\n"), "log: tap cell\n");
    // A tap takes one frame to press and one to release. The tap before still owes its release, so
    // six frames are 1 + 2 + 2 and the third tap's press, which is the part that logs.
    EXPECT_EQ(run("tap-object board/#0\ntap-object board/#1\ntap 10 10\nframes 6\n"),
              "log: tap cell\nlog: tap nothing\nlog: tap nothing\n");
    // A tap queued while one is half done (its release still to come)
    // follows it, and keys queue beside taps, not behind them.
    EXPECT_EQ(run("tap-object board/#0\nframes 1\ntap-object board/#0\nkey escape\nframes 4\n"),
              "log: tap cell\nlog: escape\nlog: tap cell\n");
    EXPECT_EQ(last_exit, 0);
}

// Each key and each typed run is a frame of its own, in the order given,
// beside the other kinds of input: two arrows make two moves.
TEST_F(ScriptDriverTest, KeysQueueOneAFrameInOrder) {
    // Each script runs one frame more than it has arrow keys, so no key is left over for the next
    // case on the same driver. In the last case escape shares a frame with the right arrow and is
    // logged before it.
    const struct {
        const char* script;
        const char* log;
    } cases[] = {
        {"key right\nkey down\nframes 3\n", "log: keys right\nlog: keys down\n"},
        {"key down\nkey down\nkey right\nframes 4\n",
         "log: keys down\nlog: keys down\nlog: keys right\n"},
        // Escape and typing keep queues of their own, beside the keys'.
        {"key right\nkey escape\nkey down\nframes 3\n",
         "log: escape\nlog: keys right\nlog: keys down\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script), c.log) << c.script;
}

// A runaway line is quoted cut short, at a whole character.
TEST_F(ScriptDriverTest, ErrorsQuoteALongLineCutShort) {
    const std::string mb(1'000'000, 'x');
    // Each é is two bytes in UTF-8, so with the "a" in front the argument has 121 bytes. A cut at
    // 80 would split the 40th é, so the quote ends after 39 of them, at byte 79.
    std::string accents;
    for (int i = 0; i < 60; ++i) accents += "\u00e9";
    // Exactly at the limit: 80 bytes are quoted whole, with no dots and no byte count.
    const std::string x80(80, 'x');
    const struct {
        std::string line;
        std::string says;
    } cases[] = {
        {"frames " + mb,
         "error: frames: expected a frame count, got '" + x80 + "...' (1000000 bytes)\n"},
        {mb, "error: unknown command '" + x80 + "...' (1000000 bytes)\n"},
        {"query " + mb, "error: query: no object at path '" + x80 + "...' (1000000 bytes)\n"},
        {"tap a" + accents,
         "error: tap: expected X Y, got 'a" + accents.substr(0, 78) + "...' (121 bytes)\n"},
        {"tap " + x80, "error: tap: expected X Y, got '" + x80 + "'\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line + "\n"), c.says);
    }
}

TEST_F(ScriptDriverTest, ClickByBindingOrPathAndGuiByCaption) {
    // Both forms reach the same button, first by the action it is bound to and then by its object
    // path.
    EXPECT_EQ(run("frames 1\nclick echo.act\nframes 1\nclick btn\nframes 1\n"),
              "log: act\nlog: act\n");
    EXPECT_EQ(run("gui OK\nframes 1\n"), "log: ok\n");
    EXPECT_EQ(run("gui Nope\nframes 1\n"), "error: gui: no button \"Nope\" in the GUI pass\n");
    EXPECT_EQ(last_exit, 1);
    // The binding is found although its object is inactive, and the click is refused at once,
    // without a frame. Scene 1 is therefore not loaded.
    EXPECT_EQ(run("click echo.next\n"), "error: click: the button 'gone' is hidden\n");
}

TEST_F(ScriptDriverTest, QueryWindowsSceneKeysAndFocus) {
    // A # starts a comment at the start of a line or after a space, but inside a word it belongs
    // to the word, as the child index in board/#0 does. A leading slash is accepted and repeated
    // in the answer.
    std::string got =
        run("frames 1  # a comment\n"
            "# a whole comment line\n"
            "query board/#0\nquery /board/#1\nquery btn\nquery e\n"
            "windows\nscene\nkey escape\nfocus lost\nframes 1\nfocus gained\nframes 1\n");
    // The collider field has three values: on, off and none. The text of btn comes from its
    // caption child, and its quotes are printed unescaped. Focus is logged before escape, though
    // given after it, because the key waits for the frame's update.
    EXPECT_EQ(got,
              "object: board/#0 active=1 sprite=images/tile.png collider=on text=\"\"\n"
              "object: /board/#1 active=1 sprite= collider=off text=\"\"\n"
              "object: btn active=1 sprite= collider=none text=\"Hello \"you\"\"\n"
              "object: e active=1 sprite= collider=none text=\"\"\n"
              "window: id=3 title=\"Box\" rect=10,20,200,100 screen=10,20,200,100\n"
              "skin: window=33 label=20 button=24\n"
              "scene: 0\n"
              "log: focus lost\n"
              "log: escape\n"
              "log: focus gained\n");
    EXPECT_EQ(last_exit, 0);
}

TEST_F(ScriptDriverTest, BadCommandsAreReportedAndTheRunGoesOn) {
    std::string got =
        run("jump\nframes\nframes -1\nframes x\nwait soon\ntap 1\nkey f1\nfocus maybe\n"
            "query nowhere\ntap-object nowhere\nclick nothing.here\nscreenshot\nscene\n");
    // Neither the bad frames commands nor the bad wait ran a frame, so the scene is still -1 at
    // the end. That last answer also shows that the script was read to its end.
    EXPECT_EQ(
        got,
        "error: unknown command 'jump'\n"
        "error: frames: expected a frame count, got ''\n"
        "error: frames: expected a frame count, got '-1'\n"
        "error: frames: expected a frame count, got 'x'\n"
        "error: wait: expected seconds, got 'soon'\n"
        "error: tap: expected X Y, got '1'\n"
        "error: key: expected escape, back, left, right, up, down, enter, space or tab, got 'f1'\n"
        "error: focus: expected lost or gained, got 'maybe'\n"
        "error: query: no object at path 'nowhere'\n"
        "error: no object at path 'nowhere'\n"
        "error: click: no button bound to or at 'nothing.here'\n"
        "error: screenshot: expected a file name\n"
        "scene: -1\n");
    EXPECT_EQ(last_exit, 1);
}

// The dialogs count GUI pixels; what is on screen, and where taps land, is
// that times the GUI scale.
TEST_F(ScriptDriverTest, AtAGuiScaleWindowsAreDrawnLargerAndTakeTapsWhereTheyAre) {
    // Set before the first frame, so that the windows are laid out at this scale from the start.
    driver->gui_scale = 2.5f;
    std::string got = run("frames 1\nwindows\ntargets\n");
    EXPECT_NE(got.find("window: id=3 title=\"Box\" rect=10,20,200,100 screen=25,50,500,250\n"),
              std::string::npos)
        << got;
    // The button sits in the window's corner at 10,20 and is 50 wide and high; times 2.5 that is
    // 25,50,125,125.
    EXPECT_NE(got.find("target: gui/OK kind=dialog rect=25,50,125,125\n"), std::string::npos)
        << got;
    // Scene objects are not scaled. A position is the centre, so 540,1500 with size 200,100 gives
    // a corner at 440,1450.
    EXPECT_NE(got.find("target: btn kind=button rect=440,1450,200,100\n"), std::string::npos)
        << got;
    EXPECT_NE(got.find("target: board/cell kind=collider rect=395,915,90,90\n"), std::string::npos)
        << got;
    EXPECT_EQ(got.find("/board/#1"), std::string::npos) << got;  // its collider is off
    // (12, 16) in GUI pixels is above the window, so the scene has it;
    // (24, 40) is on the window's button.
    EXPECT_EQ(run("tap 30 40\nframes 2\ntap 60 100\nframes 2\n"), "log: tap nothing\nlog: ok\n");
    // The engine gives its screen size in GUI pixels: 1080 / 2.5 = 432 and 1920 / 2.5 = 768.
    EXPECT_EQ(engine->screen_width(), 432);
    EXPECT_EQ(engine->screen_height(), 768);
    // Its caption is drawn at the skin's size times the scale, in the same place:
    // on the button's face, 3 GUI pixels inside its rectangle on every side.
    DrawList list;
    engine->draw(list);
    auto caption = std::find_if(list.commands.begin(), list.commands.end(),
                                [](const DrawCommand& c) { return c.text == "OK"; });
    // Has to stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(caption, list.commands.end());
    EXPECT_FLOAT_EQ(caption->font_size, 24 * 2.5f);
    // The face starts at 13,23 and is 50 - 6 = 44 wide and high; times 2.5 that is
    // 32.5,57.5,110,110.
    EXPECT_EQ(caption->rect, (Rect{32.5f, 57.5f, 110, 110}));
}

TEST_F(ScriptDriverTest, GateAnswerNeedsAGateThatAsks) {
    EXPECT_EQ(run("frames 1\ngate answer\ngate open\n"),
              "error: gate answer: no gate is asking\n"
              "error: gate: expected answer, got 'open'\n");
    // The address is held back while the gate asks; the url line appears only once the gate has
    // been answered, and no frame is needed for it.
    engine->open_url("https://example.org/?id=2");
    EXPECT_EQ(run("gate answer\n"),
              "gate: passed\n"
              "url: https://example.org/?id=2\n");
}

TEST_F(ScriptDriverTest, WaitRunsFramesForThatMuchGameTime) {
    run("wait 1\n");
    EXPECT_EQ(engine->frame_count(), 60u);
    // At 60 frames a second this is 0.6 of a frame, and it still runs a whole one, so a short wait
    // does not pass without any frame.
    run("wait 0.01\n");
    EXPECT_EQ(engine->frame_count(), 61u);
}

// The README's table of driver commands is the driver's own, in its order.
TEST(ScriptDriverCommands, TheReadmeListsEveryCommandAsTheDriverHasIt) {
    std::ifstream readme(std::string(PLAYROOM_FIXTURES) + "/../../README.md");
    ASSERT_TRUE(readme) << "no README.md";
    std::vector<std::string> listed;
    bool in_table = false;
    for (std::string line; std::getline(readme, line);) {
        std::size_t bar = line.find_first_not_of(' ');
        // The npos test comes first because a blank line has no character to index.
        bool row = bar != std::string::npos && line[bar] == '|';
        if (row && line.find("| command | effect |") != std::string::npos) {
            in_table = true;
        } else if (in_table && !row) {
            // The first line that is not a row ends the table, so later tables in the README are
            // not read.
            break;
        } else if (in_table && line.find("`") != std::string::npos) {
            std::size_t open = line.find('`');
            // Takes what stands between the first two backticks: a row starting "| `tap X Y` |"
            // gives "tap X Y". Rows without a backtick, such as the rule under the header, are
            // passed over.
            listed.push_back(line.substr(open + 1, line.find('`', open + 1) - open - 1));
        }
    }
    std::vector<std::string> has;
    for (const auto& c : ScriptDriver::commands()) {
        // A usage has to begin with its command's name, since only the usages are compared with
        // the README.
        EXPECT_EQ(std::string(c.usage).substr(0, c.name.size()), c.name);
        has.emplace_back(c.usage);
    }
    // Comparing whole vectors catches a missing, extra, repeated or misplaced row. If the header
    // was not found, listed is empty and the test fails here.
    EXPECT_EQ(listed, has);
}

}  // namespace
}  // namespace pr
