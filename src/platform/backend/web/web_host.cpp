#include "platform/backend/web/web_host.hpp"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, pr_js_line, (const char* kind, const char* text), {
    Module.pr.line(UTF8ToString(kind), UTF8ToString(text));
});
EM_JS(void, pr_js_open, (const char* url), { Module.pr.open(UTF8ToString(url)); });
EM_JS(void, pr_js_sound, (const char* clip, int effect), {
    Module.pr.sound(UTF8ToString(clip), effect);
});
EM_JS(void, pr_js_quit, (), { Module.pr.quit(); });
EM_JS(void, pr_js_keep_awake, (), { Module.pr.keepAwake(); });
EM_JS(int, pr_js_touch_points, (), { return navigator.maxTouchPoints | 0; });
EM_JS(char*, pr_js_user_agent, (), {
    const s = navigator.userAgent || "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace pr::web {

namespace {
bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}
}  // namespace

RuntimePlatform platform_from_browser(std::string_view ua, int touch_points) {
    if (has(ua, "Android")) return RuntimePlatform::android;
    if (has(ua, "iPhone") || has(ua, "iPad") || has(ua, "iPod")) {
        return RuntimePlatform::iphone_player;
    }
    if (has(ua, "Macintosh") && touch_points > 1) return RuntimePlatform::iphone_player;
    return RuntimePlatform::web_player;
}

WebHost::WebHost() {
    char* ua = pr_js_user_agent();
    platform_ = platform_from_browser(ua, pr_js_touch_points());
    free(ua);
}

void WebHost::emit(std::string_view kind, std::string_view text) {
    pr_js_line(std::string(kind).c_str(), std::string(text).c_str());
}

void WebHost::open_url(const std::string& url) {
    emit("url", url);
    if (is_web_address(url)) pr_js_open(url.c_str());
}

void WebHost::play_sound(const std::string& clip) {
    emit("sound", clip);
    pr_js_sound(clip.c_str(), 0);
}

void WebHost::play_effect(const std::string& clip) {
    emit("sound", clip);
    pr_js_sound(clip.c_str(), 1);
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
