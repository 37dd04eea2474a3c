/*
 * Runs a scene-based app one frame at a time: a step takes in screen and input, fits the camera,
 * loads a pending scene, then runs starts, clicks, updates, routines, speech and GUI in that
 * order. Drawing is separate and const, showing the state the last step left. Scene changes and
 * clicks are queued, so objects are not torn down while their own controllers run. Controller
 * calls go through one guard that turns exceptions into error messages. The next scene can be
 * built aside between frames and swapped in if the screen has not changed.
 */
#include "platform/engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/object_path.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

// --- Engine ---

class Engine::Context final : public PackageContext {
  public:
    // Built while the engine is still being constructed, so it only stores the reference. Later
    // calls forward to the engine and read its current state, not a copy.
    explicit Context(Engine& engine) : engine_(engine) {}
    Host& host() override { return engine_.host(); }
    const Strings& strings() const override { return engine_.words().strings(); }
    std::uint64_t frame_count() const override { return engine_.frame_count(); }
    Rect safe_area() const override { return engine_.safe_area(); }
    void open_url(const std::string& url) override { engine_.open_url(url); }
    bool guard(const std::string& class_name, const std::string& operation,
               const std::function<void()>& f) override {
        return engine_.guard(class_name, operation, f);
    }

  private:
    // Not owned: the engine holds this context and so outlives it.
    Engine& engine_;
};

Engine::Engine(Host& host, SceneLoader& loader, std::uint64_t seed,
               const PackageMaker& make_packages)
    : host_(host),
      loader_(loader),
      context_(std::make_unique<Context>(*this)),
      random_(seed),
      router_(*this),
      preview_(*this) {
    // This capacity is also the limit on how many lists ControllerList hands back, so without it
    // no list would be reused.
    spare_lists_.reserve(4);
    // Runs in the body because the makers receive a context over this engine, whose members are
    // all constructed by now.
    Packages made = make_packages(*context_, seed);
    ads_ = std::move(made.ads);
    rating_ = std::move(made.rating);
    notifications_ = std::move(made.notifications);
    gate_ = std::move(made.gate);
    // The value 0 is a scene number here, not "none": the optional is now set, so the first step
    // loads scene 0.
    pending_scene_ = 0;
}

// What the controllers of a scene may read when they are created: the
// screen, as the load's frame has it.
struct ScreenShape {
    int width = 0;
    int height = 0;
    int gui_width = 0;
    int gui_height = 0;
    float gui_scale = 0;
    Insets insets;
    // Floats are compared exactly. Even a slight difference rejects what was built ahead, at the
    // price of a normal build, since controllers may have read the old values when created.
    bool operator==(const ScreenShape& o) const {
        return width == o.width && height == o.height && gui_width == o.gui_width &&
               gui_height == o.gui_height && gui_scale == o.gui_scale &&
               insets.left == o.insets.left && insets.top == o.insets.top &&
               insets.right == o.insets.right && insets.bottom == o.insets.bottom;
    }
};

// Moves from parse to build, then to ready or failed, and never back. Its roots stay out of
// roots_, so none of the passes over the scene reach them and their controllers remain unstarted
// until the swap.
struct Engine::Ahead {
    int number = 0;
    enum class Stage { parse, build, ready, failed } stage = Stage::parse;
    std::vector<std::unique_ptr<GameObject>> roots;
    SceneInfo info;
    ScreenShape shape;
};

// Emptied by hand while the other members are still alive, as destroying controllers or routines
// may run code that uses the engine. Routines go before roots because each holds a raw pointer to
// a controller owned by an object there.
Engine::~Engine() {
    ahead_.reset();
    routines_.clear();
    roots_.clear();
}

// A null argument keeps the package already in place. The gate cannot be replaced here. A replaced
// package is destroyed at once, so references from ads(), rating() or notifications() must not be
// kept across this call.
void Engine::set_packages(std::unique_ptr<Advertising> ads, std::unique_ptr<RatingPrompt> rating,
                          std::unique_ptr<Notifications> notifications) {
    if (ads) ads_ = std::move(ads);
    if (rating) rating_ = std::move(rating);
    if (notifications) notifications_ = std::move(notifications);
}

void Engine::step(const FrameInput& in) {
    // Counted first, so that a routine started anywhere in this step carries this frame's number
    // and run_routines leaves it for the next.
    ++frames_;
    width_ = std::max(1, in.width);
    height_ = std::max(1, in.height);
    // Insets that leave no room are ignored rather than trusted.
    auto inset = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    insets_ = {inset(in.insets.left), inset(in.insets.top), inset(in.insets.right),
               inset(in.insets.bottom)};
    // More than half of either dimension drops all four insets. At a width of 1080, left plus
    // right of 540 is kept, while 541 clears top and bottom too.
    if (insets_.left + insets_.right > static_cast<float>(width_) * 0.5f ||
        insets_.top + insets_.bottom > static_cast<float>(height_) * 0.5f)
        insets_ = {};
    gui_scale_ = std::isfinite(in.gui_scale) && in.gui_scale > 0
                     ? std::clamp(in.gui_scale, 0.5f, 8.0f)
                     : 1.0f;
    // A hair of slack, so that 1080 / 2.7 is 400 and not 399.
    gui_width_ = std::max(1, static_cast<int>(static_cast<float>(width_) / gui_scale_ + 1e-3f));
    gui_height_ = std::max(1, static_cast<int>(static_cast<float>(height_) / gui_scale_ + 1e-3f));
    // The order of the arguments matters: std::max returns its first one when the comparison
    // fails, so a NaN dt becomes 0 as a negative one does. Time therefore never runs backwards.
    dt_ = std::max(0.0, in.dt);
    time_ += dt_;
    presentation_.begin_frame(time_, dt_);
    // Before routing, so that presses are resolved against the layout and camera of this frame's
    // screen.
    fit_camera();

    router_.route(in);
    // Zero means no change of focus, positive gained, negative lost. This comes before a scene
    // load, so the scene being left is the one told.
    if (in.focus != 0) {
        for (Controller* c : active_controllers()) {
            guard(c->class_name(), "OnApplicationFocus",
                  [&] { c->on_application_focus(in.focus > 0); });
        }
    }

    // Tests whether a number is present, not its value. Loading here, before the starts, lets the
    // new scene start and update in this same step; clicks still queued for the old scene are
    // dropped by end_scene.
    if (pending_scene_) apply_scene_load();
    const Input& input = router_.input();
    router_.handle_focus_keys(input.key_down(Key::tab) || input.key_down(Key::enter) ||
                                      input.key_down(Key::space)
                                  ? in.keys
                                  : 0u);
    start_new_controllers();
    run_clicks();
    run_updates();
    run_routines();
    run_voice();
    run_gui();
    // Overlays get both the frame's dt and the real elapsed time; a negative or non-finite elapsed
    // falls back to dt.
    const double real = std::isfinite(in.elapsed) && in.elapsed >= 0 ? in.elapsed : dt_;
    for (Overlay* o : overlays()) o->advance(dt_, real);
}

Rect Engine::safe_area() const {
    return {insets_.left, insets_.top,
            std::max(1.0f, static_cast<float>(width_) - insets_.left - insets_.right),
            std::max(1.0f, static_cast<float>(height_) - insets_.top - insets_.bottom)};
}

std::string Engine::layout_name() const {
    // Layout k is entry k - 1 of the list: 1 names layouts[0]. Both 0 (the scene's own world) and
    // -1 (not yet set) give the empty name.
    return layout_ > 0 ? info_.layouts[static_cast<std::size_t>(layout_ - 1)].name : "";
}

// The world is fitted inside the safe area, above whatever strip a package
// keeps at the bottom of it (the banner), so that no scene's buttons end up
// beneath it; the scene takes the layout that shows largest there, and its
// objects move to it at once when that changes (a turn, a resize).
Rect Engine::free_area() const {
    // The strips are not added up: the tallest one wins. Its height is rounded up to a whole
    // pixel, so 50.2 takes 51, and at least one pixel of area is always left.
    float reserved = 0;
    for (Overlay* o : overlays())
        reserved = std::max(reserved, o->reserved_bottom(width_, height_));
    Rect area = safe_area();
    area.height = std::max(1.0f, area.height - std::ceil(reserved));
    return area;
}

void Engine::fit_camera() {
    Rect area = free_area();
    // Most frames: the scene fitted already to the same area.
    if (layout_ >= 0 && area == fitted_area_) return;
    int k = choose_layout(info_.world(), info_.layouts, area);
    // After a load layout_ is -1, so this runs even when the choice is 0 and the fresh objects are
    // set out once.
    if (k != layout_) {
        apply_layout(roots_, k);
        layout_ = k;
    }
    camera_.fit(info_.world_of(k), area);
    fitted_area_ = area;
}

Vec2 Engine::to_gui(Vec2 screen) const {
    return {screen.x / gui_scale_, screen.y / gui_scale_};
}

Rect Engine::gui_to_screen(const Rect& r) const {
    return {r.x * gui_scale_, r.y * gui_scale_, r.width * gui_scale_, r.height * gui_scale_};
}

void Engine::load_scene(int number) {
    // Only notes the number. A second call before the load replaces the first, and the current
    // scene keeps running until a step applies it.
    pending_scene_ = number;
}

void Engine::end_scene() {
    voice_.reset();  // a name still to come belongs to the screen left
    std::vector<std::unique_ptr<GameObject>> survivors;
    for (auto& o : roots_) {
        // Moving leaves a null pointer in roots_; the clear below then destroys only the objects
        // that were not moved out.
        if (o->survives_scene_load) survivors.push_back(std::move(o));
    }
    roots_.clear();
    roots_ = std::move(survivors);
    presentation_.clear();
    // Queued clicks are raw pointers to buttons that may just have been destroyed, so they must
    // not reach run_clicks.
    clicks_.clear();
    router_.scene_ended();
    // The result is dropped on purpose: queued windows refer to owners that may have gone with the
    // scene.
    gui_.take_queue();
}

void Engine::expect_scene(int number) {
    preview_.expect(number);
    // Expecting the same number again keeps the work done so far; another number throws it away
    // and starts over at parse.
    if (ahead_ && ahead_->number != number) ahead_.reset();
    if (!ahead_) {
        ahead_ = std::make_unique<Ahead>();
        ahead_->number = number;
    }
}

bool Engine::prepare_expected() {
    if (!ahead_) return false;
    Ahead& a = *ahead_;
    // Taken from the last step's screen, which is what controllers created in the build can read
    // from the engine.
    const ScreenShape shape{width_, height_, gui_width_, gui_height_, gui_scale_, insets_};
    switch (a.stage) {
        case Ahead::Stage::parse: {
            if (!loader_.arrived(a.number)) return false;  // tried again once it is there
            // The loader keeps the parsed file for the build.
            SceneInfo info;
            // The info read here is discarded; a success only moves on to the build, which fills
            // the info that is kept. Returning true asks for another call.
            a.stage = loader_.read_info(*this, a.number, info) ? Ahead::Stage::build
                                                               : Ahead::Stage::failed;
            return a.stage != Ahead::Stage::failed;
        }
        case Ahead::Stage::build: {
            // While set, guard records a fault in ahead_fault_ instead of emitting it. One failing
            // controller thus rejects the whole build, even though build itself returns normally.
            building_ahead_ = true;
            ahead_fault_ = false;
            try {
                loader_.build(*this, a.number, a.roots, a.info);
                a.stage = ahead_fault_ ? Ahead::Stage::failed : Ahead::Stage::ready;
            } catch (const std::exception&) {
                a.stage = Ahead::Stage::failed;
            }
            building_ahead_ = false;
            a.shape = shape;
            if (a.stage == Ahead::Stage::failed) {
                // Half-made objects are dropped now, but the failed stage stays, so later calls do
                // not try the same build again.
                a.roots.clear();
                a.info = SceneInfo{};
            }
            return false;
        }
        case Ahead::Stage::ready:
        case Ahead::Stage::failed:
            return false;
    }
    return false;
}

// The objects made ahead for scene `number`, if they can stand in for a
// build now; whatever was made ahead is dropped either way.
std::optional<std::vector<std::unique_ptr<GameObject>>> Engine::take_ahead(int number) {
    // Taken out of the member first, so that a mismatch, a failed stage or an unfinished build is
    // freed on return.
    std::unique_ptr<Ahead> a = std::move(ahead_);
    const ScreenShape shape{width_, height_, gui_width_, gui_height_, gui_scale_, insets_};
    if (!a || a->number != number || a->stage != Ahead::Stage::ready || !(a->shape == shape))
        return std::nullopt;
    // Info and roots come from the same build and must be handed over together; the caller has
    // reset info_ before this.
    info_ = std::move(a->info);
    return std::move(a->roots);
}

bool Engine::draw_expected(DrawList& out) {
    return preview_.draw(out, width_, height_);
}

void Engine::apply_scene_load() {
    // A scene whose file is still on its way is loaded once it is there;
    // the screen before it plays on meanwhile.
    if (!loader_.arrived(*pending_scene_)) return;
    int number = *pending_scene_;
    // Cleared before the build, so that a load_scene called while controllers are being created is
    // kept for a later step.
    pending_scene_.reset();
    preview_.forget();
    router_.forget_focus();
    // Routines of surviving objects live on; the scene's own end with it.
    std::vector<RunningRoutine> keep;
    // Must run before end_scene, as it follows owner pointers into objects that are about to be
    // destroyed. The flag is read on the topmost ancestor, because only roots are kept.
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
    // Forces fit_camera to choose and apply a layout even if the free area is unchanged.
    layout_ = -1;
    std::vector<std::unique_ptr<GameObject>> built;
    if (auto ahead = take_ahead(number)) {
        built = std::move(*ahead);
    } else {
        try {
            loader_.build(*this, number, built, info_);
        } catch (const std::exception& e) {
            // A build that throws may leave some roots and info behind; both are cleared, so the
            // scene is empty and draw receives the error text.
            built.clear();
            info_ = SceneInfo{};
            scene_error_ = e.what();
            host_.emit("error", e.what());
        }
    }
    // New roots follow the survivors, so where colliders overlap, overlap_point prefers one of the
    // new scene.
    for (auto& o : built) roots_.push_back(std::move(o));
    fit_camera();
}

namespace {

// Parent first, then its children in order; the lists are read again after
// each visit, as a visit may add to them.
template <class F>
void visit_tree(GameObject& o, F& f) {
    f(o);
    // Indexed with the size read each time, since a visit that adds children may reallocate the
    // list and invalidate iterators.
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

// Gives a snapshot: a controller added or switched off during a loop over it does not change that
// loop. The pointers are not owned, so the list must not be kept across a scene load.
Engine::ControllerList Engine::active_controllers() const {
    std::vector<Controller*> out;
    if (spare_lists_.empty()) {
        out.reserve(active_seen_);
    } else {
        out = std::move(spare_lists_.back());
        spare_lists_.pop_back();
        out.clear();
    }
    auto started = [&](GameObject& o) {
        for (const auto& c : o.controllers()) {
            if (c->started) out.push_back(c.get());
        }
    };
    for (const auto& root : roots_) visit_active(*root, started);
    active_seen_ = out.size();
    // Constructed directly in the caller's object, as the list can be neither copied nor moved;
    // that way it is handed back exactly once.
    return {*this, std::move(out)};
}

Engine::ControllerList::~ControllerList() {
    // Never grows the spares here: a destructor must not allocate.
    auto& spares = engine_.spare_lists_;
    // Below capacity a push_back does not reallocate. Beyond it the list is simply freed.
    if (spares.size() < spares.capacity()) spares.push_back(std::move(list_));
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
        // Checked now, not when gathered: an earlier start may have switched this object on or
        // off. One passed over as inactive is gathered again next frame.
        if (c->started || !c->object().active_in_hierarchy()) continue;
        // Set before the call, so a start that throws is not retried every frame; the controller
        // still gets updates.
        c->started = true;
        guard(c->class_name(), "Start", [c] { c->start(); });
    }
}

void Engine::queue_click(ui::Button& button) {
    clicks_.push_back(&button);
}

void Engine::run_clicks() {
    // Swapped out first, so a click queued by one of these bindings waits for the next step
    // instead of growing the list being walked.
    auto clicks = std::exchange(clicks_, {});
    for (ui::Button* b : clicks) {
        if (!b->click_sound().empty()) play_effect(b->click_sound());
        for (const auto& binding : b->bindings()) {
            // Split at the first dot, only to name the call in a fault message: "Menu.Play" gives
            // "Menu" and "Play", while "Menu" alone gives an empty operation.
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

// The first stretch, up to the first wait, runs at once inside this call. Only a routine that
// neither failed nor finished is queued: a wait of 0.5 asked for at time 2.0 is due at 2.5, and a
// wait of 0 on the next frame.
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
        // Destroys the suspended routine now. The one running at the moment has been moved out of
        // its entry by run_routines, so it is only marked and not destroyed under its own feet.
        r.routine = Routine();
        ++stopped;
    }
    return stopped;
}

void Engine::run_routines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stopped || routines_[i].routine.done()) continue;
        // The frame test holds back routines queued during this very pass. The slack absorbs
        // rounding in summed time: ten steps of 0.1 add up to just under 1, yet a wait of 1 is
        // met.
        if (routines_[i].started_frame >= frames_ || routines_[i].resume_at > time_ + 1e-9)
            continue;
        // Resuming may start routines and grow the list: work on a local.
        Routine r = std::move(routines_[i].routine);
        Controller* owner = routines_[i].owner;
        // Owner and name are copied because the entry may move in memory when the list grows
        // during the resume.
        std::string name = routines_[i].name;
        bool ok = guard(owner->class_name(), name, [&] { r.resume(); });
        // A routine that failed, finished or was stopped during its step is not put back, and ends
        // with the local.
        if (ok && !r.done() && !routines_[i].stopped) {
            routines_[i].routine = std::move(r);
            // Counted from this frame's time, not from when it was due: due at 2.50 but resumed at
            // 2.51, a wait of 0.5 ends at 3.01.
            routines_[i].resume_at = time_ + routines_[i].routine.requested_wait();
            routines_[i].started_frame = frames_;
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.routine.done(); });
}

void Engine::run_gui() {
    Rect free = free_area();
    // The GUI works in its own units, so the free area and both pointer positions are divided by
    // the scale; gui_to_screen is the way back.
    gui_.set_screen({free.x / gui_scale_, free.y / gui_scale_, free.width / gui_scale_,
                     free.height / gui_scale_});
    gui_.begin_pass(nullptr, router_.gui_pressed(), router_.released(), to_gui(router_.press_at()),
                    to_gui(router_.release_at()));
    for (Controller* c : active_controllers()) {
        gui_.set_owner(c);
        guard(c->class_name(), "OnGUI", [c] { c->on_gui(); });
    }
    gui_.set_owner(nullptr);
    // Window contents run after all OnGUI calls, from a queue taken out of the GUI, each under its
    // own guard so that end_window is reached even when the content throws.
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
    if (building_ahead_) {
        // Made ahead: a fault drops what was made, and the load, building
        // again, reports it then.
        try {
            f();
            return true;
        } catch (...) {
            ahead_fault_ = true;
            return false;
        }
    }
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        // Reads as "Class.Operation: message". The fault goes no further, so callers that care
        // must look at the returned false.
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
    // Nothing is opened here; the address is only passed to the gate. Packages come through this
    // same path by way of their context.
    gate_->ask(url);
}

void Engine::quit() {
    quit_requested_ = true;
    host_.quit();
}

void Engine::play_sound(const std::string& clip, const GameObject* source, double seconds) {
    // A name waiting to be spoken followed the previous sound, so it is cancelled along with it.
    voice_.reset();
    host_.play_sound(clip);
    // The sound before this one has been cut: so has its beat.
    presentation_.stop_pulses();
    if (source != nullptr) presentation_.pulse(*source, seconds);
}

void Engine::say_after(const std::string& picture, double seconds) {
    // Done before the lookup, so a picture without a recording still cancels the name that was
    // waiting.
    voice_.reset();
    const std::string* clip = words_.voice(picture);
    if (clip == nullptr) return;
    voice_ = PendingVoice{*clip, time_ + seconds};
    if (seconds <= 0) {
        // Due at the current time, so it is spoken within this call and the host gets no advance
        // notice.
        run_voice();
        return;
    }
    host_.will_say(*clip);
}

void Engine::run_voice() {
    if (!voice_ || time_ + 1e-9 < voice_->at) return;
    const std::string clip = std::move(voice_->clip);
    // Cleared before playing, so that the name is spoken once.
    voice_.reset();
    host_.play_voice(clip);
}

const std::string& Engine::shown_text(const ui::Text& text) const {
    return pr::shown_text(words_, text);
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

GameObject& Engine::create_object(const std::string& name) {
    // Objects are held by pointer, so the returned reference stays valid when roots_ grows.
    roots_.push_back(std::make_unique<GameObject>(name));
    return *roots_.back();
}

Controller* Engine::add_controller(
    GameObject& object, const std::string& class_name,
    const std::function<std::unique_ptr<Controller>(const ControllerContext&)>& make) {
    std::unique_ptr<Controller> made;
    ControllerContext ctx{*this, object, class_name};
    // Both a throw and a null result leave the object without the controller. Only creation
    // happens here; Start waits for the next start_new_controllers pass that finds the object
    // active.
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
    // The pointers are used without a null check wherever this is called, so all four packages
    // must be set from construction on.
    return {ads_.get(), rating_.get(), notifications_.get(), gate_.get()};
}

ui::Button* Engine::button_at(Vec2 screen) const {
    return router_.button_at(screen);
}

std::vector<FocusTarget> Engine::focus_targets() const {
    return router_.focus_targets();
}

int Engine::focus_index() const {
    return router_.focus_index();
}

void Engine::draw(DrawList& out) const {
    const auto stack = overlays();
    draw_scene({info_, roots_, camera_, presentation_, gui_, words_, gui_scale_, width_, height_,
                router_.pressed_button(), router_.focus_ring(), scene_error_, stack},
               out);
}

}  // namespace pr
