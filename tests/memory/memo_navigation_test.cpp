/*
 * Drives the memory panel's buttons and checks what they leave behind for the memory screen. The
 * first group runs hand-written scenes in an engine stepped frame by frame; the last test uses the
 * menu scene through MenuApp. The chosen card set and number of pairs are static state that
 * outlives a scene and even an engine, so tests must put it back with reset_selection or the next
 * one starts with the wrong choice.
 */
#include "memory/memo_navigation.hpp"

#include <gtest/gtest.h>

#include "app.hpp"
#include "memory/memo.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text.hpp"
#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

using testing::Frames;
using testing::RecordingHost;
using testing::TextSceneLoader;

// The menu's memory panel (scene 1) and a one-card memory screen (scene 3)
// whose four sets each show a picture of their own.
constexpr const char* kPanel = R"({"version": 1, "grids": {"images/grid.png": [4, 4]}, "objects": [
    {"name": "t", "text": {"text": "stale"}},
    {"name": "panel", "controllers": [{"class": "memo_navigation", "fields": {"t": "/t"}}]},
    {"name": "set1", "position": [200, 200], "size": [100, 100],
     "button": {"onClick": [{"class": "memo_navigation", "action": "logsound1"}]}},
    {"name": "set2", "position": [400, 200], "size": [100, 100],
     "button": {"onClick": [{"class": "memo_navigation", "action": "logsound2"}]}},
    {"name": "set3", "position": [600, 200], "size": [100, 100],
     "button": {"onClick": [{"class": "memo_navigation", "action": "logsound3"}]}},
    {"name": "set4", "position": [800, 200], "size": [100, 100],
     "button": {"onClick": [{"class": "memo_navigation", "action": "logsound4"}]}},
    {"name": "back", "position": [100, 1800], "size": [100, 100],
     "button": {"onClick": [{"class": "memo_navigation", "action": "back"}]}}]})";

// Builds 24 cards and the sets memo_1 to memo_4, each set naming one grid cell twelve times. As
// the cell number is the set number, the picture on a single card tells which set was dealt: set 3
// shows "images/grid.png#3" wherever the shuffle puts it.
std::string memory_screen() {
    std::string cards;
    for (int k = 0; k < 24; ++k) {
        cards += std::string(k > 0 ? "," : "") + R"({"name": "c", "sprite": "", "collider": true})";
    }
    std::string sets;
    for (int n = 1; n <= 4; ++n) {
        sets += R"(, "memo_)" + std::to_string(n) + R"(": [)";
        for (int f = 0; f < 12; ++f) {
            sets +=
                std::string(f > 0 ? ", " : "") + "\"images/grid.png#" + std::to_string(n) + "\"";
        }
        sets += "]";
    }
    return R"({"version": 1, "grids": {"images/grid.png": [4, 4]}, "objects": [
        {"name": "memos", "children": [)" +
           cards + R"(]},
        {"name": "game", "controllers": [{"class": "memo", "fields": {"memos": "/memos")" +
           sets + R"(}}]}]})";
}

// Members are destroyed in reverse order, so the frames and the engine go before the host, loader
// and registry they were built on. Keep that order when adding members.
struct MemoNavigation : ::testing::Test {
    scene::Registry registry;
    TextSceneLoader loader{registry};
    RecordingHost host;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Frames> frames;

    MemoNavigation() {
        register_memo(registry);
        register_memo_navigation(registry);
        // Clears a choice left by an earlier test in the same process. The destructor does the
        // same for the tests that follow.
        reset_selection();
        loader.scenes[0] = R"({"version": 1, "objects": []})";
        loader.scenes[1] = kPanel;
        loader.scenes[3] = memory_screen();
        engine = std::make_unique<Engine>(host, loader, 1);
        frames = std::make_unique<Frames>(Frames{*engine});
        engine->load_scene(1);
        frames->run();
    }
    ~MemoNavigation() override { reset_selection(); }

    std::string status() { return engine->find("t")->text().text(); }
    // The click is only queued; the frame run after it delivers it. A test can therefore look at
    // the state between the click and the scene change it asks for.
    void click(const std::string& name) {
        engine->queue_click(engine->find(name)->button());
        frames->run();
    }
};

TEST_F(MemoNavigation, EachSetButtonStoresItsSetBeforeTheMemoryScreenStarts) {
    // The scene file gives this text as "stale", so an empty string proves that the panel cleared
    // it on starting.
    EXPECT_EQ(status(), "");
    for (int n = 1; n <= 4; ++n) {
        click("set" + std::to_string(n));
        EXPECT_EQ(status(), "LOADING.....");
        EXPECT_EQ(memo_navigation::memo, n);
        EXPECT_EQ(engine->current_scene(), 1);  // the load starts on a later frame
        frames->run();
        ASSERT_EQ(engine->current_scene(), 3);
        // The first card is enough, because all twelve faces of a set share one picture here.
        EXPECT_EQ(engine->find("memos/#0")->sprite_renderer().sprite.name(),
                  "images/grid.png#" + std::to_string(n));
        engine->load_scene(1);
        frames->run();
        EXPECT_EQ(status(), "") << "the panel empties its status line when it starts";
    }
    EXPECT_FALSE(host.has_errors());
}

TEST_F(MemoNavigation, BackOpensTheMenuAndKeepsTheSetChosenLast) {
    click("set3");
    frames->run();
    engine->load_scene(1);
    frames->run();
    // The set was chosen before the panel was loaded again, so finding 3 afterwards shows that
    // neither the reload nor the back button resets it. The status stays empty because back,
    // unlike the set buttons, announces no loading.
    click("back");
    EXPECT_EQ(memo_navigation::memo, 3);
    EXPECT_EQ(status(), "");
    frames->run();
    EXPECT_EQ(engine->current_scene(), 1);
    EXPECT_FALSE(host.has_errors());
}

// The size of game chosen on the menu is marked there and kept for the run,
// across the menu's reloads, as the card set is; a fresh start gives the
// full game.
TEST(MemoSizes, TheChosenSizeIsMarkedAndKeptForTheRun) {
    testing::MenuApp m(shell::kMenuScene, 3);
    EXPECT_EQ(memo_navigation::pairs, 12);
    // Collects each size whose mark is on view rather than looking at one mark, so comparing with
    // a single-element list also proves that the former mark went out.
    auto marked = [&m] {
        std::vector<int> on;
        for (int n : memo_navigation::kPairSizes) {
            if (m.shown("/memosPanel/sizes/pairs" + std::to_string(n) + "/chosen")) on.push_back(n);
        }
        return on;
    };
    EXPECT_EQ(marked(), std::vector<int>{12});
    m.click("memo_navigation.pairs3");
    EXPECT_EQ(memo_navigation::pairs, 3);
    EXPECT_EQ(marked(), std::vector<int>{3});
    m.click("memo_navigation.back");
    m.settle();
    EXPECT_EQ(memo_navigation::pairs, 3);
    EXPECT_EQ(marked(), std::vector<int>{3});
    m.click("memo_navigation.logsound1");
    m.settle();
    // Three pairs need six cards, so child 5 is the last one in play and child 6 the first one
    // switched off.
    EXPECT_EQ(m.engine->find("/memos")->child(5).active_self(), true);
    EXPECT_EQ(m.engine->find("/memos")->child(6).active_self(), false);
    reset_selection();
    EXPECT_EQ(memo_navigation::pairs, 12);
}

}  // namespace
}  // namespace pr
