#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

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

// The app's own scenes, counting the builds; `fault` makes the menu's build
// meet a fault in a controller's creation, as a bad scene file would.
class CountingLoader : public SceneLoader {
  public:
    CountingLoader(SceneLoader& inner, bool fault) : inner_(inner), fault_(fault) {}
    void build(Engine& engine, int number, std::vector<std::unique_ptr<GameObject>>& roots,
               SceneInfo& info) override {
        ++builds;
        inner_.build(engine, number, roots, info);
        if (fault_ && number == 1) {
            engine.guard("menu_handler", "create", [] { throw std::runtime_error("broken"); });
        }
    }
    bool read_info(Engine& engine, int number, SceneInfo& info) override {
        return inner_.read_info(engine, number, info);
    }
    bool arrived(int number) override { return inner_.arrived(number); }
    int builds = 0;

  private:
    SceneLoader& inner_;
    bool fault_;
};

// The menu made ahead while the splash stands (as the browser does it, a
// slice between frames) is swapped in on the frame the splash's time ends:
// every frame prints, shows and draws what it does when nothing is made
// ahead. A screen turned after it was made, or a fault in making it, leaves
// the load to build as ever.
TEST(Splash, TheMenuMadeAheadComesInOnTheSameFrameAndChangesNothingSeen) {
    struct Case {
        const char* name;
        bool turned;
        bool fault;
        int builds_at_handover;  // of the engine that made it ahead
    };
    for (const Case& c :
         {Case{"as it stands", false, false, 0}, Case{"turned after", true, false, 1},
          Case{"a fault in making it", false, true, 1}}) {
        SCOPED_TRACE(c.name);
        App app(std::getenv("PLAYROOM_ASSETS") ? std::getenv("PLAYROOM_ASSETS")
                                               : PLAYROOM_PACK_DIR);
        CountingLoader ahead_loader(app.loader(), c.fault);
        CountingLoader plain_loader(app.loader(), c.fault);
        testing::RecordingHost ahead_host;
        testing::RecordingHost plain_host;
        Engine ahead(ahead_host, ahead_loader, 7);
        Engine plain(plain_host, plain_loader, 7);
        testing::Frames ahead_frames{ahead};
        testing::Frames plain_frames{plain};
        int builds_before = 0;
        for (int frame = 0; frame < 160; ++frame) {
            if (c.turned && frame == 60) {
                ahead_frames.width = plain_frames.width = 1920;
                ahead_frames.height = plain_frames.height = 1080;
            }
            if (ahead.current_scene() == 0) builds_before = ahead_loader.builds;
            ahead_frames.run();
            plain_frames.run();
            if (frame >= 2 && frame < 60) ahead.prepare_expected();
            ASSERT_EQ(ahead_host.take(), plain_host.take()) << "frame " << frame;
            ASSERT_EQ(ahead.current_scene(), plain.current_scene()) << "frame " << frame;
            DrawList a, p;
            ahead.draw(a);
            plain.draw(p);
            ASSERT_TRUE(a.commands == p.commands) << "frame " << frame;
        }
        ASSERT_EQ(ahead.current_scene(), 1);
        // The splash, and the menu made ahead (or, where it could not stand in,
        // made again at the load).
        EXPECT_EQ(ahead_loader.builds - builds_before, c.builds_at_handover);
        EXPECT_EQ(ahead.find("musicPanel")->active_self(), true);
    }
}

// A front end still fetching the menu's file: the splash stands past its two
// seconds without reading it (no build ahead, no preview, no error), and the
// menu comes whole on the frame after the file is there.
TEST(Splash, WaitsForTheMenusFileWhereItIsStillOnItsWay) {
    App app(std::getenv("PLAYROOM_ASSETS") ? std::getenv("PLAYROOM_ASSETS") : PLAYROOM_PACK_DIR);
    bool in = false;
    app.loader().set_arrival(
        [&](const std::string& file) { return in || file != "scenes/menu.json"; });
    CountingLoader loader(app.loader(), false);
    testing::RecordingHost host;
    Engine engine(host, loader, 7);
    testing::Frames frames{engine};
    DrawList expected;
    for (int frame = 0; frame < 200; ++frame) {
        frames.run();
        engine.prepare_expected();
        EXPECT_FALSE(engine.draw_expected(expected)) << "frame " << frame;
    }
    EXPECT_EQ(engine.current_scene(), 0);
    EXPECT_EQ(loader.builds, 1);  // the splash alone
    EXPECT_TRUE(host.of("error").empty());
    in = true;
    frames.run();
    EXPECT_EQ(engine.current_scene(), 1);
    EXPECT_EQ(loader.builds, 2);
    ASSERT_NE(engine.find("musicPanel"), nullptr);
    EXPECT_TRUE(host.of("error").empty());
}

}  // namespace
}  // namespace pr
