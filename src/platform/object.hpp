#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sprite.hpp"
#include "platform/types.hpp"

namespace pr {

class GameObject;
class Controller;
namespace ui {
class Button;
class Text;
}  // namespace ui

struct SpriteRenderer {
    Sprite sprite;
    Color tint{255, 255, 255, 255};
};

// A filled, optionally rounded box drawn behind the object's sprite.
struct Fill {
    Color color{255, 255, 255, 255};
    float radius = 0;
};

// A 2D box collider covering the object's rectangle.
struct Collider2D {
    GameObject* owner = nullptr;
    bool enabled = true;
};

struct AudioSource {
    std::string clip;
    float seconds = 1;  // the clip's length, for what is drawn while it plays
    // A picture whose name is spoken once the clip is over.
    std::string picture;
};

// A node of a scene's object tree. Places are the centre of the object in
// world units, relative to the parent's centre; sizes are in world units.
class GameObject {
  public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }

    bool active_self() const { return active_; }
    void set_active(bool active) { active_ = active; }
    bool active_in_hierarchy() const;

    GameObject* parent() const { return parent_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    // Child by position; an index outside the children is a failure.
    GameObject& child(int index) const {
        if (index < 0 || index >= child_count()) [[unlikely]]
            no_child(index);
        return *children_[static_cast<std::size_t>(index)];
    }
    GameObject* find_child(const std::string& name) const;
    GameObject& add_child(std::unique_ptr<GameObject> child);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    Vec2 position;
    Vec2 size;
    // Where the object stands in each layout of its scene (index 0: the
    // scene's own world; platform/layout.hpp), when that differs between
    // them; empty when it stands alike in all.
    struct Place {
        Vec2 position;
        Vec2 size;
    };
    std::vector<Place> places;
    Vec2 world_position() const;
    Rect world_rect() const;

    // Components. The reference accessors fail when the object lacks the
    // component; the find_ forms return null instead.
    SpriteRenderer& sprite_renderer() {
        if (!sprite_) [[unlikely]]
            no_component("sprite renderer");
        return *sprite_;
    }
    Collider2D& collider() {
        if (!collider_) [[unlikely]]
            no_component("2D collider");
        return *collider_;
    }
    AudioSource& audio() {
        if (!audio_) [[unlikely]]
            no_component("audio source");
        return *audio_;
    }
    ui::Button& button();
    ui::Text& text();
    SpriteRenderer* find_sprite_renderer() { return sprite_.get(); }
    Collider2D* find_collider() { return collider_.get(); }
    AudioSource* find_audio() { return audio_.get(); }
    ui::Button* find_button() { return button_.get(); }
    ui::Text* find_text() { return text_.get(); }
    Fill* find_fill() { return fill_.get(); }
    // The first text on this object or among its descendants, depth first.
    ui::Text* find_text_in_children();

    SpriteRenderer& add_sprite_renderer();
    Collider2D& add_collider();
    AudioSource& add_audio();
    ui::Button& add_button();
    ui::Text& add_text();
    Fill& add_fill();

    Controller& add_controller(std::unique_ptr<Controller> controller);
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

    bool survives_scene_load = false;

    std::string path() const;

  private:
    [[noreturn]] void no_child(int index) const;
    [[noreturn]] void no_component(const char* what) const;

    std::string name_;
    // What every frame's walks of the tree read, side by side (the destructor
    // still ends the controllers first).
    bool active_ = true;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::unique_ptr<SpriteRenderer> sprite_;
    std::unique_ptr<Collider2D> collider_;
    std::unique_ptr<AudioSource> audio_;
    std::unique_ptr<ui::Button> button_;
    std::unique_ptr<ui::Text> text_;
    std::unique_ptr<Fill> fill_;
};

}  // namespace pr
