/*
 * Answers one-line text questions about a running engine with plain text lines. ask() splits off
 * the first word and hands the rest to one of four functions, which read the engine through const
 * access and build a string by appending. The GUI parts come from what the last finished pass
 * recorded, so they describe that pass and not one still being laid out. quoted() shortens text
 * for messages such as the errors here.
 */
#include "platform/inspection.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

// Written without streams: the browser build answers these questions and
// would otherwise carry the streams and locales along.

namespace pr {

namespace {

// Printed as %g: six significant digits, no trailing zeros. (The browser
// build's library has no std::to_chars for floating point; the C library's
// formatting brings no streams or locales with it.)
void append_number(std::string& out, float v) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    // snprintf returns the length it wanted to write, which may exceed the buffer, so the count is
    // capped at the 31 characters that can be there.
    if (n > 0) out.append(buf, static_cast<std::size_t>(std::min<int>(n, sizeof buf - 1)));
}

void append_number(std::string& out, long long v) {
    // The longest value, the lowest long long, takes 20 characters with its sign.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc()) out.append(buf, end);
}

void append_rect(std::string& out, const Rect& r) {
    append_number(out, r.x);
    out += ',';
    append_number(out, r.y);
    out += ',';
    append_number(out, r.width);
    out += ',';
    append_number(out, r.height);
}

std::string_view trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

namespace inspect {

// These names must match the branches in ask(), which answers with an error for any other.
bool is_question(std::string_view name) {
    return name == "scene" || name == "query" || name == "windows" || name == "targets";
}

Answer ask(const Engine& engine, std::string_view line) {
    line = trimmed(line);
    // Without a blank the search gives npos and substr takes the whole line. "query  a/b" gives
    // the name "query" and, once trimmed, the rest "a/b".
    std::string_view name = line.substr(0, line.find_first_of(" \t"));
    std::string rest(trimmed(line.substr(name.size())));
    Answer a;
    if (name == "scene") {
        a.lines = scene(engine);
    } else if (name == "query") {
        a.lines = query(engine, rest);
        // query() ends its line with a newline whenever it finds the object, so empty can only
        // mean that none was found.
        if (a.lines.empty()) a.error = "query: no object at path " + quoted(rest);
    } else if (name == "windows") {
        a.lines = windows(engine);
    } else if (name == "targets") {
        a.lines = targets(engine);
    } else {
        a.error = "not a question: " + std::string(line);
    }
    return a;
}

std::string scene(const Engine& engine) {
    std::string out = "scene: ";
    append_number(out, static_cast<long long>(engine.current_scene()));
    out += '\n';
    return out;
}

std::string query(const Engine& engine, const std::string& path) {
    GameObject* o = path.empty() ? nullptr : engine.find(path);
    if (o == nullptr) return {};
    // This is the object's own flag: it can read 1 under an inactive parent, where targets()
    // leaves the object out.
    std::string out = "object: " + path + " active=" + (o->active_self() ? "1" : "0") + " sprite=";
    if (auto* s = o->find_sprite_renderer()) out += s->sprite.name();
    out += " collider=";
    auto* c = o->find_collider();
    out += c == nullptr ? "none" : c->enabled ? "on" : "off";
    out += " text=\"";
    if (auto* t = o->find_text_in_children()) out += engine.shown_text(*t);
    out += "\"\n";
    return out;
}

std::string windows(const Engine& engine) {
    std::string out;
    for (const auto& win : engine.gui().last_windows()) {
        out += "window: id=";
        append_number(out, static_cast<long long>(win.id));
        out += " title=\"" + win.title + "\" rect=";
        append_rect(out, win.rect);
        // The same rectangle follows twice, first in GUI pixels and then in screen pixels.
        out += " screen=";
        append_rect(out, engine.gui_to_screen(win.rect));
        out += '\n';
    }
    const auto& skin = engine.gui().skin();
    out += "skin: window=";
    append_number(out, skin.window.font_size);
    out += " label=";
    append_number(out, skin.label.font_size);
    out += " button=";
    append_number(out, skin.button.font_size);
    out += '\n';
    return out;
}

// Retained-UI buttons and colliders of active objects, the last GUI pass's
// buttons and the overlays' controls.
std::string targets(const Engine& engine) {
    std::string out;
    auto target = [&out](const std::string& name, const char* kind, const Rect& r) {
        out += "target: " + name + " kind=" + kind + " rect=";
        append_rect(out, r);
        out += '\n';
    };
    engine.for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        ui::Button* b = o.find_button();
        Collider2D* c = o.find_collider();
        // An object with both is listed once, as a button. If its button is not interactable but
        // its collider is enabled, it is listed as a collider.
        bool button = b != nullptr && b->interactable();
        bool collider = c != nullptr && c->enabled;
        if (!button && !collider) return;
        target(o.path(), button ? "button" : "collider",
               engine.main_camera().world_rect_to_screen(o.world_rect()));
    });
    const auto& captions = engine.gui().last_buttons();
    const auto& rects = engine.gui().last_button_rects();
    for (std::size_t i = 0; i < captions.size() && i < rects.size(); ++i) {
        target("gui/" + captions[i], "dialog", engine.gui_to_screen(rects[i]));
    }
    for (const auto& t : engine.overlay_targets()) target(t.name, "overlay", t.rect);
    return out;
}

}  // namespace inspect

std::string quoted(const std::string& s, char mark) {
    constexpr std::size_t kMax = 80;
    if (s.size() <= kMax) return mark + s + mark;
    // The cut steps back over UTF-8 continuation bytes so that no character is split: if a
    // two-byte character starts at byte 79, end drops from 80 to 79. The size reported is that of
    // the whole string.
    std::size_t end = kMax;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return mark + s.substr(0, end) + "..." + mark + " (" + std::to_string(s.size()) + " bytes)";
}

}  // namespace pr
