#include "platform/engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/object_path.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// --- Engine ---

class Engine::Context final : public PackageContext {
  public:
    explicit Context(Engine& engine) : engine_(engine) {}
    Host& host() override { return engine_.host(); }
    std::uint64_t frame_count() const override { return engine_.frame_count(); }
    Rect safe_area() const override { return engine_.safe_area(); }
    void open_url(const std::string& url) override { engine_.open_url(url); }
    bool guard(const std::string& class_name, const std::string& operation,
               const std::function<void()>& f) override {
        return engine_.guard(class_name, operation, f);
    }

  private:
    Engine& engine_;
};

Engine::Engine(Host& host, SceneLoader& loader, std::uint64_t seed,
               const PackageMaker& make_packages)
    : host_(host),
      loader_(loader),
      context_(std::make_unique<Context>(*this)),
      random_(seed),
      preview_(*this) {
    Packages made = make_packages(*context_, seed);
    ads_ = std::move(made.ads);
    rating_ = std::move(made.rating);
    notifications_ = std::move(made.notifications);
    gate_ = std::move(made.gate);
    pending_scene_ = 0;
}

Engine::~Engine() {
    routines_.clear();
    roots_.clear();
}

void Engine::set_packages(std::unique_ptr<Advertising> ads, std::unique_ptr<RatingPrompt> rating,
                          std::unique_ptr<Notifications> notifications) {
    if (ads) ads_ = std::move(ads);
    if (rating) rating_ = std::move(rating);
    if (notifications) notifications_ = std::move(notifications);
}

void Engine::step(const FrameInput& in) {
    ++frames_;
    width_ = std::max(1, in.width);
    height_ = std::max(1, in.height);
    // Insets that leave no room are ignored rather than trusted.
    auto inset = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    insets_ = {inset(in.insets.left), inset(in.insets.top), inset(in.insets.right),
               inset(in.insets.bottom)};
    if (insets_.left + insets_.right > static_cast<float>(width_) * 0.5f ||
        insets_.top + insets_.bottom > static_cast<float>(height_) * 0.5f)
        insets_ = {};
    gui_scale_ = std::isfinite(in.gui_scale) && in.gui_scale > 0
                     ? std::clamp(in.gui_scale, 0.5f, 8.0f)
                     : 1.0f;
    // A hair of slack, so that 1080 / 2.7 is 400 and not 399.
    gui_width_ = std::max(1, static_cast<int>(static_cast<float>(width_) / gui_scale_ + 1e-3f));
    gui_height_ = std::max(1, static_cast<int>(static_cast<float>(height_) / gui_scale_ + 1e-3f));
    dt_ = std::max(0.0, in.dt);
    time_ += dt_;
    presentation_.begin_frame(time_, dt_);
    fit_camera();

    handle_pointer(in);
    if (in.focus != 0) {
        for (Controller* c : active_controllers()) {
            guard(c->class_name(), "OnApplicationFocus",
                  [&] { c->on_application_focus(in.focus > 0); });
        }
    }

    if (pending_scene_) apply_scene_load();
    handle_focus_keys(input_.key_down(Key::tab) || input_.key_down(Key::enter) ||
                              input_.key_down(Key::space)
                          ? in.keys
                          : 0u);
    start_new_controllers();
    run_clicks();
    run_updates();
    run_routines();
    run_voice();
    run_gui();
    const double real = std::isfinite(in.elapsed) && in.elapsed >= 0 ? in.elapsed : dt_;
    for (Overlay* o : overlays()) o->advance(dt_, real);
}

Rect Engine::safe_area() const {
    return {insets_.left, insets_.top,
            std::max(1.0f, static_cast<float>(width_) - insets_.left - insets_.right),
            std::max(1.0f, static_cast<float>(height_) - insets_.top - insets_.bottom)};
}

std::string Engine::layout_name() const {
    return layout_ > 0 ? info_.layouts[static_cast<std::size_t>(layout_ - 1)].name : "";
}

// The world is fitted inside the safe area, above whatever strip a package
// keeps at the bottom of it (the banner), so that no scene's buttons end up
// beneath it; the scene takes the layout that shows largest there, and its
// objects move to it at once when that changes (a turn, a resize).
Rect Engine::free_area() const {
    float reserved = 0;
    for (Overlay* o : overlays())
        reserved = std::max(reserved, o->reserved_bottom(width_, height_));
    Rect area = safe_area();
    area.height = std::max(1.0f, area.height - std::ceil(reserved));
    return area;
}

void Engine::fit_camera() {
    Rect area = free_area();
    int k = choose_layout(info_.world(), info_.layouts, area);
    if (k != layout_) {
        apply_layout(roots_, k);
        layout_ = k;
    }
    camera_.fit(info_.world_of(k), area);
}

Vec2 Engine::to_gui(Vec2 screen) const {
    return {screen.x / gui_scale_, screen.y / gui_scale_};
}

Rect Engine::gui_to_screen(const Rect& r) const {
    return {r.x * gui_scale_, r.y * gui_scale_, r.width * gui_scale_, r.height * gui_scale_};
}

// Back or Escape goes to the topmost overlay that is up and closes it; only
// when none takes it does the scene see it.
bool Engine::handle_back(const FrameInput& in) {
    if (!in.escape) return false;
    auto stack = overlays();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->back()) return false;
    }
    for (Overlay* o : stack) {
        if (o->modal()) return false;
    }
    return true;
}

void Engine::handle_typing(const FrameInput& in) {
    auto stack = overlays();
    for (char c : in.typed) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if ((*it)->type(c, frames_)) break;
        }
    }
}

void Engine::handle_pointer(const FrameInput& in) {
    bool modal = false;
    for (Overlay* o : overlays()) modal = modal || o->modal();
    bool scene_pointer = !modal && !pointer_down_on_overlay_;
    if (in.pointer_pressed) {
        // A finger or a mouse takes over from the keyboard: the ring goes.
        focused_.reset();
        press_at_ = in.pointer;
        pointer_down_on_overlay_ = modal;
        std::uint64_t received =
            frames_ - std::min<std::uint64_t>(
                          frames_, static_cast<std::uint64_t>(std::max(0, in.pointer_press_age)));
        for (Overlay* o : overlays()) o->press(in.pointer, received, width_, height_);
        // A press on an open dialog window is the dialog's: the picture or
        // tile under its button must not take it as well.
        bool on_window = false;
        for (const auto& w : gui_.last_windows())
            on_window = on_window || w.rect.contains(to_gui(in.pointer));
        scene_pointer = !modal && !on_window;
        pressed_button_ = scene_pointer ? button_at(in.pointer) : nullptr;
        // The tap acts on the state as it is: what was moving is there now.
        if (scene_pointer) presentation_.finish();
    }
    bool escape = handle_back(in);
    input_.set(in.pointer_pressed && scene_pointer, in.pointer, escape, modal ? 0u : in.keys);
    gui_pressed_this_frame_ = in.pointer_pressed && !modal;
    handle_typing(in);

    released_this_frame_ = false;
    if (in.pointer_released) {
        bool used = false;
        // The topmost overlay (the last drawn) has the first say.
        auto stack = overlays();
        for (auto it = stack.rbegin(); it != stack.rend() && !used; ++it) {
            used = (*it)->click(press_at_, in.pointer, width_, height_);
        }
        if (!used && !pointer_down_on_overlay_ && !modal) {
            released_this_frame_ = true;
            release_at_ = in.pointer;
            if (pressed_button_ != nullptr && button_at(in.pointer) == pressed_button_) {
                queue_click(*pressed_button_);
            }
        }
        pressed_button_ = nullptr;
        pointer_down_on_overlay_ = false;
    }
}

void Engine::load_scene(int number) {
    pending_scene_ = number;
}

void Engine::end_scene() {
    voice_.reset();  // a name still to come belongs to the screen left
    std::vector<std::unique_ptr<GameObject>> survivors;
    for (auto& o : roots_) {
        if (o->survives_scene_load) survivors.push_back(std::move(o));
    }
    roots_.clear();
    roots_ = std::move(survivors);
    presentation_.clear();
    clicks_.clear();
    pressed_button_ = nullptr;
    gui_.take_queue();
}

void Engine::expect_scene(int number) {
    preview_.expect(number);
}

bool Engine::draw_expected(DrawList& out) {
    return preview_.draw(out, width_, height_);
}

void Engine::apply_scene_load() {
    int number = *pending_scene_;
    pending_scene_.reset();
    preview_.forget();
    focused_.reset();
    // Routines of surviving objects live on; the scene's own end with it.
    std::vector<RunningRoutine> keep;
    for (auto& r : routines_) {
        GameObject* root = &r.owner->object();
        while (root->parent() != nullptr) root = root->parent();
        if (root->survives_scene_load) keep.push_back(std::move(r));
    }
    routines_.clear();
    end_scene();
    routines_ = std::move(keep);

    scene_ = number;
    scene_error_.reset();
    info_ = SceneInfo{};
    layout_ = -1;
    std::vector<std::unique_ptr<GameObject>> built;
    try {
        loader_.build(*this, number, built, info_);
    } catch (const std::exception& e) {
        built.clear();
        info_ = SceneInfo{};
        scene_error_ = e.what();
        host_.emit("error", e.what());
    }
    for (auto& o : built) roots_.push_back(std::move(o));
    fit_camera();
}

namespace {

// Parent first, then its children in order; the lists are read again after
// each visit, as a visit may add to them.
template <class F>
void visit_tree(GameObject& o, F& f) {
    f(o);
    for (std::size_t i = 0; i < o.children().size(); ++i) visit_tree(*o.children()[i], f);
}

// The same over the objects active in the hierarchy: an inactive object's
// subtree is passed over whole.
template <class F>
void visit_active(GameObject& o, F& f) {
    if (!o.active_self()) return;
    f(o);
    for (const auto& child : o.children()) visit_active(*child, f);
}

}  // namespace

void Engine::for_each_object(const std::function<void(GameObject&)>& f) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) visit_tree(*roots_[i], f);
}

std::vector<Controller*> Engine::active_controllers() const {
    std::vector<Controller*> out;
    out.reserve(active_seen_);
    auto started = [&](GameObject& o) {
        for (const auto& c : o.controllers()) {
            if (c->started) out.push_back(c.get());
        }
    };
    for (const auto& root : roots_) visit_active(*root, started);
    active_seen_ = out.size();
    return out;
}

void Engine::start_new_controllers() {
    // Those started already are passed over: the rest is gathered first, as
    // a start may add objects.
    std::vector<Controller*> fresh;
    auto gather = [&](GameObject& o) {
        for (const auto& c : o.controllers()) {
            if (!c->started) fresh.push_back(c.get());
        }
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) visit_tree(*roots_[i], gather);
    for (Controller* c : fresh) {
        if (c->started || !c->object().active_in_hierarchy()) continue;
        c->started = true;
        guard(c->class_name(), "Start", [c] { c->start(); });
    }
}

void Engine::queue_click(ui::Button& button) {
    clicks_.push_back(&button);
}

void Engine::run_clicks() {
    auto clicks = std::exchange(clicks_, {});
    for (ui::Button* b : clicks) {
        if (!b->click_sound().empty()) play_effect(b->click_sound());
        for (const auto& binding : b->bindings()) {
            auto dot = binding.target.find('.');
            std::string cls = binding.target.substr(0, dot);
            std::string op = dot == std::string::npos ? "" : binding.target.substr(dot + 1);
            guard(cls, op, binding.call);
        }
    }
}

void Engine::run_updates() {
    for (Controller* c : active_controllers()) {
        guard(c->class_name(), "Update", [c] { c->update(); });
    }
}

void Engine::start_routine(Controller& owner, Routine routine, const char* name) {
    if (!routine.valid()) return;
    bool ok = guard(owner.class_name(), name, [&] { routine.resume(); });
    if (!ok || routine.done()) return;
    double wait = routine.requested_wait();
    routines_.push_back({std::move(routine), &owner, name, time_ + wait, frames_});
}

int Engine::stop_routines(Controller& owner) {
    int stopped = 0;
    // Entries are only marked here and dropped after the routine pass, since
    // this may be called while run_routines walks the list.
    for (auto& r : routines_) {
        if (r.owner != &owner || r.stopped) continue;
        r.stopped = true;
        r.routine = Routine();
        ++stopped;
    }
    return stopped;
}

void Engine::run_routines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.done()) continue;
        if (routines_[i].started_frame >= frames_ || routines_[i].resume_at > time_ + 1e-9)
            continue;
        // Resuming may start routines and grow the list: work on a local.
        Routine r = std::move(routines_[i].routine);
        Controller* owner = routines_[i].owner;
        std::string name = routines_[i].name;
        bool ok = guard(owner->class_name(), name, [&] { r.resume(); });
        if (ok && !r.done() && !routines_[i].stopped) {
            routines_[i].routine = std::move(r);
            routines_[i].resume_at = time_ + routines_[i].routine.requested_wait();
            routines_[i].started_frame = frames_;
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.done(); });
}

void Engine::run_gui() {
    Rect free = free_area();
    gui_.set_screen({free.x / gui_scale_, free.y / gui_scale_, free.width / gui_scale_,
                     free.height / gui_scale_});
    gui_.begin_pass(nullptr, gui_pressed_this_frame_, released_this_frame_, to_gui(press_at_),
                    to_gui(release_at_));
    for (Controller* c : active_controllers()) {
        gui_.set_owner(c);
        guard(c->class_name(), "OnGUI", [c] { c->on_gui(); });
    }
    gui_.set_owner(nullptr);
    for (auto& w : gui_.take_queue()) {
        gui_.begin_window(w);
        std::string cls = w.owner != nullptr ? w.owner->class_name() : "GUI";
        guard(cls, "window " + std::to_string(w.id) + " \"" + w.title + "\"", [&] {
            if (w.content) w.content(w.id);
        });
        gui_.end_window();
    }
    gui_.finish_pass();
}

bool Engine::guard(const std::string& class_name, const std::string& operation,
                   const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        host_.emit("error", class_name + "." + operation + ": " + e.what());
    } catch (...) {
        host_.emit("error", class_name + "." + operation + ": unknown fault");
    }
    return false;
}

void Engine::set_sleep_timeout_never() {
    sleep_never_ = true;
    host_.set_sleep_never();
}

void Engine::log(const std::string& text) {
    host_.emit("log", text);
}

void Engine::open_url(const std::string& url) {
    if (!is_web_address(url)) {
        host_.emit("error", "refused to open an address that is not http or https: " + url);
        return;
    }
    gate_->ask(url);
}

void Engine::quit() {
    quit_requested_ = true;
    host_.quit();
}

void Engine::play_sound(const std::string& clip, const GameObject* source, double seconds) {
    voice_.reset();
    host_.play_sound(clip);
    // The sound before this one has been cut: so has its beat.
    presentation_.stop_pulses();
    if (source != nullptr) presentation_.pulse(*source, seconds);
}

void Engine::say_after(const std::string& picture, double seconds) {
    voice_.reset();
    const std::string* clip = words_.voice(picture);
    if (clip == nullptr) return;
    voice_ = PendingVoice{*clip, time_ + seconds};
    if (seconds <= 0) run_voice();
}

void Engine::run_voice() {
    if (!voice_ || time_ + 1e-9 < voice_->at) return;
    const std::string clip = std::move(voice_->clip);
    voice_.reset();
    host_.play_voice(clip);
}

const std::string& Engine::shown_text(const ui::Text& text) const {
    if (!text.picture.empty()) {
        if (const std::string* name = words_.name(text.picture)) return *name;
    }
    return text.text();
}

void Engine::play_effect(const std::string& clip) {
    if (presentation_.enabled()) host_.play_effect(clip);
}

Collider2D* Engine::overlap_point(Vec2 world) const {
    // The last switched-on collider containing `world` in scene order.
    Collider2D* found = nullptr;
    auto hit = [&](GameObject& o) {
        Collider2D* c = o.find_collider();
        if (c != nullptr && c->enabled && o.world_rect().contains(world)) found = c;
    };
    for (const auto& root : roots_) visit_active(*root, hit);
    return found;
}

ui::Button* Engine::button_at(Vec2 screen) const {
    Vec3 w = camera_.screen_to_world({screen.x, screen.y, 0});
    ui::Button* found = nullptr;
    for_each_object([&](GameObject& o) {
        ui::Button* b = o.find_button();
        if (b != nullptr && o.active_in_hierarchy() && o.world_rect().contains({w.x, w.y})) {
            found = b;
        }
    });
    return found != nullptr && found->interactable() ? found : nullptr;
}

std::vector<Engine::FocusTarget> Engine::focus_targets() const {
    std::vector<FocusTarget> out;
    const auto& captions = gui_.last_buttons();
    const auto& rects = gui_.last_button_rects();
    for (std::size_t i = 0; i < captions.size() && i < rects.size(); ++i) {
        out.push_back({nullptr, captions[i], nullptr, gui_to_screen(rects[i])});
    }
    std::vector<FocusTarget> taps;
    for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        Rect screen = camera_.world_rect_to_screen(o.world_rect());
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

int Engine::focus_index() const {
    return focused_ ? focus_index_in(focus_targets()) : -1;
}

int Engine::focus_index_in(const std::vector<FocusTarget>& targets) const {
    if (!focused_) return -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].same_as(*focused_)) return static_cast<int>(i);
    }
    return -1;
}

// Tab moves the ring on, from the last target back to the first, and into a
// dialog that has opened; Enter and Space press what it is on, as a tap on it
// would.
void Engine::handle_focus_keys(unsigned keys) {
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
        queue_click(*t.button);
    } else if (t.tapped != nullptr) {
        input_.press_at({t.screen.x + t.screen.width / 2, t.screen.y + t.screen.height / 2});
    } else {
        gui_.press_next(t.gui_caption);
    }
}

GameObject& Engine::create_object(const std::string& name) {
    roots_.push_back(std::make_unique<GameObject>(name));
    return *roots_.back();
}

Controller* Engine::add_controller(
    GameObject& object, const std::string& class_name,
    const std::function<std::unique_ptr<Controller>(const ControllerContext&)>& make) {
    std::unique_ptr<Controller> made;
    ControllerContext ctx{*this, object, class_name};
    if (!guard(class_name, "create", [&] { made = make(ctx); }) || !made) return nullptr;
    return &object.add_controller(std::move(made));
}

GameObject* Engine::find(const std::string& path) const {
    return resolve_object_path(roots_, path).object;
}

std::vector<Overlay::Target> Engine::overlay_targets() const {
    std::vector<Overlay::Target> out;
    for (Overlay* o : overlays()) o->targets(out, width_, height_);
    return out;
}

std::array<Overlay*, 4> Engine::overlays() const {
    return {ads_.get(), rating_.get(), notifications_.get(), gate_.get()};
}

namespace {

Rect place(const Rect& r, Vec2 scale, Vec2 offset) {
    return {r.x * scale.x + offset.x, r.y * scale.y + offset.y, r.width * scale.x,
            r.height * scale.y};
}

}  // namespace

void Engine::draw_object(const GameObject& o, DrawList& out, Placement placement,
                         std::vector<Lifted>* lifted) const {
    if (!o.active_self()) return;
    auto& obj = const_cast<GameObject&>(o);
    const Rect own = camera_.world_rect_to_screen(o.world_rect());
    const bool pressed = pressed_button_ != nullptr && obj.find_button() == pressed_button_;
    Look look = presentation_.look(o, camera_.scale());
    SpriteRenderer* s = obj.find_sprite_renderer();
    if (look.under != nullptr && s != nullptr && lifted != nullptr) {
        out.sprite(place(own, placement.scale, placement.offset), *look.under, s->tint);
    }
    if (look.lifted && lifted != nullptr) {
        lifted->push_back({&o, placement});
        return;
    }
    // A pressed button sinks in a little, with all it holds.
    if (pressed) {
        look.scale_x *= 0.94f;
        look.scale_y *= 0.94f;
    }
    // This object's motion about its own centre, under that of the objects above it.
    const Vec2 centre{own.x + own.width / 2, own.y + own.height / 2};
    Placement here = placement;
    here.scale = {placement.scale.x * look.scale_x, placement.scale.y * look.scale_y};
    here.offset = {
        placement.scale.x * (centre.x * (1 - look.scale_x) + look.offset.x) + placement.offset.x,
        placement.scale.y * (centre.y * (1 - look.scale_y) + look.offset.y) + placement.offset.y};
    const Rect r = place(own, here.scale, here.offset);
    if (look.glow > 0) {
        const float grow = std::min(r.width, r.height) * 0.1f;
        out.box({r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow},
                {255, 214, 64, static_cast<std::uint8_t>(220 * look.glow)}, grow * 2);
    }
    if (Fill* f = obj.find_fill()) {
        Color c = f->color;
        if (pressed)
            c = {static_cast<std::uint8_t>(c.r * 0.85), static_cast<std::uint8_t>(c.g * 0.85),
                 static_cast<std::uint8_t>(c.b * 0.85), c.a};
        out.box(r, c, f->radius * camera_.scale() * std::min(here.scale.x, here.scale.y));
    }
    if (s != nullptr && r.width >= 1 && r.height >= 1) {
        const Sprite& shown = look.sprite != nullptr ? *look.sprite : s->sprite;
        Color tint = s->tint;
        if (pressed) tint = {200, 200, 200, tint.a};
        if (!shown.empty()) out.sprite(r, shown, tint);
        if (look.fading != nullptr && look.fading_alpha > 0) {
            tint.a = static_cast<std::uint8_t>(tint.a * look.fading_alpha);
            out.sprite(r, *look.fading, tint);
        }
    }
    if (ui::Text* t = obj.find_text(); t != nullptr && !shown_text(*t).empty()) {
        out.text(r, shown_text(*t), t->font_size * camera_.scale() * here.scale.y, t->color,
                 t->align, t->bold);
    }
    for (const auto& c : o.children()) draw_object(*c, out, here, lifted);
}

void Engine::draw(DrawList& out) const {
    out.width = width_;
    out.height = height_;
    out.clear = info_.background;
    out.face = {};
    if (const LanguageInfo* l = words_.current()) {
        out.face = {l->font, l->script, l->right_to_left};
    }
    out.commands.clear();
    if (!info_.backdrop.empty()) {
        out.sprite({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, info_.backdrop);
        out.commands.back().cover = true;
    }
    std::vector<Lifted> lifted;
    for (const auto& o : roots_) draw_object(*o, out, {}, &lifted);
    // What moves across the scene passes over everything else in it.
    for (const Lifted& l : lifted) draw_object(*l.object, out, l.placement, nullptr);
    presentation_.draw_celebration(out, camera_);
    for (DrawCommand c : gui_.draw_commands()) {
        c.rect = gui_to_screen(c.rect);
        c.font_size *= gui_scale_;
        c.radius *= gui_scale_;
        c.thickness *= gui_scale_;
        out.commands.push_back(std::move(c));
    }
    const std::vector<FocusTarget> targets =
        focused_ ? focus_targets() : std::vector<FocusTarget>{};
    if (int at = focus_index_in(targets); at >= 0) {
        // Dark outside, bright inside: it shows on every button colour.
        Rect r = targets[static_cast<std::size_t>(at)].screen;
        float t = std::max(3.0f, 8 * camera_.scale());
        Rect outer{r.x - 2 * t, r.y - 2 * t, r.width + 4 * t, r.height + 4 * t};
        Rect inner{r.x - t, r.y - t, r.width + 2 * t, r.height + 2 * t};
        out.frame(outer, {59, 20, 112, 255}, t, 3 * t);
        out.frame(inner, {255, 214, 10, 255}, t, 2 * t);
    }
    if (scene_error_) {
        float w = static_cast<float>(width_);
        float h = static_cast<float>(height_);
        out.box({w * 0.05f, h * 0.35f, w * 0.9f, h * 0.3f}, {255, 235, 235, 255}, w * 0.03f);
        out.text({w * 0.08f, h * 0.37f, w * 0.84f, h * 0.08f}, "This screen could not be loaded",
                 w * 0.05f, {170, 30, 30, 255});
        out.text({w * 0.08f, h * 0.47f, w * 0.84f, h * 0.15f}, *scene_error_, w * 0.025f,
                 {90, 30, 30, 255}, ui::Align::center, false);
    }
    for (Overlay* o : overlays()) o->draw(out);
}

}  // namespace pr
