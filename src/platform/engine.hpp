#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/controller.hpp"
#include "platform/draw_list.hpp"
#include "platform/gui/gui.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/input_router.hpp"
#include "platform/layout.hpp"
#include "platform/object.hpp"
#include "platform/packages/packages.hpp"
#include "platform/presentation.hpp"
#include "platform/random.hpp"
#include "platform/routine.hpp"
#include "platform/scene_info.hpp"
#include "platform/scene_loader.hpp"
#include "platform/scene_preview.hpp"
#include "platform/text/words.hpp"

namespace pr {

class Engine {
  public:
    // The packages (adverts, rating popup, notifications, gate) are made by
    // make_packages, on a context of what they may use of this engine.
    Engine(Host& host, SceneLoader& loader, std::uint64_t seed = 1,
           const PackageMaker& make_packages = house_packages());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the frame, as one call ---
    void step(const FrameInput& input);
    void draw(DrawList& out) const;

    // --- services for controllers ---
    // Deferred: the new scene starts on a later frame.
    void load_scene(int number);
    int current_scene() const { return scene_; }
    // The scene this one will load next (the splash's menu): a front end
    // may get its images ready meanwhile. Forgotten when a scene loads.
    void expect_scene(int number);
    // What the expected scene draws first, for the screen of the last
    // frame; false, and `out` empty, when nothing is known. The first call
    // gives what its file says before any object is built (its backdrop
    // over the whole screen); later ones build it aside, once, and give
    // its objects as the file sets them out, unstarted (what its
    // controllers' start changes is not known ahead), under what the
    // packages draw ahead (Overlay::draw_ahead).
    bool draw_expected(DrawList& out);
    // Gets the expected scene ready ahead, one slice of work a call, for a
    // front end to call between frames while the screen before it stands
    // (the splash): its file read and parsed; then its objects built and
    // its controllers created, held aside. Loading that scene then only
    // swaps them in, provided the screen is as it was when they were made
    // and making them said nothing (a fault is left to the load, which
    // reports it in its own frame); otherwise it builds as ever. Nothing
    // observable comes earlier or differs. False once there is nothing
    // more to do.
    bool prepare_expected();
    // The screen as the immediate-mode GUI counts it: device pixels divided
    // by the GUI scale, truncated. The dialogs' rectangles are made from it.
    int screen_width() const { return gui_width_; }
    int screen_height() const { return gui_height_; }
    // Device pixels per GUI pixel.
    float gui_scale() const { return gui_scale_; }
    // The part of the screen inside the safe-area insets, in device pixels:
    // every target stands in it.
    Rect safe_area() const;
    // The safe area less the strip a package keeps at its bottom (the
    // banner): where the world and the dialogs stand.
    Rect free_area() const;
    // The layout the scene is set out in (platform/layout.hpp; 0: its own
    // world), and its name ("" for that one).
    int layout() const { return layout_; }
    std::string layout_name() const;
    // A GUI rectangle as it is drawn, in device pixels.
    Rect gui_to_screen(const Rect& r) const;
    void set_sleep_timeout_never();
    bool sleep_timeout_never() const { return sleep_never_; }
    float delta_time() const { return static_cast<float>(dt_); }
    double time() const { return time_; }
    int random_range(int min, int max) { return random_.range(min, max); }
    Random& random() { return random_; }
    void log(const std::string& text);
    RuntimePlatform platform() const { return host_.platform(); }
    // Opens an http or https address, only once a grown-up has passed the
    // gate.
    void open_url(const std::string& url);
    void quit();
    // A sound of the scene; `source`, if any, beats while it plays.
    void play_sound(const std::string& clip, const GameObject* source = nullptr,
                    double seconds = 0);
    // A short sound that answers a move, on a channel of its own.
    void play_effect(const std::string& clip);
    // The picture's name spoken in the chosen language, `seconds` from now
    // (once the sound it follows is over); a later play_sound or say_after
    // cancels it if it has not been spoken yet. Nothing where the language
    // has no recording of it.
    void say_after(const std::string& picture, double seconds);
    void say(const std::string& picture) { say_after(picture, 0); }
    // The words of the chosen language; switching applies from the next
    // frame drawn.
    Words& words() { return words_; }
    const Words& words() const { return words_; }
    // What a text shows: its picture's name in the chosen language, or its
    // own text.
    const std::string& shown_text(const ui::Text& text) const;
    Presentation& presentation() { return presentation_; }
    const Presentation& presentation() const { return presentation_; }
    const Camera& main_camera() const { return camera_; }
    const Input& input() const { return router_.input(); }
    // The collider at a world point: the topmost enabled one on an active
    // object, or null.
    Collider2D* overlap_point(Vec2 world) const;
    void start_routine(Controller& owner, Routine routine, const char* name);
    // Ends every waiting routine of owner without running its remaining
    // steps; returns how many were stopped. Safe to call from inside a
    // routine of the same owner: that one ends when its current step returns.
    int stop_routines(Controller& owner);
    gui::Gui& gui() { return gui_; }
    const gui::Gui& gui() const { return gui_; }
    Advertising& ads() { return *ads_; }
    RatingPrompt& rating() { return *rating_; }
    Notifications& notifications() { return *notifications_; }
    void set_packages(std::unique_ptr<Advertising> ads, std::unique_ptr<RatingPrompt> rating,
                      std::unique_ptr<Notifications> notifications);
    Host& host() { return host_; }
    GrownUpGate& gate() { return *gate_; }

    // A new root object of the current scene.
    GameObject& create_object(const std::string& name);
    void dont_destroy_on_load(GameObject& object) { object.survives_scene_load = true; }
    // Attaches a controller; its creation step runs now, under fault
    // containment. Returns null when the creation step failed.
    Controller* add_controller(
        GameObject& object, const std::string& class_name,
        const std::function<std::unique_ptr<Controller>(const ControllerContext&)>& make);
    template <class T>
    T* add_controller(GameObject& object, const std::string& class_name) {
        return static_cast<T*>(add_controller(
            object, class_name, [](const ControllerContext& c) { return std::make_unique<T>(c); }));
    }

    // Calls f, containing any fault: the engine prints the class, the
    // operation and the message, and goes on. Returns false on a fault.
    bool guard(const std::string& class_name, const std::string& operation,
               const std::function<void()>& f);

    // --- for the driver and the tests ---
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // The object at an object path (platform/object_path.hpp), or null.
    GameObject* find(const std::string& path) const;
    void queue_click(ui::Button& button);
    // Visits every object in scene order (depth first).
    void for_each_object(const std::function<void(GameObject&)>& f) const;
    const SceneInfo& scene_info() const { return info_; }
    const std::optional<std::string>& scene_error() const { return scene_error_; }
    bool quit_requested() const { return quit_requested_; }
    std::uint64_t frame_count() const { return frames_; }
    // The retained-UI button under a screen point, if interactable and active.
    ui::Button* button_at(Vec2 screen) const;
    // What the overlays that are up take taps on, in device pixels.
    std::vector<Overlay::Target> overlay_targets() const;

    // What Tab walks through (see FocusTarget), and where the ring is.
    std::vector<FocusTarget> focus_targets() const;
    int focus_index() const;

  private:
    friend class InputRouter;
    friend class ScenePreview;
    struct RunningRoutine {
        Routine routine;
        Controller* owner;
        std::string name;
        double resume_at;
        std::uint64_t started_frame;
        bool stopped = false;
    };

    void apply_scene_load();
    void fit_camera();
    void end_scene();
    void start_new_controllers();
    void run_clicks();
    void run_updates();
    void run_routines();
    void run_gui();
    Vec2 to_gui(Vec2 screen) const;
    // The started controllers of the active objects, in scene order. The
    // list is lent from spare_lists_ and handed back when it goes, so that
    // a frame asks for its lists without allocating; a controller called
    // while one is out may ask for another.
    class ControllerList {
      public:
        ControllerList(const Engine& engine, std::vector<Controller*> list)
            : engine_(engine), list_(std::move(list)) {}
        ControllerList(const ControllerList&) = delete;
        ControllerList& operator=(const ControllerList&) = delete;
        ~ControllerList();
        auto begin() const { return list_.begin(); }
        auto end() const { return list_.end(); }

      private:
        const Engine& engine_;
        std::vector<Controller*> list_;
    };
    ControllerList active_controllers() const;
    // How many the last call found, so that the next list is allocated once.
    mutable std::size_t active_seen_ = 0;
    // Lists handed back, at most as many as their capacity (kept at a few).
    mutable std::vector<std::vector<Controller*>> spare_lists_;
    // Bottom to top, as they are drawn.
    std::array<Overlay*, 4> overlays() const;

    Host& host_;
    SceneLoader& loader_;
    // What the packages see of this engine.
    class Context;
    std::unique_ptr<Context> context_;
    Random random_;
    gui::Gui gui_;
    std::unique_ptr<Advertising> ads_;
    std::unique_ptr<RatingPrompt> rating_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<GrownUpGate> gate_;
    Camera camera_;
    InputRouter router_;
    Presentation presentation_;
    Words words_;
    struct PendingVoice {
        std::string clip;
        double at = 0;
    };
    std::optional<PendingVoice> voice_;
    void run_voice();
    SceneInfo info_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<RunningRoutine> routines_;
    std::vector<ui::Button*> clicks_;
    std::optional<int> pending_scene_;
    ScenePreview preview_;
    // The scene prepare_expected made ahead.
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;
    bool building_ahead_ = false;  // faults are held, not printed
    bool ahead_fault_ = false;
    std::optional<std::vector<std::unique_ptr<GameObject>>> take_ahead(int number);
    std::optional<std::string> scene_error_;
    int scene_ = -1;
    int width_ = 1080;
    int height_ = 1920;
    Insets insets_;
    // The layout the objects stand in; -1 after a load, until set.
    int layout_ = -1;
    // The area the camera was fitted to in that layout.
    Rect fitted_area_;
    float gui_scale_ = 1;
    int gui_width_ = 1080;
    int gui_height_ = 1920;
    double dt_ = 0;
    double time_ = 0;
    std::uint64_t frames_ = 0;
    bool sleep_never_ = false;
    bool quit_requested_ = false;
};

}  // namespace pr
