#include "platform/input_router.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/ui/button.hpp"

namespace pr {

namespace {

// The button of the last object, in scene order, that is active in the
// hierarchy and whose rectangle holds p. An inactive object's subtree is
// passed over whole: nothing in it is active in the hierarchy.
void last_button_at(GameObject& o, Vec2 p, ui::Button*& found) {
    if (!o.active_self()) return;
    if (ui::Button* b = o.find_button(); b != nullptr && o.world_rect().contains(p)) found = b;
    for (const auto& child : o.children()) last_button_at(*child, p, found);
}

}  // namespace

InputRouter::InputRouter(Engine& engine) : e_(engine) {}

// Back or Escape goes to the topmost overlay that is up and closes it; only
// when none takes it does the scene see it.
bool InputRouter::handle_back(const FrameInput& in) {
    if (!in.escape) return false;
    auto stack = e_.overlays();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->back()) return false;
    }
    for (Overlay* o : stack) {
        if (o->modal()) return false;
    }
    return true;
}

void InputRouter::handle_typing(const FrameInput& in) {
    auto stack = e_.overlays();
    for (char c : in.typed) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->type(c, e_.frames_)) break;
        }
    }
}

void InputRouter::route(const FrameInput& in) {
    bool modal = false;
    for (Overlay* o : e_.overlays()) modal = modal || o->modal();
    bool scene_pointer = !modal && !pointer_down_on_overlay_;
    if (in.pointer_pressed) {
        // A finger or a mouse takes over from the keyboard: the ring goes.
        focused_.reset();
        press_at_ = in.pointer;
        pointer_down_on_overlay_ = modal;
        std::uint64_t received =
            e_.frames_ - std::min<std::uint64_t>(e_.frames_, static_cast<std::uint64_t>(std::max(
                                                                 0, in.pointer_press_age)));
        for (Overlay* o : e_.overlays()) o->press(in.pointer, received, e_.width_, e_.height_);
        // A press on an open dialog window is the dialog's: the picture or
        // tile under its button must not take it as well.
        bool on_window = false;
        for (const auto& w : e_.gui_.last_windows())
            on_window = on_window || w.rect.contains(e_.to_gui(in.pointer));
        scene_pointer = !modal && !on_window;
        pressed_button_ = scene_pointer ? button_at(in.pointer) : nullptr;
        // The tap acts on the state as it is: what was moving is there now.
        if (scene_pointer) e_.presentation_.finish();
    }
    bool escape = handle_back(in);
    input_.set(in.pointer_pressed && scene_pointer, in.pointer, escape, modal ? 0u : in.keys);
    gui_pressed_this_frame_ = in.pointer_pressed && !modal;
    handle_typing(in);

    released_this_frame_ = false;
    if (in.pointer_released) {
        bool used = false;
        // The topmost overlay (the last drawn) has the first say.
        auto stack = e_.overlays();
        for (auto it = stack.rbegin(); it != stack.rend() && !used; ++it) {
            used = (*it)->click(press_at_, in.pointer, e_.width_, e_.height_);
        }
        if (!used && !pointer_down_on_overlay_ && !modal) {
            released_this_frame_ = true;
            release_at_ = in.pointer;
            if (pressed_button_ != nullptr && button_at(in.pointer) == pressed_button_) {
                e_.queue_click(*pressed_button_);
            }
        }
        pressed_button_ = nullptr;
        pointer_down_on_overlay_ = false;
    }
}

ui::Button* InputRouter::button_at(Vec2 screen) const {
    Vec3 w = e_.camera_.screen_to_world({screen.x, screen.y, 0});
    ui::Button* found = nullptr;
    for (const auto& root : e_.roots_) last_button_at(*root, {w.x, w.y}, found);
    return found != nullptr && found->interactable() ? found : nullptr;
}

std::vector<FocusTarget> InputRouter::focus_targets() const {
    std::vector<FocusTarget> out;
    const auto& captions = e_.gui_.last_buttons();
    const auto& rects = e_.gui_.last_button_rects();
    for (std::size_t i = 0; i < captions.size() && i < rects.size(); ++i) {
        out.push_back({nullptr, captions[i], nullptr, e_.gui_to_screen(rects[i])});
    }
    std::vector<FocusTarget> taps;
    e_.for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        Rect screen = e_.camera_.world_rect_to_screen(o.world_rect());
        ui::Button* b = o.find_button();
        Collider2D* c = o.find_collider();
        if (b != nullptr && b->interactable()) {
            out.push_back({b, {}, nullptr, screen});
        } else if (b == nullptr && c != nullptr && c->enabled) {
            taps.push_back({nullptr, {}, &o, screen});
        }
    });
    out.insert(out.end(), taps.begin(), taps.end());
    return out;
}

int InputRouter::focus_index() const {
    return focused_ ? focus_index_in(focus_targets()) : -1;
}

int InputRouter::focus_index_in(const std::vector<FocusTarget>& targets) const {
    if (!focused_) return -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].same_as(*focused_)) return static_cast<int>(i);
    }
    return -1;
}

// Tab moves the ring on, from the last target back to the first, and into a
// dialog that has opened; Enter and Space press what it is on, as a tap on it
// would.
void InputRouter::handle_focus_keys(unsigned keys) {
    if (keys == 0) return;
    auto targets = focus_targets();
    int at = focus_index_in(targets);
    auto is_dialog = [](const FocusTarget& t) { return !t.gui_caption.empty(); };
    if (keys & static_cast<unsigned>(Key::tab)) {
        if (targets.empty()) return;
        bool in_dialog = at >= 0 && is_dialog(targets[static_cast<std::size_t>(at)]);
        int next = is_dialog(targets.front()) && !in_dialog
                       ? 0
                       : (at + 1) % static_cast<int>(targets.size());
        focused_ = targets[static_cast<std::size_t>(next)];
        return;
    }
    if (at < 0) return;
    const FocusTarget& t = targets[static_cast<std::size_t>(at)];
    if (t.button != nullptr) {
        e_.queue_click(*t.button);
    } else if (t.tapped != nullptr) {
        input_.press_at({t.screen.x + t.screen.width / 2, t.screen.y + t.screen.height / 2});
    } else {
        e_.gui_.press_next(t.gui_caption);
    }
}

std::optional<Rect> InputRouter::focus_ring() const {
    if (!focused_) return std::nullopt;
    const std::vector<FocusTarget> targets = focus_targets();
    int at = focus_index_in(targets);
    if (at < 0) return std::nullopt;
    return targets[static_cast<std::size_t>(at)].screen;
}

void InputRouter::scene_ended() {
    pressed_button_ = nullptr;
}

}  // namespace pr
