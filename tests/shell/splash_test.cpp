#include <gtest/gtest.h>

#include "app.hpp"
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

}  // namespace
}  // namespace pr
