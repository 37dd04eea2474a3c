#include "platform/gui/gui.hpp"

#include <algorithm>

namespace pr::gui {

namespace {

constexpr Color kWindowFill{255, 250, 240, 250};
constexpr Color kWindowEdge{255, 159, 67, 255};
constexpr Color kTitle{200, 70, 40, 255};
constexpr Color kLabel{60, 60, 90, 255};
constexpr Color kButtonFill{72, 168, 255, 255};
constexpr Color kButtonText{255, 255, 255, 255};

}  // namespace

Rect Gui::window(int id, Rect rect, std::string title, std::function<void(int)> content) {
    queue_.push_back({id, rect, std::move(title), std::move(content), owner_});
    return rect;
}

void Gui::begin_pass(Controller* owner_hint, bool released, Vec2 press_at, Vec2 release_at) {
    owner_ = owner_hint;
    released_ = released;
    press_at_ = press_at;
    release_at_ = release_at;
    forced_used_ = false;
    windows_.clear();
    buttons_.clear();
    next_draw_.clear();
}

void Gui::begin_window(const Queued& w) {
    current_ = w.rect;
    in_window_ = true;
    windows_.push_back({w.id, w.title, w.rect});
    float radius = std::min(w.rect.width, w.rect.height) * 0.08f;
    DrawCommand shadow;
    shadow.kind = DrawCommand::Kind::box;
    shadow.rect = {w.rect.x + 4, w.rect.y + 6, w.rect.width, w.rect.height};
    shadow.color = {0, 0, 0, 60};
    shadow.radius = radius;
    next_draw_.push_back(shadow);
    DrawCommand body;
    body.kind = DrawCommand::Kind::box;
    body.rect = w.rect;
    body.color = kWindowFill;
    body.radius = radius;
    next_draw_.push_back(body);
    DrawCommand edge = body;
    edge.kind = DrawCommand::Kind::frame;
    edge.color = kWindowEdge;
    edge.thickness = std::max(2.0f, w.rect.width / 60);
    next_draw_.push_back(edge);
    DrawCommand title;
    title.kind = DrawCommand::Kind::text;
    float title_h = std::min(w.rect.height, std::max(skin_.window.font_size * 1.4f, 24.0f));
    title.rect = {w.rect.x, w.rect.y + 4, w.rect.width, title_h};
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
    Rect r = rect;
    if (in_window_) {
        r.x += current_.x;
        r.y += current_.y;
    }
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
    Rect r = rect;
    if (in_window_) {
        r.x += current_.x;
        r.y += current_.y;
    }
    bool pressed = released_ && r.contains(press_at_) && r.contains(release_at_);
    if (!forced_used_ && forced_ && *forced_ == text) {
        pressed = true;
        forced_used_ = true;
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::box;
    c.rect = r;
    c.color = pressed ? Color{40, 130, 220, 255} : kButtonFill;
    c.radius = std::min(r.width, r.height) * 0.3f;
    next_draw_.push_back(c);
    DrawCommand t;
    t.kind = DrawCommand::Kind::text;
    t.rect = r;
    t.text = text;
    t.font_size = skin_.button.font_size;
    t.color = kButtonText;
    t.bold = true;
    next_draw_.push_back(std::move(t));
    buttons_.push_back(std::move(text));
    return pressed;
}

void Gui::finish_pass() {
    if (forced_ && !forced_used_) missed_ = *forced_;
    forced_.reset();
    last_windows_ = windows_;
    last_buttons_ = buttons_;
    draw_.swap(next_draw_);
    queue_.clear();
}

}  // namespace pr::gui
