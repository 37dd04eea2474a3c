#include <gtest/gtest.h>

#include <algorithm>

#include "app.hpp"
#include "platform/draw_list.hpp"
#include "shell/menu_handler.hpp"
#include "support/test_host.hpp"

namespace pr {
namespace {

TEST(Splash, KeepsTheScreenAwakeOpensTheSoundsTabAndHandsOverAfterTwoSeconds) {
    menu_handler::panelvalue = 3;  // whatever tab was current before
    App app(std::getenv("PLAYROOM_ASSETS") ? std::getenv("PLAYROOM_ASSETS") : PLAYROOM_PACK_DIR);
    testing::RecordingHost host;
    auto engine = app.make_engine(host, 1);
    testing::Frames frames{*engine};
    frames.run();
    EXPECT_TRUE(engine->sleep_timeout_never());
    EXPECT_EQ(menu_handler::panelvalue, 1);
    EXPECT_EQ(host.of("log"), (std::vector<std::string>{"B", "A"}));
    frames.run(120);  // two seconds after the splash started: the wait resumes now
    EXPECT_EQ(engine->current_scene(), 0);
    frames.run();
    EXPECT_EQ(engine->current_scene(), 1);
    EXPECT_EQ(host.of("log").size(), 2u);  // the routine ends without more lines
}

// A front end gets the menu ready while the splash stands: what it is told
// the menu draws first is what the menu's first frame draws.
TEST(Splash, TellsAheadWhatTheMenuDrawsFirstAndNothingOnceItShows) {
    App app(std::getenv("PLAYROOM_ASSETS") ? std::getenv("PLAYROOM_ASSETS") : PLAYROOM_PACK_DIR);
    testing::RecordingHost host;
    auto engine = app.make_engine(host, 1);
    testing::Frames frames{*engine};
    frames.run();
    DrawList expected;
    ASSERT_TRUE(engine->draw_expected(expected));
    ASSERT_EQ(expected.commands.size(), 1u);
    frames.run(121);
    ASSERT_EQ(engine->current_scene(), 1);
    DrawList menu;
    engine->draw(menu);
    ASSERT_FALSE(menu.commands.empty());
    EXPECT_TRUE(expected.commands.front() == menu.commands.front());
    EXPECT_EQ(expected.commands.front().sprite.image, "images/ui/background.png");
    EXPECT_TRUE(expected.commands.front().cover);
    EXPECT_EQ(expected.width, menu.width);
    EXPECT_FALSE(engine->draw_expected(expected));
    EXPECT_TRUE(expected.commands.empty());
}

// Asked again, the menu is built aside, never started: what it tells then is
// the menu's first frame, the advert's banner over it included, and the app
// runs as it does when nothing is asked ahead.
TEST(Splash, TellsAheadTheMenusWholeFirstFrameWithoutStartingIt) {
    App app(std::getenv("PLAYROOM_ASSETS") ? std::getenv("PLAYROOM_ASSETS") : PLAYROOM_PACK_DIR);
    testing::RecordingHost host;
    testing::RecordingHost unasked_host;
    auto engine = app.make_engine(host, 1);
    auto unasked = app.make_engine(unasked_host, 1);
    // Half size: the world is scaled to the screen.
    testing::Frames frames{*engine, 540, 960};
    testing::Frames unasked_frames{*unasked, 540, 960};
    frames.run();
    unasked_frames.run();
    DrawList expected;
    ASSERT_TRUE(engine->draw_expected(expected));
    ASSERT_EQ(expected.commands.size(), 1u);  // its file's head only
    ASSERT_TRUE(engine->draw_expected(expected));
    frames.run(121);
    unasked_frames.run(121);
    ASSERT_EQ(engine->current_scene(), 1);
    DrawList menu;
    engine->draw(menu);
    ASSERT_GT(expected.commands.size(), 20u);
    ASSERT_GE(menu.commands.size(), expected.commands.size());
    for (std::size_t i = 0; i < expected.commands.size(); ++i) {
        EXPECT_TRUE(expected.commands[i] == menu.commands[i]) << "command " << i;
    }
    EXPECT_TRUE(std::any_of(
        expected.commands.begin(), expected.commands.end(),
        [](const DrawCommand& c) { return c.sprite.image == "images/ui/banner_ad.png"; }));
    frames.run(3);
    unasked_frames.run(3);
    DrawList unasked_menu;
    unasked->draw(unasked_menu);
    engine->draw(menu);
    EXPECT_TRUE(menu.commands == unasked_menu.commands);
    EXPECT_EQ(host.lines, unasked_host.lines);
}

}  // namespace
}  // namespace pr
