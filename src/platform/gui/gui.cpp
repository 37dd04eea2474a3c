#include "platform/gui/gui.hpp"

#include <algorithm>

namespace pr::gui {

namespace {

constexpr Color kWindowFill{255, 250, 240, 255};
constexpr Color kWindowEdge{255, 159, 67, 255};
constexpr Color kTitle{200, 70, 40, 255};
constexpr Color kLabel{60, 60, 90, 255};
constexpr Color kButtonFill{72, 168, 255, 255};
constexpr Color kButtonText{255, 255, 255, 255};
// GUI pixels between a button's rectangle and its drawn face.
constexpr float kButtonInset = 3;

}  // namespace

Rect Gui::window(int id, Rect rect, std::string title, std::function<void(int)> content) {
    if (screen_.width > 0 && screen_.height > 0) {
        rect.width = std::min(rect.width, screen_.width);
        rect.height = std::min(rect.height, screen_.height);
        rect.x = std::clamp(rect.x, screen_.x, screen_.x + screen_.width - rect.width);
        rect.y = std::clamp(rect.y, screen_.y, screen_.y + screen_.height - rect.height);
    }
    queue_.push_back({id, rect, std::move(title), std::move(content), owner_});
    return rect;
}

Rect Gui::on_screen(const Rect& r) const {
    if (!in_window_) return r;
    return {current_.x + r.x, current_.y + r.y, r.width, r.height};
}

void Gui::begin_pass(Controller* owner_hint, bool pressed, bool released, Vec2 press_at,
                     Vec2 release_at) {
    pressed_ = pressed;
    if (pressed) hot_.reset();
    owner_ = owner_hint;
    released_ = released;
    press_at_ = press_at;
    release_at_ = release_at;
    forced_used_ = false;
    windows_.clear();
    buttons_.clear();
    button_rects_.clear();
    next_draw_.clear();
}

void Gui::begin_window(const Queued& w) {
    current_ = w.rect;
    in_window_ = true;
    windows_.push_back({w.id, w.title, w.rect});
    window_title_ = w.title;
    window_was_open_ = false;
    for (const auto& before : last_windows_) {
        window_was_open_ = window_was_open_ || (before.id == w.id && before.title == w.title);
    }
    Rect drawn = on_screen({0, 0, w.rect.width, w.rect.height});
    float radius = std::min(drawn.width, drawn.height) * 0.08f;
    DrawCommand shadow;
    shadow.kind = DrawCommand::Kind::box;
    shadow.rect = {drawn.x + 4, drawn.y + 6, drawn.width, drawn.height};
    shadow.color = {0, 0, 0, 60};
    shadow.radius = radius;
    next_draw_.push_back(shadow);
    DrawCommand body;
    body.kind = DrawCommand::Kind::box;
    body.rect = drawn;
    body.color = kWindowFill;
    body.radius = radius;
    next_draw_.push_back(body);
    DrawCommand edge = body;
    edge.kind = DrawCommand::Kind::frame;
    edge.color = kWindowEdge;
    edge.thickness = std::max(2.0f, drawn.width / 60);
    next_draw_.push_back(edge);
    DrawCommand title;
    title.kind = DrawCommand::Kind::text;
    // The title keeps to the band above the first row (rows start at 50);
    // a size too large for it is shrunk by the renderer.
    title.rect = on_screen({6, 4, w.rect.width - 12, std::min(w.rect.height, 44.0f)});
    title.text = w.title;
    title.font_size = skin_.window.font_size;
    title.color = kTitle;
    title.bold = true;
    next_draw_.push_back(title);
}

void Gui::end_window() {
    in_window_ = false;
}

void Gui::label(Rect rect, std::string text) {
    // A label's text stands at the top of its rectangle, on one line where it
    // can: the band is one line high, so a long text is shrunk, not wrapped
    // down into the row below.
    float band = std::min(rect.height, std::max(skin_.label.font_size * 1.5f, 1.0f));
    Rect r = on_screen({rect.x, rect.y, rect.width, band});
    DrawCommand c;
    c.kind = DrawCommand::Kind::text;
    c.rect = r;
    c.text = std::move(text);
    c.font_size = skin_.label.font_size;
    c.color = kLabel;
    c.bold = false;
    next_draw_.push_back(std::move(c));
}

bool Gui::button(Rect rect, std::string text) {
    Rect r = on_screen(rect);
    std::string id = window_title_ + "\n" + text;
    // A window that opens under a finger does not take that finger's tap.
    bool settled = !in_window_ || window_was_open_;
    if (pressed_ && !hot_ && settled && r.contains(press_at_)) hot_ = id;
    bool pressed = released_ && hot_ == id && r.contains(release_at_);
    if (!forced_used_ && forced_ && *forced_ == text) {
        pressed = true;
        forced_used_ = true;
    }
    // The face stands a little inside the rectangle it answers to, so rows laid
    // edge to edge read as separate buttons. Held down, it sinks in a little
    // more, as the scene's buttons do.
    const bool held = hot_ == id && !released_;
    const float sink = held ? 0.94f : 1.0f;
    const float inset = std::min(kButtonInset, std::min(r.width, r.height) / 8);
    const Rect face{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
    const Rect shown{face.x + face.width * (1 - sink) / 2, face.y + face.height * (1 - sink) / 2,
                     face.width * sink, face.height * sink};
    DrawCommand c;
    c.kind = DrawCommand::Kind::box;
    c.rect = shown;
    c.color = pressed || held ? Color{40, 130, 220, 255} : kButtonFill;
    c.radius = std::min(shown.width, shown.height) * 0.3f;
    next_draw_.push_back(c);
    DrawCommand t;
    t.kind = DrawCommand::Kind::text;
    t.rect = shown;
    t.text = text;
    t.font_size = skin_.button.font_size * sink;
    t.color = kButtonText;
    t.bold = true;
    next_draw_.push_back(std::move(t));
    buttons_.push_back(std::move(text));
    button_rects_.push_back(r);
    return pressed;
}

void Gui::finish_pass() {
    if (released_) hot_.reset();
    if (forced_ && !forced_used_) missed_ = *forced_;
    forced_.reset();
    last_windows_ = windows_;
    last_buttons_ = buttons_;
    last_button_rects_ = button_rects_;
    draw_.swap(next_draw_);
    queue_.clear();
}

}  // namespace pr::gui
