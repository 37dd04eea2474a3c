/*
 * Checks the sound screen: the category picked on the menu is kept in a static, and the sound
 * scene shows the one group that belongs to it. The tests go back and forth between the two
 * scenes, then inspect each board's buttons and clips.
 */
#include "shell/soundshandler.hpp"

#include <gtest/gtest.h>

#include "shell/menu_app.hpp"
#include "shell/scenes.hpp"

namespace pr {
namespace {

using testing::MenuApp;

// The order is the category number less one: pick 3 shows "birds", at index 2.
constexpr const char* kGroups[] = {"farm", "wild", "birds", "little", "music", "home"};

std::vector<bool> groups_shown(const MenuApp& m) {
    std::vector<bool> out;
    for (const char* g : kGroups) out.push_back(m.shown(std::string("/groups/") + g));
    return out;
}

TEST(SoundScreen, WithoutAPickNoGroupIsShown) {
    MenuApp m(shell::kSoundScene);
    EXPECT_EQ(groups_shown(m), std::vector<bool>(6, false));
    EXPECT_FALSE(m.host.has_errors());
}

TEST(SoundScreen, OnlyThePickedGroupIsShownAndAnEarlierPickIsHiddenAgain) {
    MenuApp m(shell::kMenuScene);
    // Out of order, and ending on the first, so a group left showing from an earlier pick would be
    // caught.
    for (int k : {3, 6, 1}) {
        m.click("soundhandler_start.logsound" + std::to_string(k));
        m.settle();
        ASSERT_EQ(m.engine->current_scene(), shell::kSoundScene);
        EXPECT_EQ(soundhandler_start::sound, k);
        std::vector<bool> want(6, false);
        want[static_cast<std::size_t>(k - 1)] = true;
        EXPECT_EQ(groups_shown(m), want) << "category " << k;
        m.click("soundshandler.back");
        m.settle();
        ASSERT_EQ(m.engine->current_scene(), shell::kMenuScene);
    }
}

TEST(SoundScreen, EveryBoardHasAtLeastEightButtonsThatPlayTheirOwnSound) {
    MenuApp m(shell::kSoundScene);
    for (const char* g : kGroups) {
        GameObject& group = m.at(std::string("/groups/") + g);
        int buttons = 0;
        for (const auto& item : group.children()) {
            // Children without a button are not counted and need no sound.
            if (item->find_button() == nullptr) continue;
            ++buttons;
            // Asserted, not just expected, because the next check dereferences it.
            ASSERT_NE(item->find_audio(), nullptr) << item->path();
            EXPECT_EQ(item->find_audio()->clip,
                      std::string("sounds/") + g + "/" + item->name() + ".ogg");
            EXPECT_TRUE(item->find_button()->bound_to("AudioSource.Play")) << item->path();
        }
        EXPECT_GE(buttons, 8) << g;
    }
}

}  // namespace
}  // namespace pr
