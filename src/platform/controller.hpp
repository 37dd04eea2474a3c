#pragma once

#include <string>

namespace pr {

class Engine;
class GameObject;

// What a controller is created with: the engine it runs in and the object
// it sits on.
struct ControllerContext {
    Engine& engine;
    GameObject& object;
    std::string class_name;
};

// Base of every screen controller. The constructor is "when the controller
// is created"; start() runs once at scene start, update() every frame and
// on_gui() in every GUI pass, while the controller's object is active.
class Controller {
  public:
    explicit Controller(const ControllerContext& ctx)
        : engine_(&ctx.engine), object_(&ctx.object), class_name_(ctx.class_name) {}
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual void start() {}
    virtual void update() {}
    virtual void on_gui() {}
    // The app gained (true) or lost (false) the focus.
    virtual void on_application_focus(bool /*focused*/) {}

    Engine& engine() const { return *engine_; }
    GameObject& object() const { return *object_; }
    const std::string& class_name() const { return class_name_; }

    bool started = false;

  private:
    Engine* engine_;
    GameObject* object_;
    std::string class_name_;
};

}  // namespace pr
