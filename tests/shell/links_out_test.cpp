#include <gtest/gtest.h>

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
    EXPECT_TRUE(m.host.of("url").empty());
    ASSERT_TRUE(m.frames->pass_gate());
    EXPECT_EQ(m.host.of("url"), std::vector<std::string>{std::string(shell::links::kThisApp)});
}

// Nothing that takes a tap lies under the banner, in any window shape.
TEST(HouseBanner, SpansTheBottomAndCoversNoButtonAtAnyWindowSize) {
    for (auto size : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1280, 720},
                      std::pair{1080, 2400}, std::pair{720, 1280}, std::pair{2560, 1080}}) {
        // Named, not bound: the browser build's clang cannot capture a binding.
        const int w = size.first;
        const int h = size.second;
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
    EXPECT_TRUE(m.host.of("url").empty());
    ASSERT_TRUE(m.frames->pass_gate());
    EXPECT_EQ(m.host.of("url"), std::vector<std::string>{std::string(shell::links::kHouseAdvert)});
    EXPECT_EQ(menu_handler::panelvalue, 1);
}

}  // namespace
}  // namespace pr

namespace pr {
namespace {

// Back or Escape closes whatever overlay is up and does nothing else: on the
// about tab it would otherwise quit the app.
TEST(BackKey, ClosesTheOverlayThatIsUpAndOnlyThen) {
    enum class Up { interstitial, rating, gate, nothing };
    struct Case {
        Up up;
        const char* line;  // printed as it closes
    };
    for (const Case& c :
         {Case{Up::interstitial, "ads: interstitial closed"}, Case{Up::rating, "rating: closed"},
          Case{Up::gate, "gate: closed"}, Case{Up::nothing, "quit: "}}) {
        MenuApp m(shell::kMenuScene, 4);
        if (c.up == Up::interstitial) m.click("ButtonScript.ButtonClick");
        if (c.up == Up::rating) {
            m.engine->load_scene(shell::kMenuScene);  // the second start of a run asks
            m.frames->run(2);
            ASSERT_TRUE(m.engine->rating().modal());
        }
        if (c.up == Up::gate) m.click("about.openApp2");
        m.host.take();
        m.frames->key_escape();
        EXPECT_EQ(m.engine->quit_requested(), c.up == Up::nothing) << c.line;
        ASSERT_FALSE(m.host.lines.empty()) << c.line;
        EXPECT_EQ(m.host.lines.front(), c.line);
        EXPECT_FALSE(m.engine->ads().modal() || m.engine->rating().modal() ||
                     m.engine->gate().open())
            << c.line;
        EXPECT_TRUE(m.host.of("url").empty());
        // The next Escape reaches the about page again.
        m.frames->key_escape();
        EXPECT_TRUE(m.engine->quit_requested()) << c.line;
    }
}

}  // namespace
}  // namespace pr
