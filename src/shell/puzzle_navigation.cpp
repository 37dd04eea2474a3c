/*
 * Works a picker of ten pictures with two layers that can open over it. A picture's action stores
 * its index in the static puzzle_nav and shows the canvas, whose actions each load one of three
 * puzzle scenes. Open instead sets show, which makes on_gui draw a dialog whose rows end in
 * level_chosen or a cancel. Escape goes through go_back, which closes one layer at a time before
 * it leaves for the menu.
 */
#include "shell/puzzle_navigation.hpp"

#include "platform/engine.hpp"
#include "platform/require.hpp"
#include "shell/play_again.hpp"
#include "shell/scenes.hpp"

namespace pr {

// Static, so the choice outlives this controller when a puzzle scene replaces the menu. It starts
// at 0, which is also the index of picture 1.
std::int32_t puzzle_navigation::puzzle_nav;

// window_rect needs engine(), which works here because the Controller base is built before the
// members.
puzzle_navigation::puzzle_navigation(const ControllerContext& ctx)
    : Controller(ctx), windowRect(window_rect()) {}

Rect puzzle_navigation::window_rect() const {
    return shell::level_dialog_rect(engine().screen_width(), engine().screen_height());
}

// Brings the dialog back to its closed state: the rectangle is computed again from the current
// screen size, and t stays hidden until level_chosen shows it.
void puzzle_navigation::start() {
    windowRect = window_rect();
    show = false;
    enablebtn();
    require(t, "t").object().set_active(false);
}

void puzzle_navigation::update() {
    ab = true;
    if (engine().input().escape_down()) go_back();
}

// The back gesture closes what is open over the pictures first, as its own
// CANCEL would, and only then does what the back arrow does.
void puzzle_navigation::go_back() {
    // The order decides what one press closes. With dialog and canvas both open, the first press
    // closes the dialog, the second the canvas, and the third loads the menu.
    if (show) {
        show = false;
        enablebtn();
    } else if (require(canvas, "canvas").active_self()) {
        Cancel();
    } else {
        back();
    }
}

void puzzle_navigation::logsound1() {
    require(canvas, "canvas").set_active(true);
    // The same index that k - 1 gives for picture 1.
    puzzle_nav = 0;
}

// k runs from 1 to 10 and is stored from 0, so pick(7) stores 6. While ab is false the call
// changes nothing, and the earlier choice stands.
void puzzle_navigation::pick(std::int32_t k) {
    if (!ab) return;
    puzzle_nav = k - 1;
    require(canvas, "canvas").set_active(true);
}

// The level is carried only by which scene is loaded; the picture is already in puzzle_nav.
void puzzle_navigation::Easy() {
    engine().load_scene(shell::kEasyScene);
}
void puzzle_navigation::Hard() {
    engine().load_scene(shell::kHardScene);
}
void puzzle_navigation::Vhard() {
    engine().load_scene(shell::kVeryHardScene);
}
// Leaves puzzle_nav as it is; the next pick overwrites it.
void puzzle_navigation::Cancel() {
    require(canvas, "canvas").set_active(false);
}
void puzzle_navigation::back() {
    engine().load_scene(shell::kMenuScene);
}

void puzzle_navigation::set_buttons(bool on) {
    ui::Button* buttons[] = {p1, p2, p3, p4, p5, p6, p7, p8, p9, p10};
    const char* names[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"};
    // The two arrays are paired by index, so they must keep the same order for the name passed
    // along to belong to the button being checked.
    for (int i = 0; i < 10; ++i) require(buttons[i], names[i]).set_interactable(on);
}

// The buttons and ab change together, since pick looks at ab and not at the buttons.
void puzzle_navigation::enablebtn() {
    set_buttons(true);
    ab = true;
}

void puzzle_navigation::disablebtn() {
    set_buttons(false);
    ab = false;
}

void puzzle_navigation::on_gui() {
    gui::Gui& gui = engine().gui();
    if (show) {
        // The window exists only while it is requested on each pass, so clearing show is enough to
        // close it. The returned rectangle is kept for the next pass.
        windowRect = gui.window(0, windowRect, engine().words().word("levels.title"),
                                [this](int id) { DialogWindow(id); });
    }
    gui.skin().window.font_size = 60;
}

// Shared by the three level rows; it shows t and closes the dialog, but loads no scene and leaves
// puzzle_nav alone.
void puzzle_navigation::level_chosen() {
    require(t, "t").object().set_active(true);
    enablebtn();
    show = false;
}

void puzzle_navigation::DialogWindow(int /*windowID*/) {
    gui::Gui& gui = engine().gui();
    gui.skin().label.font_size = 10;
    gui.skin().button.font_size = 20;
    // With the dialog 250 wide, the buttons run from 5 to 245. Their rows are 50 high, and the
    // last ends at 300, the height of the dialog.
    float w = windowRect.width;
    const Words& words = engine().words();
    gui.label({5, 50, w, 50}, words.word("levels.question"));
    if (gui.button({5, 100, w - 10, 50}, words.word("levels.easy"))) level_chosen();
    if (gui.button({5, 150, w - 10, 50}, words.word("levels.hard"))) level_chosen();
    if (gui.button({5, 200, w - 10, 50}, words.word("levels.very_hard"))) level_chosen();
    if (gui.button({5, 250, w - 10, 50}, words.word("levels.cancel"))) {
        // The same two steps go_back takes for an open dialog; t is not shown.
        show = false;
        enablebtn();
    }
}

void register_puzzle_navigation(scene::Registry& registry) {
    // Scene data refers to fields and actions by these strings, so renaming one here means
    // changing the scenes too.
    registry.add(scene::ClassBuilder<puzzle_navigation>("puzzle_navigation")
                     .field("canvas", &puzzle_navigation::canvas, scene::kNeeded)
                     .field("p1", &puzzle_navigation::p1, scene::kNeeded)
                     .field("p2", &puzzle_navigation::p2, scene::kNeeded)
                     .field("p3", &puzzle_navigation::p3, scene::kNeeded)
                     .field("p4", &puzzle_navigation::p4, scene::kNeeded)
                     .field("p5", &puzzle_navigation::p5, scene::kNeeded)
                     .field("p6", &puzzle_navigation::p6, scene::kNeeded)
                     .field("p7", &puzzle_navigation::p7, scene::kNeeded)
                     .field("p8", &puzzle_navigation::p8, scene::kNeeded)
                     .field("p9", &puzzle_navigation::p9, scene::kNeeded)
                     .field("p10", &puzzle_navigation::p10, scene::kNeeded)
                     .field("t", &puzzle_navigation::t, scene::kNeeded)
                     .action("logsound1", &puzzle_navigation::logsound1)
                     .action("logsound2", &puzzle_navigation::logsound2)
                     .action("logsound3", &puzzle_navigation::logsound3)
                     .action("logsound4", &puzzle_navigation::logsound4)
                     .action("logsound5", &puzzle_navigation::logsound5)
                     .action("logsound6", &puzzle_navigation::logsound6)
                     .action("logsound7", &puzzle_navigation::logsound7)
                     .action("logsound8", &puzzle_navigation::logsound8)
                     .action("logsound9", &puzzle_navigation::logsound9)
                     .action("logsound10", &puzzle_navigation::logsound10)
                     .action("Easy", &puzzle_navigation::Easy)
                     .action("Hard", &puzzle_navigation::Hard)
                     .action("Vhard", &puzzle_navigation::Vhard)
                     .action("Cancel", &puzzle_navigation::Cancel)
                     .action("back", &puzzle_navigation::back)
                     .action("Open", &puzzle_navigation::Open)
                     .build());
}

}  // namespace pr
