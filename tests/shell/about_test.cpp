/*
 * Drives the about tab of the real menu scene through its button bindings and compares what the
 * recording host noted, chiefly the pages opened, with the link table. Pages wait behind a gate,
 * so a test clicks, passes the gate and only then reads the urls. The link table is also checked
 * on its own, without starting the app.
 */
#include "shell/about.hpp"

#include <gtest/gtest.h>

#include <set>

#include "shell/links.hpp"
#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::MenuApp;

TEST(About, OpenotherDependsOnThePlatform) {
    struct Case {
        RuntimePlatform platform;
        std::vector<std::string> log;
        std::vector<std::string> urls;
    };
    const Case cases[] = {
        {RuntimePlatform::windows_player, {"Abcdefmn"}, {}},
        {RuntimePlatform::windows_editor, {"Abcdef"}, {}},
        {RuntimePlatform::android, {}, {std::string(shell::links::kDeveloperAndroid)}},
        {RuntimePlatform::iphone_player, {}, {std::string(shell::links::kDeveloperIos)}},
        {RuntimePlatform::linux_player, {}, {}},
        {RuntimePlatform::osx_player, {}, {}},
        {RuntimePlatform::web_player, {}, {}},
    };
    for (const Case& c : cases) {
        MenuApp m(shell::kMenuScene, 4);
        // Set after the app has started, so the expected results hold only if the platform is read
        // at the time of the click.
        m.host.platform_value = c.platform;
        m.host.take();
        m.click("about.openother");
        // Where a page is opened, it waits behind the grown-up gate.
        EXPECT_EQ(m.frames->pass_gate(), !c.urls.empty()) << platform_name(c.platform);
        // This button must leave no trace: no gate opens, and the log and urls compared below
        // still hold just what the first button produced.
        m.click("about.openoemail");
        EXPECT_FALSE(m.engine->gate().open());
        EXPECT_EQ(m.host.of("log"), c.log) << platform_name(c.platform);
        EXPECT_EQ(m.host.of("url"), c.urls) << platform_name(c.platform);
    }
}

TEST(About, EachAppTileOpensItsOwnStorePage) {
    MenuApp m(shell::kMenuScene, 4);
    m.host.take();
    for (int k = 1; k <= 28; ++k) {
        m.click("about.openApp" + std::to_string(k));
        // The gate has to be passed for each tile before the next click, since the page opens only
        // then.
        ASSERT_TRUE(m.frames->pass_gate()) << k;
    }
    std::vector<std::string> want;
    for (auto link : shell::links::kApps) want.emplace_back(link);
    // The comparison includes order, so tile k must open entry k - 1 of the table; two exchanged
    // links would fail.
    EXPECT_EQ(m.host.of("url"), want);
}

// On a 6-inch 1080x1920 phone a device pixel is 0.0692 mm: each tile shows a
// picture of its own and a name at least 2.5 mm tall.
TEST(About, EachAppTileHasItsOwnPictureAndANameAPhoneShowsLargeEnough) {
    MenuApp m(shell::kMenuScene, 4);
    constexpr float kMmPerPixel = 0.0692f;
    std::set<std::string> pictures;
    for (int k = 1; k <= 28; ++k) {
        const std::string tile = "/aboutPanel/app" + std::to_string(k);
        pictures.insert(m.at(tile + "/icon").sprite_renderer().sprite.name());
        const ui::Text* name = m.at(tile + "/name").find_text();
        ASSERT_NE(name, nullptr) << tile;
        // Font size times camera scale gives device pixels, so 2.5 mm asks for at least 2.5 /
        // 0.0692, or about 36.1 pixels, at the default 1080x1920 window.
        EXPECT_GE(name->font_size * m.engine->main_camera().scale() * kMmPerPixel, 2.5f) << tile;
    }
    EXPECT_EQ(pictures.size(), 28u);
    // A single tile without a picture would still count as one distinct name above, so the empty
    // name is ruled out separately.
    EXPECT_EQ(pictures.count(""), 0u);
}

TEST(About, EveryLinkIsAnHttpsStorePageWithItsIdAndTheAppLinksDiffer) {
    std::vector<std::string_view> all(shell::links::kApps.begin(), shell::links::kApps.end());
    all.insert(all.end(), {shell::links::kDeveloperAndroid, shell::links::kDeveloperIos,
                           shell::links::kThisApp, shell::links::kHouseAdvert});
    for (auto link : all) {
        EXPECT_TRUE(link.starts_with("https://")) << link;
        EXPECT_TRUE(is_web_address(link)) << link;
        auto q = link.find('?');
        ASSERT_NE(q, std::string_view::npos) << link;
        auto id = link.find("id=", q);
        ASSERT_NE(id, std::string_view::npos) << link;
        // The id must be a whole parameter, directly after the question mark or an ampersand. In
        // "?appid=5" the match follows a "p" and fails.
        EXPECT_TRUE(id == q + 1 || link[id - 1] == '&') << link;
        // The value starts three characters after the match, so a longer link means that it is not
        // empty.
        EXPECT_GT(link.size(), id + 3) << link;
    }
    std::set<std::string_view> apps(shell::links::kApps.begin(), shell::links::kApps.end());
    EXPECT_EQ(apps.size(), 28u);
}

TEST(About, EscapeQuitsOnlyWhileTheAboutTabIsCurrent) {
    MenuApp m(shell::kMenuScene, 1);
    // The about tab is left for last, so a quit request made on any of these three is caught at
    // the tab that caused it.
    for (const char* tab : {"/tabs/music", "/tabs/puzzle", "/tabs/memos"}) {
        m.frames->tap_object(tab);
        m.frames->key_escape();
        EXPECT_FALSE(m.engine->quit_requested()) << tab;
    }
    m.frames->tap_object("/tabs/about");
    m.frames->key_escape();
    EXPECT_TRUE(m.engine->quit_requested());
    EXPECT_EQ(m.host.of("quit").size(), 1u);
}

}  // namespace
}  // namespace pr
