/*
 * Checks the puzzle picker on the menu: picking a picture stores its index in a static and shows
 * the level canvas, and a level button there loads a puzzle scene. The separate LEVEL window is
 * drawn by the GUI frame by frame, so those tests run frames between opening it, pressing a button
 * and looking at the result. Most of the input goes through MenuApp's click, while some tests call
 * the controller directly.
 */
#include <gtest/gtest.h>

#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::MenuApp;

struct Picker : ::testing::Test {
    MenuApp m{shell::kMenuScene, 2};
    bool canvas_shown() const { return m.shown("/puzzlePanel/canvas"); }
};

TEST_F(Picker, PicturePickStoresKMinusOneAndShowsTheLevelCanvas) {
    for (int k = 1; k <= 10; ++k) {
        // Hiding the canvas before each pick proves that this pick, not the one before, brought it
        // up.
        m.click("puzzle_navigation.Cancel");
        EXPECT_FALSE(canvas_shown());
        m.click("puzzle_navigation.logsound" + std::to_string(k));
        EXPECT_EQ(puzzle_navigation::puzzle_nav, k - 1);
        EXPECT_TRUE(canvas_shown()) << k;
    }
    // Cancel keeps the pick, a later pick overwrites it, and a level opens it.
    m.click("puzzle_navigation.Cancel");
    // The loop's last pick was k = 10, hence 9; below, 7 and then 4 leave 3.
    EXPECT_EQ(puzzle_navigation::puzzle_nav, 9);
    m.click("puzzle_navigation.logsound7");
    m.click("puzzle_navigation.logsound4");
    m.click("puzzle_navigation.Hard");
    m.settle();
    EXPECT_EQ(m.engine->current_scene(), shell::kHardScene);
    EXPECT_EQ(puzzle_navigation::puzzle_nav, 3);
    // The streamed front() is evaluated only when the check fails, so an empty error list is never
    // indexed.
    EXPECT_FALSE(m.host.has_errors()) << m.host.of("error").front();
}

TEST_F(Picker, EachLevelButtonLoadsItsScene) {
    for (auto [action, scene] :
         {std::pair{"Easy", shell::kEasyScene}, std::pair{"Hard", shell::kHardScene},
          std::pair{"Vhard", shell::kVeryHardScene}}) {
        // The previous round ended in a puzzle scene, so each round needs the menu loaded again.
        m.engine->load_scene(shell::kMenuScene);
        m.settle();
        m.click("puzzle_navigation.logsound2");
        m.click(std::string("puzzle_navigation.") + action);
        m.settle();
        EXPECT_EQ(m.engine->current_scene(), scene) << action;
    }
}

TEST(PickerBeforeStart, OnlyPictureOneIsTakenBeforeThePickerHasStarted) {
    MenuApp m(shell::kMenuScene, 1);  // the puzzles panel is hidden: not started
    auto& picker = m.controller<puzzle_navigation>("/puzzlePanel");
    // A value neither call would store: logsound3 would give 2 and logsound1 gives 0, so both a
    // refused pick and a taken one show.
    puzzle_navigation::puzzle_nav = 5;
    picker.logsound3();
    EXPECT_EQ(puzzle_navigation::puzzle_nav, 5);
    EXPECT_FALSE(m.shown("/puzzlePanel/canvas"));
    picker.logsound1();
    EXPECT_EQ(puzzle_navigation::puzzle_nav, 0);
    EXPECT_TRUE(m.shown("/puzzlePanel/canvas"));
}

TEST_F(Picker, LevelWindowOpensClosesAndKeepsTheWindowFontAt60) {
    auto& picker = m.controller<puzzle_navigation>("/puzzlePanel");
    gui::Gui& gui = m.engine->gui();
    EXPECT_TRUE(gui.last_windows().empty());
    EXPECT_EQ(gui.skin().window.font_size, 60);
    EXPECT_FALSE(m.shown("/puzzlePanel/t"));
    m.click("puzzle_navigation.Open");
    // Open alone draws nothing; the window appears in last_windows once a frame has run.
    m.frames->run();
    ASSERT_EQ(gui.last_windows().size(), 1u);
    EXPECT_EQ(gui.last_windows()[0].title, "LEVEL");
    EXPECT_EQ(gui.last_windows()[0].rect, (Rect{415, 860, 250, 300}));
    EXPECT_EQ(gui.skin().window.font_size, 60);
    EXPECT_EQ(gui.skin().label.font_size, 10);
    EXPECT_EQ(gui.skin().button.font_size, 20);
    EXPECT_EQ(gui.last_buttons(),
              (std::vector<std::string>{"EASY", "Hard", "VERY Hard", "CANCEL"}));

    // The press is queued for the coming frames: one handles it, and the next draws without the
    // window.
    gui.press_next("CANCEL");
    m.frames->run(2);
    EXPECT_FALSE(picker.show);
    EXPECT_TRUE(gui.last_windows().empty());
    EXPECT_FALSE(m.shown("/puzzlePanel/t"));
    EXPECT_EQ(gui.skin().window.font_size, 60);

    for (const char* level : {"EASY", "Hard", "VERY Hard"}) {
        // Hidden by hand so that each level has to show it again; CANCEL above left it hidden.
        m.engine->find("/puzzlePanel/t")->set_active(false);
        picker.Open();
        m.frames->run();
        gui.press_next(level);
        m.frames->run(2);
        EXPECT_FALSE(picker.show) << level;
        EXPECT_TRUE(m.shown("/puzzlePanel/t")) << level;
        // Unlike the canvas's level buttons, those in this window leave the menu scene loaded.
        EXPECT_EQ(m.engine->current_scene(), shell::kMenuScene);
    }
    EXPECT_TRUE(picker.p7->interactable());
}

TEST_F(Picker, ATapOnTheLevelWindowDoesNotReachThePictureUnderIt) {
    m.click("puzzle_navigation.Open");
    m.frames->run();
    // "EASY" is the window's second row: 5, 100 inside the window at 415, 860.
    Vec2 easy{415 + 5 + 120, 860 + 100 + 25};
    // The tap lands at 540, 985. Asserting that p5 lies under that point keeps the test
    // meaningful: if the layout moved the picture, the tap could not reach it anyway.
    Rect under = m.engine->main_camera().world_rect_to_screen(m.at("/puzzlePanel/p5").world_rect());
    ASSERT_TRUE(under.contains(easy));
    m.frames->tap(easy);
    m.frames->run();
    EXPECT_TRUE(m.shown("/puzzlePanel/t"));
    EXPECT_FALSE(m.shown("/puzzlePanel/canvas"));
    EXPECT_EQ(puzzle_navigation::puzzle_nav, 0);
}

// Made from the screen at creation; the GUI keeps the window on a smaller
// screen it no longer fits, above the menu's banner (54 pixels at 800x600),
// and the picker keeps what it was drawn at.
TEST(LevelWindowRect, HalvingTruncatesTowardZeroAndASmallerScreenKeepsItOn) {
    struct Case {
        int width;
        int height;
        Rect rect;
        Rect on_800x600;
    };
    // The first rectangles follow (width - 250) / 2 and (height - 200) / 2. For 200x400 that gives
    // -25 and 100; for 249x201 the halves -0.5 and 0.5 both become 0, where rounding down would
    // give -1. On 800x600 the first window moves up to 245, so its bottom edge at 545 clears the
    // banner, and -25 moves to 0.
    for (const Case& c : {Case{1080, 1920, {415, 860, 250, 300}, {415, 245, 250, 300}},
                          Case{200, 400, {-25, 100, 250, 300}, {0, 100, 250, 300}},
                          Case{249, 201, {0, 0, 250, 300}, {0, 0, 250, 300}}}) {
        MenuApp m(shell::kMenuScene, 2, c.width, c.height);
        auto& picker = m.controller<puzzle_navigation>("/puzzlePanel");
        EXPECT_EQ(picker.windowRect, c.rect) << c.width << "x" << c.height;
        // Resized only after the picker was created, so its rectangle still comes from the old
        // screen when Open is called.
        m.frames->width = 800;
        m.frames->height = 600;
        picker.Open();
        m.frames->run(3);
        EXPECT_EQ(picker.windowRect, c.on_800x600)
            << c.width << "x" << c.height << " after a resize";
    }
}

}  // namespace
}  // namespace pr
