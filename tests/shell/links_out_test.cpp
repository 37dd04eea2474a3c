#include <gtest/gtest.h>

#include <algorithm>

#include "platform/packages/grown_up_gate.hpp"
#include "platform/packages/house_ads.hpp"
#include "platform/packages/rating_popup.hpp"
#include "shell/links.hpp"
#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::MenuApp;

void tap_centre(testing::Frames& f, const Rect& r) {
    f.tap({r.x + r.width / 2, r.y + r.height / 2});
}

TEST(GrownUpGate, OnlyTheRightAnswerOpensTheAddress) {
    // The desktop window asks for the gate; the headless driver does not.
    struct GateHost : testing::RecordingHost {
        bool wants_grown_up_gate() const override { return true; }
    } host;
    App app(testing::pack_dir());
    menu_handler::panelvalue = 4;
    auto engine = app.make_engine(host, 3);
    testing::Frames frames{*engine};
    engine->load_scene(shell::kMenuScene);
    frames.run(2);
    GrownUpGate& gate = engine->gate();
    std::string app5(shell::links::kApps[4]);

    for (bool right : {false, true}) {
        host.take();
        engine->queue_click(engine->find("/aboutPanel/app5")->button());
        frames.run();
        ASSERT_TRUE(gate.open());
        EXPECT_TRUE(host.of("url").empty());
        EXPECT_TRUE(gate.question().starts_with("What is ")) << gate.question();
        const auto& a = gate.answers();
        EXPECT_EQ(std::count(a.begin(), a.end(), gate.right_answer()), 1);
        EXPECT_TRUE(a[0] != a[1] && a[1] != a[2] && a[0] != a[2]);
        // While the gate is up the menu below sees neither taps nor Escape.
        frames.key_escape();
        EXPECT_FALSE(engine->quit_requested());
        int pick = static_cast<int>(std::find(a.begin(), a.end(), gate.right_answer()) - a.begin());
        if (!right) pick = (pick + 1) % 3;
        tap_centre(frames, GrownUpGate::answer_rect(pick, 1080, 1920));
        EXPECT_FALSE(gate.open());
        EXPECT_EQ(host.of("url"),
                  right ? std::vector<std::string>{app5} : std::vector<std::string>{});
        EXPECT_EQ(host.of("gate").back(), right ? "passed" : "wrong answer");
    }
    // The close control leaves without opening anything.
    engine->open_url(app5);
    host.take();
    tap_centre(frames, GrownUpGate::close_rect(1080, 1920));
    EXPECT_FALSE(gate.open());
    EXPECT_TRUE(host.of("url").empty());
}

TEST(GrownUpGate, WithoutAGateTheAddressOpensAtTheCall) {
    MenuApp m(shell::kMenuScene, 4);
    m.host.take();
    m.click("about.openApp1");
    EXPECT_FALSE(m.engine->gate().open());
    EXPECT_EQ(m.host.of("url"), std::vector<std::string>{std::string(shell::links::kApps[0])});
}

TEST(RatingPopup, RateOpensOurStorePageAndTheSecondRequestOfARunIsTheOneShown) {
    MenuApp m(shell::kMenuScene);
    EXPECT_FALSE(m.engine->rating().modal());  // the first menu start of a run
    m.engine->load_scene(shell::kMenuScene);
    m.frames->run(2);
    ASSERT_TRUE(m.engine->rating().modal());
    m.frames->tap_object("/tabs/about");  // the popup takes the tap
    EXPECT_EQ(menu_handler::panelvalue, 1);
    m.host.take();
    tap_centre(*m.frames, RatingPopup::rate_rect(1080, 1920));
    EXPECT_FALSE(m.engine->rating().modal());
    EXPECT_EQ(m.host.of("url"), std::vector<std::string>{std::string(shell::links::kThisApp)});
}

// Nothing that takes a tap lies under the banner, in any window shape.
TEST(HouseBanner, SpansTheBottomAndCoversNoButtonAtAnyWindowSize) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1280, 720},
                        std::pair{1080, 2400}, std::pair{720, 1280}, std::pair{2560, 1080}}) {
        // Every tab of the menu with the level canvas up, and every sound board.
        for (int screen = 1; screen <= 5; ++screen) {
            MenuApp m(screen <= 4 ? shell::kMenuScene : shell::kSoundScene, screen, w, h);
            if (screen == 2) m.at("/puzzlePanel/canvas").set_active(true);
            if (screen == 5) {
                for (const auto& g : m.at("/groups").children()) g->set_active(true);
            }
            auto& ads = dynamic_cast<HouseAds&>(m.engine->ads());
            ads.show_banner(BannerPosition::bottom, BannerType::smart);
            m.frames->run();
            Rect b = ads.banner_rect(w, h);
            EXPECT_EQ(b.width, static_cast<float>(w));
            EXPECT_EQ(b.y + b.height, static_cast<float>(h));
            EXPECT_EQ(ads.reserved_bottom(w, h), b.height);
            m.engine->for_each_object([&](GameObject& o) {
                if (!o.active_in_hierarchy()) return;
                if (o.find_button() == nullptr && o.find_collider() == nullptr) return;
                if (o.size.y >= 1920) return;  // the level canvas's backdrop
                Rect r = m.engine->main_camera().world_rect_to_screen(o.world_rect());
                EXPECT_LE(r.y + r.height, b.y + 0.5f)
                    << o.path() << " in " << w << "x" << h << ", screen " << screen;
            });
        }
    }
}

TEST(HouseInterstitial, CoversTheScreenUntilItsCloseControlRunsTheCallback) {
    MenuApp m(shell::kMenuScene, 1);
    auto& ads = dynamic_cast<HouseAds&>(m.engine->ads());
    int closed = 0;
    ads.show_interstitial([&] { ++closed; });
    m.frames->tap_object("/tabs/puzzle");  // under the advert: nothing happens
    EXPECT_EQ(menu_handler::panelvalue, 1);
    EXPECT_TRUE(ads.interstitial_open());
    Rect c = HouseAds::close_rect(1080, 1920);
    EXPECT_GE(c.width, 1080 * 0.12f);
    tap_centre(*m.frames, c);
    EXPECT_FALSE(ads.interstitial_open());
    EXPECT_EQ(closed, 1);
    m.frames->tap_object("/tabs/puzzle");
    EXPECT_EQ(menu_handler::panelvalue, 2);
}

TEST(HouseBanner, ATapOnTheAdvertOpensItsPageAndNothingUnderIt) {
    MenuApp m(shell::kMenuScene, 1);
    auto& ads = dynamic_cast<HouseAds&>(m.engine->ads());
    m.host.take();
    tap_centre(*m.frames, ads.banner_rect(1080, 1920));
    EXPECT_EQ(m.host.of("url"), std::vector<std::string>{std::string(shell::links::kHouseAdvert)});
    EXPECT_EQ(menu_handler::panelvalue, 1);
}

}  // namespace
}  // namespace pr
