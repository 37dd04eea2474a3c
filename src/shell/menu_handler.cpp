/*
 * Runs a menu of four tabs, numbered 1 to 4, by testing each press of the pointer against the
 * tabs' colliders. A press that update matches through tapped goes to switch_tab, which sets the
 * panels and records the number in the static panelvalue. start reads that number back, so it has
 * to be set before the menu scene starts; it then sets up the banner, the rating popup and
 * notifications. Losing focus queues a delayed notification.
 */
#include "shell/menu_handler.hpp"

#include "platform/engine.hpp"
#include "platform/require.hpp"

namespace pr {

std::int32_t menu_handler::panelvalue;

namespace {

// In seconds: 47 hours are 169,200.
constexpr double kWelcomeBackDelay = 47.0 * 60 * 60;

void show(GameObject* object, const char* field, bool shown) {
    require(object, field).set_active(shown);
}

// Index 0 relies on the need for at least one child that registration puts on the tab fields.
void show_first_child(GameObject* tab, const char* field, bool shown) {
    require(tab, field).child(0).set_active(shown);
}

}  // namespace

// With k = 2 the puzzle tab's first child and the other three panels are hidden, and the rest is
// shown. A k outside 1 to 4 would match no panel and hide all four, so callers keep to that range.
void menu_handler::switch_tab(std::int32_t k) {
    show_first_child(puzzle, "puzzle", k != 2);
    show_first_child(memos, "memos", k != 3);
    show_first_child(about, "about", k != 4);
    show_first_child(music, "music", k != 1);
    show(musicPanel, "musicPanel", k == 1);
    show(puzzlePanel, "puzzlePanel", k == 2);
    show(memosPanel, "memosPanel", k == 3);
    show(aboutPanel, "aboutPanel", k == 4);
    panelvalue = k;
}

void menu_handler::start() {
    // switch_tab stores the same k it is given, so at most one pass matches. While panelvalue is 0
    // none does, and the tabs stay as the scene set them.
    for (std::int32_t k = 1; k <= 4; ++k) {
        if (panelvalue == k) switch_tab(k);
    }
    engine().ads().initialize();
    engine().ads().show_banner(BannerPosition::bottom, BannerType::smart);
    engine().rating().show_popup(nullptr);
    engine().notifications().initialize();
}

void menu_handler::update() {
    if (!engine().input().mouse_button_down(0)) return;
    Vec2 at = engine().input().pointer_world(engine().main_camera());
    // overlap_point gives a single collider, so two of these tests can both match only if two tabs
    // share one.
    if (tapped(music, "music", at)) switch_tab(1);
    if (tapped(puzzle, "puzzle", at)) switch_tab(2);
    if (tapped(memos, "memos", at)) switch_tab(3);
    if (tapped(about, "about", at)) switch_tab(4);
}

// A tab without a collider must not match the empty result of a tap on empty
// space, or every stray tap would switch to it.
bool menu_handler::tapped(GameObject* tab, const char* field, Vec2 world) const {
    Collider2D* own = require(tab, field).find_collider();
    if (own == nullptr || engine().overlap_point(world) != own) return false;
    // The tab answers the finger as a button does.
    engine().presentation().pop(*tab);
    engine().play_effect(effects::kTap);
    return true;
}

void menu_handler::on_application_focus(bool focused) {
    Notifications& notifications = engine().notifications();
    if (focused) return;
    const Words& words = engine().words();
    // The delay is counted from the loss of focus; gaining focus has already returned above.
    notifications.send_after(kWelcomeBackDelay, words.word("notify.welcome_back.title"),
                             words.word("notify.welcome_back.text"), "", "", "");
}

void register_menu_handler(scene::Registry& registry) {
    // A tab's first child is its look while another tab is chosen.
    constexpr scene::Need tab = scene::at_least(1);
    registry.add(scene::ClassBuilder<menu_handler>("menu_handler")
                     .field("music", &menu_handler::music, tab)
                     .field("puzzle", &menu_handler::puzzle, tab)
                     .field("memos", &menu_handler::memos, tab)
                     .field("about", &menu_handler::about, tab)
                     .field("musicPanel", &menu_handler::musicPanel, scene::kNeeded)
                     .field("puzzlePanel", &menu_handler::puzzlePanel, scene::kNeeded)
                     .field("memosPanel", &menu_handler::memosPanel, scene::kNeeded)
                     .field("aboutPanel", &menu_handler::aboutPanel, scene::kNeeded)
                     .build());
}

}  // namespace pr
