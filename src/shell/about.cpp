/*
 * Runs the about page, with its store links and a language list behind a gate. chooselanguage asks
 * the gate, whose callback sets a shared flag; update turns that into choosing_, and on_gui draws
 * the list until a choice, the close button or Escape ends it. register_about exposes the fields
 * and actions under string names.
 */
#include "shell/about.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine.hpp"
#include "shell/links.hpp"

namespace pr {

void about::update() {
    // Cleared as it is read, so passing the gate once opens the list once.
    if (*passed_) {
        *passed_ = false;
        choosing_ = true;
    }
    // Sets the text only when the language differs from the one last shown.
    if (language != nullptr && shown_language_ != engine().words().language()) {
        shown_language_ = engine().words().language();
        const LanguageInfo* now = engine().words().current();
        // The language's own name alone: a line mixing it with English words
        // would need both directions at once in Arabic, Persian or Hebrew.
        language->set_text(now != nullptr ? now->name
                                          : engine().words().word("about.languages.english"));
    }
    if (engine().input().escape_down()) {
        // Back closes the list first; only then does it quit.
        if (choosing_) {
            choosing_ = false;
            // Returns so that the same press does not go on to quit.
            return;
        }
        engine().quit();
    }
}

void about::chooselanguage() {
    choosing_ = false;
    // A local copy for the lambda to capture; naming passed_ there would capture this, which the
    // callback may outlive.
    std::shared_ptr<bool> passed = passed_;
    engine().gate().ask_for("languages", [passed] { *passed = true; });
}

// Three columns of the languages, each named in its own words, and a way
// out; a choice applies from the next frame and is kept for the next run.
void about::language_list(int) {
    gui::Gui& g = engine().gui();
    const auto& languages = engine().words().languages();
    const float w = list_rect_.width;
    const float h = list_rect_.height;
    constexpr int kColumns = 3;
    // Rounds up, so 28 languages need 10 rows. An empty list gives 0, and the max below keeps the
    // division valid.
    const int rows = (static_cast<int>(languages.size()) + kColumns - 1) / kColumns;
    const float top = 36;
    // Shares out the height between the 36 at the top and the 56 at the bottom. With h = 600 and
    // 10 rows a row is 508 / 10 = 50.8, and the font, 0.55 of that, is held at 24.
    const float row = std::max(12.0f, (h - top - 56) / static_cast<float>(std::max(rows, 1)));
    const float col = (w - 12) / kColumns;
    g.skin().button.font_size = std::clamp(row * 0.55f, 8.0f, 24.0f);
    for (std::size_t i = 0; i < languages.size(); ++i) {
        // Fills row by row: index 4 lands in row 1, column 1.
        const int r = static_cast<int>(i) / kColumns;
        const int c = static_cast<int>(i) % kColumns;
        Rect cell{6 + col * static_cast<float>(c) + 2, top + row * static_cast<float>(r), col - 4,
                  row - 3};
        if (g.button(cell, languages[i].name)) {
            engine().words().choose(languages[i].code);
            choosing_ = false;
        }
    }
    if (g.button({w / 2 - 60, h - 50, 120, 42}, engine().words().word("about.languages.close"))) {
        choosing_ = false;
    }
}

void about::on_gui() {
    if (!choosing_) return;
    const float w = static_cast<float>(engine().screen_width());
    const float h = static_cast<float>(engine().screen_height());
    // The returned rect is kept because language_list takes its layout size from it.
    list_rect_ = engine().gui().window(7, {w * 0.04f, h * 0.05f, w * 0.92f, h * 0.88f},
                                       engine().words().word("about.languages.title"),
                                       [this](int id) { language_list(id); });
    engine().gui().skin().window.font_size = 24;
}

// The Windows cases only write to the log, and platforms not named here do nothing.
void about::openother() {
    RuntimePlatform p = engine().platform();
    if (p == RuntimePlatform::windows_player) engine().log("Abcdefmn");
    if (p == RuntimePlatform::windows_editor) engine().log("Abcdef");
    if (p == RuntimePlatform::android)
        engine().open_url(std::string(shell::links::kDeveloperAndroid));
    if (p == RuntimePlatform::iphone_player)
        engine().open_url(std::string(shell::links::kDeveloperIos));
}

// k counts from 1. For 0 the subtraction wraps to the largest size_t, so at throws for it as it
// does for 29.
void about::open_app(std::size_t k) {
    engine().open_url(std::string(shell::links::kApps.at(k - 1)));
}

namespace {

using OpenApp = void (about::*)();

// These methods take no arguments, so each number has its own wrapper. The string is the
// registered name and does not follow a rename of the method.
constexpr std::pair<const char*, OpenApp> kOpenApps[] = {
    {"openApp1", &about::openApp1},   {"openApp2", &about::openApp2},
    {"openApp3", &about::openApp3},   {"openApp4", &about::openApp4},
    {"openApp5", &about::openApp5},   {"openApp6", &about::openApp6},
    {"openApp7", &about::openApp7},   {"openApp8", &about::openApp8},
    {"openApp9", &about::openApp9},   {"openApp10", &about::openApp10},
    {"openApp11", &about::openApp11}, {"openApp12", &about::openApp12},
    {"openApp13", &about::openApp13}, {"openApp14", &about::openApp14},
    {"openApp15", &about::openApp15}, {"openApp16", &about::openApp16},
    {"openApp17", &about::openApp17}, {"openApp18", &about::openApp18},
    {"openApp19", &about::openApp19}, {"openApp20", &about::openApp20},
    {"openApp21", &about::openApp21}, {"openApp22", &about::openApp22},
    {"openApp23", &about::openApp23}, {"openApp24", &about::openApp24},
    {"openApp25", &about::openApp25}, {"openApp26", &about::openApp26},
    {"openApp27", &about::openApp27}, {"openApp28", &about::openApp28},
};

}  // namespace

void register_about(scene::Registry& registry) {
    scene::ClassBuilder<about> builder("about");
    builder.field("otherapp", &about::otherapp)
        .field("email", &about::email)
        .field("language", &about::language)
        .action("chooselanguage", &about::chooselanguage)
        .action("openother", &about::openother)
        .action("openoemail", &about::openoemail);
    for (const auto& [name, fn] : kOpenApps) builder.action(name, fn);
    registry.add(builder.build());
}

}  // namespace pr
