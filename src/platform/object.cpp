/*
 * Implements the scene tree: each object owns its children, controllers and at most one component
 * of each kind, and points back to its parent without owning it. Positions, activity and paths are
 * worked out by walking the parent links at each call, so nothing needs updating when an ancestor
 * changes.
 */
#include "platform/object.hpp"

#include <stdexcept>

#include "platform/controller.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {

namespace {

[[noreturn]] void missing(const GameObject& o, const char* what) {
    throw std::runtime_error("object '" + o.path() + "' has no " + what);
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Controllers go first: they may still refer to the components.
GameObject::~GameObject() {
    controllers_.clear();
    // Children end here, while this object's own components and name still exist; the members
    // would otherwise be destroyed in reverse order of declaration.
    children_.clear();
}

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void GameObject::no_child(int index) const {
    throw std::out_of_range("object '" + path() + "' has no child " + std::to_string(index));
}

GameObject* GameObject::find_child(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

GameObject& GameObject::add_child(std::unique_ptr<GameObject> child) {
    // The back link must be set for the upward walks to work; the returned reference stays valid
    // when the vector grows, since the child itself does not move.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

// Adds up offsets only; sizes of ancestors do not scale them.
Vec2 GameObject::world_position() const {
    Vec2 p = position;
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
        p.x += o->position.x;
        p.y += o->position.y;
    }
    return p;
}

Rect GameObject::world_rect() const {
    Vec2 c = world_position();
    // Turns centre into corner: centre (10, 5) with size 4 by 2 gives {8, 4, 4, 2}.
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

void GameObject::no_component(const char* what) const {
    missing(*this, what);
}
ui::Button& GameObject::button() {
    if (!button_) missing(*this, "button");
    return *button_;
}
ui::Text& GameObject::text() {
    if (!text_) missing(*this, "text");
    return *text_;
}

// The object's own text wins over its children's, and inactive objects are searched too.
ui::Text* GameObject::find_text_in_children() {
    if (text_) return text_.get();
    for (auto& c : children_) {
        if (auto* t = c->find_text_in_children()) return t;
    }
    return nullptr;
}

SpriteRenderer& GameObject::add_sprite_renderer() {
    // A repeated call returns the existing component with its settings kept, as in the other add_
    // methods for components.
    if (!sprite_) sprite_ = std::make_unique<SpriteRenderer>();
    return *sprite_;
}
Collider2D& GameObject::add_collider() {
    if (!collider_) {
        collider_ = std::make_unique<Collider2D>();
        collider_->owner = this;
    }
    return *collider_;
}
AudioSource& GameObject::add_audio() {
    if (!audio_) audio_ = std::make_unique<AudioSource>();
    return *audio_;
}
ui::Button& GameObject::add_button() {
    if (!button_) button_ = std::make_unique<ui::Button>(*this);
    return *button_;
}
ui::Text& GameObject::add_text() {
    if (!text_) text_ = std::make_unique<ui::Text>(*this);
    return *text_;
}
Fill& GameObject::add_fill() {
    if (!fill_) fill_ = std::make_unique<Fill>();
    return *fill_;
}

Controller& GameObject::add_controller(std::unique_ptr<Controller> controller) {
    controllers_.push_back(std::move(controller));
    return *controllers_.back();
}

std::string GameObject::path() const {
    std::string p = name_;
    // Names are put in front while climbing, so the root ends up first, as in "Root/Menu/Play".
    for (const GameObject* o = parent_; o != nullptr; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

}  // namespace pr
