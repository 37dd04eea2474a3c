/*
 * Connects the app to the browser's services: console lines, sounds, new tabs, languages, local
 * storage and quitting. Calls go out through small script functions that take C strings. Text
 * comes back as memory the script allocates on the C++ heap, which the C++ side must copy and
 * free. The platform is worked out once, when the host is constructed, and kept from then on.
 */
#include "platform/backend/web/web_host.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

// clang-format off
EM_JS(void, pr_js_line, (const char* kind, const char* text), {
    Module.pr.line(UTF8ToString(kind), UTF8ToString(text));
});
EM_JS(void, pr_js_open, (const char* url), { Module.pr.open(UTF8ToString(url)); });
EM_JS(void, pr_js_sound, (const char* clip, int effect), {
    Module.pr.sound(UTF8ToString(clip), effect);
});
EM_JS(void, pr_js_want, (const char* path), { Module.pr.want(UTF8ToString(path)); });
EM_JS(void, pr_js_quit, (), { Module.pr.quit(); });
EM_JS(void, pr_js_keep_awake, (), { Module.pr.keepAwake(); });
// The "| 0" turns an undefined value into 0, so a browser without this property counts as having
// no touch points.
EM_JS(int, pr_js_touch_points, (), { return navigator.maxTouchPoints | 0; });
// The size is counted in UTF-8 bytes, not characters, plus one for the terminator. The caller owns
// the result and must free it.
EM_JS(char*, pr_js_user_agent, (), {
    const s = navigator.userAgent || "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// The page's preferences as lines. Storage may be refused (a private
// window, a policy): that means "nothing kept".
EM_JS(char*, pr_js_languages, (), {
    let list = [];
    try {
        list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    } catch (e) { /* none */ }
    const s = Array.from(list).slice(0, 32).map((t) => String(t).trim().slice(0, 64)).join(String.fromCharCode(10));
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// A stored value longer than 32 characters is treated like a missing one and comes back as "".
EM_JS(char*, pr_js_kept_language, (), {
    let s = "";
    try { s = localStorage.getItem("playroom-language") || ""; } catch (e) { /* not kept */ }
    if (typeof s !== "string" || s.length > 32) s = "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(int, pr_js_keep_language, (const char* code), {
    try {
        // setItem throws when storage is refused or full, so 1 is returned only once the code has
        // been stored.
        localStorage.setItem("playroom-language", UTF8ToString(code));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, pr_js_use_language, (const char* code, const char* names, const char* font), {
    Module.pr.language(UTF8ToString(code), UTF8ToString(names), UTF8ToString(font));
});
EM_JS(int, pr_js_arrived, (const char* file), {
    return Module.pr.arrived(UTF8ToString(file)) ? 1 : 0;
});
// clang-format on

namespace pr::web {

namespace {
bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// A string the page allocated, taken over and freed.
std::string taken(char* p) {
    // Building a std::string from a null pointer is undefined, so null becomes "". The copy is
    // made before the memory is freed.
    std::string s = p != nullptr ? p : "";
    free(p);
    return s;
}
}  // namespace

bool file_arrived(const std::string& file) {
    return pr_js_arrived(file.c_str()) != 0;
}

std::vector<std::string> browser_languages() {
    const std::string all = taken(pr_js_languages());
    std::vector<std::string> out;
    std::size_t at = 0;
    // For "fr-CA\nen" the first pass takes 0 to 5 and moves on to 6, the second takes "en" and
    // sets at to 9, past the size of 8, which ends the loop. Empty pieces are dropped, so an empty
    // text gives an empty list.
    while (at <= all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) out.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string kept_language() {
    return taken(pr_js_kept_language());
}

bool keep_language(const std::string& code) {
    return pr_js_keep_language(code.c_str()) != 0;
}

void use_language(const std::string& code, const std::string& names_file, const std::string& font) {
    pr_js_use_language(code.c_str(), names_file.c_str(), font.c_str());
}

RuntimePlatform platform_from_browser(std::string_view ua, int touch_points) {
    if (has(ua, "Android")) return RuntimePlatform::android;
    if (has(ua, "iPhone") || has(ua, "iPad") || has(ua, "iPod")) {
        return RuntimePlatform::iphone_player;
    }
    // A Macintosh with 5 touch points is taken for an iPad, one with 0 or 1 for a desktop browser.
    if (has(ua, "Macintosh") && touch_points > 1) return RuntimePlatform::iphone_player;
    return RuntimePlatform::web_player;
}

WebHost::WebHost() {
    char* ua = pr_js_user_agent();
    platform_ = platform_from_browser(ua, pr_js_touch_points());
    // The platform is worked out before this, as the view passed to platform_from_browser points
    // into this memory.
    free(ua);
}

void WebHost::emit(std::string_view kind, std::string_view text) {
    // A string_view need not end in a terminator, so both are copied into strings for the script.
    pr_js_line(std::string(kind).c_str(), std::string(text).c_str());
}

void WebHost::open_url(const std::string& url) {
    emit("url", url);
    // The line is printed for every address, but only one that passes is_web_address opens a tab.
    if (is_web_address(url)) pr_js_open(url.c_str());
}

void WebHost::play_sound(const std::string& clip) {
    emit("sound", clip);
    // The number tells the page which kind of sound it is: 0 here, 1 for an effect, 2 for a voice.
    // The printed line is "sound" for all three.
    pr_js_sound(clip.c_str(), 0);
}

void WebHost::play_effect(const std::string& clip) {
    emit("sound", clip);
    pr_js_sound(clip.c_str(), 1);
}

void WebHost::play_voice(const std::string& clip) {
    emit("sound", clip);
    pr_js_sound(clip.c_str(), 2);
}

void WebHost::will_say(const std::string& clip) {
    // Only tells the page that the clip is wanted; no line is printed, since nothing plays yet.
    pr_js_want(clip.c_str());
}

void WebHost::quit() {
    emit("quit", "");
    pr_js_quit();
}

void WebHost::set_sleep_never() {
    pr_js_keep_awake();
}

void WebHost::show_notification(const std::string&, const std::string&) {
    // The package has printed it to the console already; a page shows no
    // notification of its own (no push, no permission prompt).
}

}  // namespace pr::web
