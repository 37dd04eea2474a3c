#include "shell/about.hpp"

#include <string>
#include <utility>

#include "platform/engine.hpp"
#include "shell/links.hpp"

namespace pr {

void about::update() {
    if (engine().input().escape_down()) engine().quit();
}

void about::openother() {
    RuntimePlatform p = engine().platform();
    if (p == RuntimePlatform::windows_player) engine().log("Abcdefmn");
    if (p == RuntimePlatform::windows_editor) engine().log("Abcdef");
    if (p == RuntimePlatform::android)
        engine().open_url(std::string(shell::links::kDeveloperAndroid));
    if (p == RuntimePlatform::iphone_player)
        engine().open_url(std::string(shell::links::kDeveloperIos));
}

void about::open_app(std::size_t k) {
    engine().open_url(std::string(shell::links::kApps.at(k - 1)));
}

namespace {

using OpenApp = void (about::*)();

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
        .action("openother", &about::openother)
        .action("openoemail", &about::openoemail);
    for (const auto& [name, fn] : kOpenApps) builder.action(name, fn);
    registry.add(builder.build());
}

}  // namespace pr
