#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pr {
class GameObject;
}

namespace pr::ui {

class Text;

// A retained-mode button: a click (press and release over the same button)
// calls its bound operations between frames, while it is interactable.
class Button {
  public:
    Button() = default;
    explicit Button(GameObject& owner) : owner_(&owner) {}

    // The object the button sits on (null for a free-standing button); its
    // caption is the first text on that object or among its children.
    GameObject* object() const { return owner_; }
    // That caption, or null when there is none.
    Text* caption() const;

    struct Binding {
        std::string target;  // "CLASS.ACTION", as the driver names it
        std::function<void()> call;
    };

    // A short sound that answers a click on the effect channel, before the
    // bound operations run (empty: none). Presentation only.
    const std::string& click_sound() const { return click_sound_; }
    void set_click_sound(std::string clip) { click_sound_ = std::move(clip); }

    bool interactable() const { return interactable_; }
    void set_interactable(bool on) { interactable_ = on; }

    void bind(std::string target, std::function<void()> call) {
        bindings_.push_back({std::move(target), std::move(call)});
    }
    const std::vector<Binding>& bindings() const { return bindings_; }
    bool bound_to(const std::string& target) const {
        for (const auto& b : bindings_) {
            if (b.target == target) return true;
        }
        return false;
    }

  private:
    GameObject* owner_ = nullptr;
    bool interactable_ = true;
    std::string click_sound_;
    std::vector<Binding> bindings_;
};

}  // namespace pr::ui
