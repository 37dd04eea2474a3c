#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/controller.hpp"
#include "platform/object.hpp"
#include "platform/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr::scene {

enum class FieldKind { integer, number, boolean, string, sprite, sprites, object, button, text };
const char* kind_name(FieldKind kind);

using FieldValue = std::variant<int, float, bool, std::string, Sprite, std::vector<Sprite>,
                                GameObject*, ui::Button*, ui::Text*>;

// What a class needs of one of its fields for its screen to work. The scene
// check (--check-scenes) refuses a scene that leaves such a field unset or
// null, or gives it fewer children (an object) or entries (a sprite array)
// than at_least; loading a scene for play does not, so that a fault in the
// data still ends only the operation that meets it.
struct Need {
    bool set = false;
    int at_least = 0;
};
inline constexpr Need kNeeded{true, 0};
constexpr Need at_least(int n) {
    return {true, n};
}

struct FieldInfo {
    FieldKind kind;
    std::function<void(Controller&, const FieldValue&)> set;
    Need need;
};

// What the scene files may say about one controller class.
struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Controller>(const ControllerContext&)> make;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, std::function<void(Controller&)>> actions;
};

class Registry {
  public:
    void add(ClassInfo info) {
        std::string name = info.name;
        classes_[name] = std::move(info);
    }
    const ClassInfo* find(const std::string& name) const {
        auto it = classes_.find(name);
        return it == classes_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::string, ClassInfo> classes_;
};

template <class V>
constexpr FieldKind field_kind() {
    if constexpr (std::is_same_v<V, int>)
        return FieldKind::integer;
    else if constexpr (std::is_same_v<V, float>)
        return FieldKind::number;
    else if constexpr (std::is_same_v<V, bool>)
        return FieldKind::boolean;
    else if constexpr (std::is_same_v<V, std::string>)
        return FieldKind::string;
    else if constexpr (std::is_same_v<V, Sprite>)
        return FieldKind::sprite;
    else if constexpr (std::is_same_v<V, std::vector<Sprite>>)
        return FieldKind::sprites;
    else if constexpr (std::is_same_v<V, GameObject*>)
        return FieldKind::object;
    else if constexpr (std::is_same_v<V, ui::Button*>)
        return FieldKind::button;
    else {
        static_assert(std::is_same_v<V, ui::Text*>, "no scene field kind for this type");
        return FieldKind::text;
    }
}

// One registration table per class:
//   Registry r; r.add(ClassBuilder<memo>("memo").field("memos", &memo::memos)
//                      .action("onstartclick", &memo::onstartclick).build());
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(std::string name) {
        info_.name = std::move(name);
        info_.make = [](const ControllerContext& c) { return std::make_unique<T>(c); };
    }
    template <class V>
    ClassBuilder& field(const std::string& name, V T::*member, Need need = {}) {
        info_.fields[name] = {field_kind<V>(),
                              [member](Controller& c, const FieldValue& v) {
                                  static_cast<T&>(c).*member = std::get<V>(v);
                              },
                              need};
        return *this;
    }
    ClassBuilder& action(const std::string& name, void (T::*fn)()) {
        info_.actions[name] = [fn](Controller& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    ClassInfo build() { return std::move(info_); }

  private:
    ClassInfo info_;
};

}  // namespace pr::scene
