/*
 * Checks the tab menu: which objects are active for each tab, and what a start of the menu scene
 * or a change of focus sets off. row_of reads eight flags from the live scene, and the tests
 * compare them with the row of kTable for the current tab. The static menu_handler::panelvalue
 * counts tabs from 1 and outlives scene loads, which is how the menu finds its tab again after
 * another screen. Package activity is read from the recording host, and the last two tests start
 * small scenes with faults in their data.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/packages/local_notifications.hpp"
#include "scenes_under_test.hpp"
#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::MenuApp;

// One row of the tab table: the first children of music, puzzle, memos and
// about, then the four panels.
using Row = std::array<bool, 8>;
// In each row the current tab has its first child off and its panel on, and the other three tabs
// have the reverse, so entries i and i + 4 are always opposite.
constexpr std::array<Row, 4> kTable{{
    {false, true, true, true, true, false, false, false},
    {true, false, true, true, false, true, false, false},
    {true, true, false, true, false, false, true, false},
    {true, true, true, false, false, false, false, true},
}};
// The order must match the panels in row_of and the rows of kTable; tab number k is index k - 1 in
// all three.
constexpr const char* kTabs[] = {"/tabs/music", "/tabs/puzzle", "/tabs/memos", "/tabs/about"};

Row row_of(const MenuApp& m) {
    Row r{};
    for (int i = 0; i < 4; ++i) r[i] = m.at(kTabs[i]).child(0).active_self();
    const char* panels[] = {"/musicPanel", "/puzzlePanel", "/memosPanel", "/aboutPanel"};
    for (int i = 0; i < 4; ++i) r[4 + i] = m.shown(panels[i]);
    return r;
}

TEST(Menu, ALaunchOpensTheSoundsTab) {
    // Starting from 0 shows that the 1 expected at the end was set on the way from the splash
    // scene to the menu.
    MenuApp m(shell::kSplashScene, 0);
    m.frames->run(125);
    ASSERT_EQ(m.engine->current_scene(), shell::kMenuScene);
    EXPECT_EQ(row_of(m), kTable[0]);
    EXPECT_EQ(menu_handler::panelvalue, 1);
}

TEST(Menu, EachTabTapGivesItsRowAndATapOnTheCurrentTabChangesNothing) {
    MenuApp m(shell::kMenuScene);
    // Visits every tab, and tab 3 from two different ones, so a flag left over from the previous
    // tab would show.
    for (int k : {2, 4, 3, 1, 3}) {
        m.frames->tap_object(kTabs[k - 1]);
        EXPECT_EQ(row_of(m), kTable[static_cast<std::size_t>(k - 1)]) << "tab " << k;
        EXPECT_EQ(menu_handler::panelvalue, k);
        m.frames->tap_object(kTabs[k - 1]);
        EXPECT_EQ(row_of(m), kTable[static_cast<std::size_t>(k - 1)]) << "tab " << k << " again";
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_FALSE(m.host.has_errors()) << m.host.of("error").front();
}

TEST(Menu, ATapOnNoTabChangesNothing) {
    MenuApp m(shell::kMenuScene, 3);
    for (const char* path : {"/logo", "/memosPanel/title"}) {
        m.frames->tap_object(path);
        EXPECT_EQ(row_of(m), kTable[2]) << path;
        EXPECT_EQ(menu_handler::panelvalue, 3);
    }
    m.frames->tap({1070, 1000});  // the world's right edge, between the cards and the side
    EXPECT_EQ(row_of(m), kTable[2]);
}

// Zero belongs to no tab and survives the start of the menu. The first tap then works as usual:
// the fourth tab gives row index 3 and the value 4.
TEST(Menu, WithPanelvalueZeroNoTabIsSwitchedUntilTheFirstTap) {
    MenuApp m(shell::kMenuScene, 0);
    EXPECT_EQ(menu_handler::panelvalue, 0);
    m.frames->tap_object(kTabs[3]);
    EXPECT_EQ(row_of(m), kTable[3]);
    EXPECT_EQ(menu_handler::panelvalue, 4);
}

TEST(Menu, ComingBackFromEachScreenShowsItsTab) {
    MenuApp m(shell::kMenuScene);
    m.click("soundhandler_start.logsound2");
    m.settle();
    ASSERT_EQ(m.engine->current_scene(), shell::kSoundScene);
    m.click("soundshandler.back");
    // This is the second menu start of the run, which brings up the rating popup. settle closes
    // it; left open, it would take the tab tap that follows.
    m.settle();
    ASSERT_EQ(m.engine->current_scene(), shell::kMenuScene);
    EXPECT_EQ(row_of(m), kTable[0]);

    m.frames->tap_object(kTabs[1]);
    m.click("puzzle_navigation.logsound4");
    m.click("puzzle_navigation.Hard");
    m.settle();
    ASSERT_EQ(m.engine->current_scene(), shell::kHardScene);
    m.click("hard_puzzle.back");
    m.settle();
    ASSERT_EQ(m.engine->current_scene(), shell::kMenuScene);
    EXPECT_EQ(row_of(m), kTable[1]);

    m.frames->tap_object(kTabs[2]);
    m.click("memo_navigation.logsound1");
    m.settle();
    ASSERT_EQ(m.engine->current_scene(), shell::kMemoryScene);
    m.engine->load_scene(shell::kMenuScene);  // what the win dialog's "Exit" does
    m.settle();
    EXPECT_EQ(row_of(m), kTable[2]);
    EXPECT_FALSE(m.host.has_errors()) << m.host.of("error").front();
}

TEST(Menu, EveryStartOfTheMenuStartsThePackagesAndRatingIsAskedOncePerRun) {
    MenuApp m(shell::kMenuScene);
    auto ads = m.host.of("ads");
    // Stops the test here if there are too few lines, because the next checks index the list
    // directly.
    ASSERT_GE(ads.size(), 2u);
    EXPECT_EQ(ads[0], "initialize");
    EXPECT_EQ(ads[1], "banner bottom smart");
    EXPECT_EQ(m.host.of("notify"), std::vector<std::string>{"initialize"});
    for (int i = 0; i < 3; ++i) {
        m.engine->load_scene(shell::kMenuScene);
        m.settle();
    }
    // Four menu starts in order: the first is declined, the second shows the popup and settle
    // closes it, and the last two are declined again.
    EXPECT_EQ(m.host.of("rating"),
              (std::vector<std::string>{"declined", "show", "closed", "declined", "declined"}));
    // One "initialize" for each of the four starts; unlike the rating, this is not limited to once
    // per run.
    EXPECT_EQ(m.host.of("notify").size(), 4u);
}

TEST(Menu, LosingFocusSchedulesWelcomeBackAndFocusGainedSendsNothing) {
    MenuApp m(shell::kMenuScene);
    m.host.take();
    m.frames->focus(true);
    EXPECT_TRUE(m.host.of("notify").empty());
    m.frames->focus(false);
    m.frames->focus(false);
    auto sent = m.host.of("notify");
    ASSERT_EQ(sent.size(), 2u);
    // The delay is 47 hours: 47 * 3600 = 169200 seconds.
    EXPECT_EQ(sent[0],
              "send after 169200s title=\"Welcome Back\" text=\"Did you forget me? Enjoy playing "
              "again!\"");
    auto& local = dynamic_cast<LocalNotifications&>(m.engine->notifications());
    ASSERT_EQ(local.pending().size(), 1u);  // the second loss moved the reminder
    // Moves the clock by the whole delay, so the one pending reminder falls due and is shown.
    local.advance(169200);
    EXPECT_EQ(m.host.of("shown"), std::vector<std::string>{"Welcome Back"});
    // Back at the menu after a loss, the package starts again and drops the reminder.
    m.frames->focus(false);
    m.engine->load_scene(shell::kMenuScene);
    m.settle();
    EXPECT_TRUE(local.pending().empty());
}

// Scene data faults: a tab that carries no collider, and a field left empty.
TEST(MenuFixture, ATabWithoutAColliderNeverMatchesATapOnEmptySpace) {
    // A tap on empty space hits no collider and this tab has none either; if the two absences
    // compared equal, the tap would open the about panel.
    testing::ScenesUnderTest s({{1, testing::menu_fixture(/*about_collider=*/false)}});
    menu_handler::panelvalue = 1;
    s.start(1);
    s.frames->tap({900, 1500});  // nothing there
    EXPECT_EQ(menu_handler::panelvalue, 1);
    EXPECT_FALSE(s.engine->find("aboutPanel")->active_self());
    // The faulty tab must not stop the others from working.
    s.frames->tap_object("puzzle");
    EXPECT_EQ(menu_handler::panelvalue, 2);
    EXPECT_FALSE(s.host.has_errors());
}

TEST(MenuFixture, AnEmptyFieldEndsTheStartWithAMessageAndTheMenuGoesOn) {
    testing::ScenesUnderTest s({{1, testing::menu_fixture(true, /*with_memos=*/false)}});
    menu_handler::panelvalue = 2;
    s.start(1);
    // The missing object ends Start with one message that names the field, instead of ending the
    // run.
    EXPECT_EQ(s.host.of("error"),
              std::vector<std::string>{"menu_handler.Start: the field memos refers to no object"});
    s.frames->tap_object("music");
    EXPECT_EQ(s.host.of("error").size(), 2u);  // the same fault, now in the tap
}

}  // namespace
}  // namespace pr
