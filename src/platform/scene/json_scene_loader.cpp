/*
 * Turns a scene document into an object tree, controllers and button bindings, and keeps recently
 * parsed documents for the next build. Builder reads the objects first and only queues controllers
 * and bindings, because their paths may point at objects further on; it then reads the field
 * values, makes the controllers and binds the buttons last. JsonSceneLoader finds or parses the
 * document, runs a Builder over it and turns faults into SceneError. With checking on, the same
 * path also tests needed fields, wording and asset contents, which check_scenes uses to go through
 * every scene.
 */
#include "platform/scene/json_scene_loader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <variant>

#include "platform/json_reader.hpp"
#include "platform/object_path.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr::scene {

const char* kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::integer:
            return "an integer";
        case FieldKind::number:
            return "a number";
        case FieldKind::boolean:
            return "true or false";
        case FieldKind::string:
            return "a string";
        case FieldKind::sprite:
            return "a sprite name";
        case FieldKind::sprites:
            return "an array of sprite names";
        case FieldKind::object:
            return "an object path";
        case FieldKind::button:
            return "the path of an object with a button";
        case FieldKind::text:
            return "the path of an object with a text";
    }
    return "a value";
}

namespace {

using json::Fields;
using json::Value;

constexpr int kVersion = 1;
// A root object is at depth 1, so 64 levels are accepted and the 65th is refused.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxLayouts = 4;

float number(const Value& v) {
    return static_cast<float>(v.number());
}

Vec2 pair(const Value& v) {
    const nlohmann::json& xy = v.raw();
    if (!xy.is_array() || xy.size() != 2) v.fail("expected [x, y]");
    return {number(v.inner(xy[0])), number(v.inner(xy[1]))};
}

// "#ff8000" gives 255, 128, 0 with alpha 255; "#ff800080" gives the same colour with alpha 128.
Color color(const Value& v) {
    const std::string& s = v.string();
    auto hex = [&](std::size_t at) {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            v.fail("bad colour '" + s + "', expected #rrggbb or #rrggbbaa");
        };
        return static_cast<std::uint8_t>(digit(s[at]) * 16 + digit(s[at + 1]));
    };
    // The length is tested before the digits are read, since hex(at) reads the characters at and
    // at + 1 without a bounds check of its own.
    if (s.size() != 7 && s.size() != 9) v.fail("bad colour '" + s + "', expected #rrggbb");
    if (s[0] != '#') v.fail("bad colour '" + s + "', expected #rrggbb");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t{255}};
}

// One scene file being built; every error names the file and the place.
class Builder {
  public:
    // known: the places a build of the same document read before, or null.
    Builder(Engine& engine, const std::filesystem::path& root, FileChecks& checks,
            const Registry& registry, bool checking, AssetDecoder* decoder,
            const KnownPlaces* known = nullptr)
        : engine_(engine),
          root_(root),
          checks_(checks),
          registry_(registry),
          checking_(checking),
          decoder_(decoder),
          known_places_(known) {}

    // Serves one document: the queues, grids and layout names gather in the members and are not
    // reset. Queued entries hold plain pointers into the objects under roots, so those must stay
    // alive until the bindings are made.
    void build(const Value& doc, std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info);
    // Only what the scene looks like beyond its objects.
    void read_info(const Value& doc, SceneInfo& info);
    // The places this build read (none when they were known).
    KnownPlaces take_places() { return std::move(places_read_); }

  private:
    // The fields that build() and read_info() share. They are held unread, so that build() can
    // refuse unknown keys before it looks at any value.
    struct Head {
        std::optional<Value> version, world, background, backdrop, layouts;
    };
    static Head head_fields(Fields& f);
    void read_head(const Head& h, SceneInfo& info) const;
    // A controller read from the file but not yet made. The entry is kept so that a later error
    // can still say where in the document it stands.
    struct PendingController {
        GameObject* object;
        const ClassInfo* cls;
        std::optional<Value> fields;
        Value entry;
    };
    struct PendingBinding {
        GameObject* object;
        Value entry;
    };
    // Reads one component of an object from the value under its key.
    using ComponentReader = void (Builder::*)(const Value&, GameObject&);
    // Links a key of an object to the method that reads its value; object() walks the table.
    struct Component {
        const char* key;
        ComponentReader read;
    };
    static const Component kComponents[];

    Sprite sprite(const Value& v) const;
    void need_file(const std::string& rel, const Value& at, const char* what) const;
    std::unique_ptr<GameObject> object(const Value& v, int depth = 1);
    void read_sprite(const Value& v, GameObject& o);
    void read_tint(const Value& v, GameObject& o);
    void read_fill(const Value& v, GameObject& o);
    void read_collider(const Value& v, GameObject& o);
    void read_button(const Value& v, GameObject& o);
    void read_text(const Value& v, GameObject& o);
    void read_audio(const Value& v, GameObject& o);
    void read_controllers(const Value& v, GameObject& o);
    void read_places(const Value& v, GameObject& o) const;
    GameObject* resolve(const Value& v) const;
    FieldValue value(const FieldInfo& f, const Value& v) const;
    void bind(const PendingBinding& b);
    void check_needs(const PendingController& pc,
                     const std::vector<std::pair<const FieldInfo*, FieldValue>>& values) const;
    void check_assets() const;

    Engine& engine_;
    // Held by reference, as are the engine, the file checks and the registry: all of them must
    // outlive the builder.
    const std::filesystem::path& root_;
    FileChecks& checks_;
    const Registry& registry_;
    bool checking_;
    AssetDecoder* decoder_;
    // The names of the scene's other layouts, in order (SceneInfo::layouts).
    std::vector<std::string> layout_names_;
    // The kind word is more than error text: check_assets compares it with "image" to choose
    // between the picture and the sound tests.
    struct AssetUse {
        const char* what;
        Value at;
    };
    // While checking, every picture and sound the scene names, with the
    // first place naming it.
    mutable std::map<std::string, AssetUse> assets_;
    // Columns and rows of each picture that is cut into cells, by its path. Filled before the
    // objects are read, because sprite() looks names up in it.
    std::map<std::string, std::pair<int, int>> grids_;
    std::vector<PendingController> controllers_;
    std::vector<PendingBinding> bindings_;
    std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
    // The controllers the engine did make, in file order, each with its class. bind() takes the
    // first that fits.
    std::vector<std::pair<Controller*, const ClassInfo*>> made_;
    const KnownPlaces* known_places_;
    // Index of the next known place to hand out. It relies on the objects being visited in the
    // same order as in the build that recorded them.
    std::size_t next_place_ = 0;
    KnownPlaces places_read_;
};

// object() keeps the values it finds in an array with the same indexes as this table, and runs the
// readers in this order. A new component needs a line here and a reader.
const Builder::Component Builder::kComponents[] = {
    {"sprite", &Builder::read_sprite}, {"tint", &Builder::read_tint},
    {"fill", &Builder::read_fill},     {"collider", &Builder::read_collider},
    {"button", &Builder::read_button}, {"text", &Builder::read_text},
    {"audio", &Builder::read_audio},   {"controllers", &Builder::read_controllers},
};

// Paths are relative to the asset root: empty ones, those starting with a slash and those
// containing two dots in a row are refused before the file system is asked.
void Builder::need_file(const std::string& rel, const Value& at, const char* what) const {
    if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') {
        at.fail(std::string("bad ") + what + " path '" + rel + "'");
    }
    // The failing cases need no break, because fail() throws; only a regular file goes on.
    switch (checks_.kind(rel)) {
        case FileKind::missing:
            at.fail(std::string(what) + " '" + rel + "' not found");
        case FileKind::folder:
            at.fail(std::string(what) + " '" + rel + "' is a folder");
        case FileKind::other:
            at.fail(std::string(what) + " '" + rel + "' is not a regular file");
        case FileKind::regular:
            break;
    }
    // try_emplace keeps the first place that names a file, so a picture used by many objects is
    // read and decoded once in check_assets.
    if (checking_) assets_.try_emplace(rel, AssetUse{what, at});
}

// Reads each file noted by need_file and stops at the first with a problem. The tests form a
// chain: each runs only while problem is empty, so the earliest finding is the one reported.
void Builder::check_assets() const {
    for (const auto& [rel, use] : assets_) {
        std::string problem;
        std::string bytes;
        try {
            bytes = read_regular_file(root_ / rel, kMaxAssetFileBytes);
        } catch (const FileError& e) {
            problem = e.problem();
        }
        const bool picture = std::string_view(use.what) == "image";
        if (problem.empty() && picture) problem = picture_header_problem(bytes);
        // Without a decoder, pictures have had their header looked at and sounds have only been
        // read.
        if (problem.empty() && decoder_ != nullptr) {
            problem = picture ? decoder_->picture_problem(bytes) : decoder_->sound_problem(bytes);
            if (!problem.empty()) problem = "does not decode: " + problem;
        }
        if (!problem.empty()) {
            use.at.fail(std::string(use.what) + " '" + rel + "' " + problem);
        }
    }
}

// Only references and single sprites can be unset. Numbers, flags, strings and sprite arrays count
// as given whatever they hold; an empty array is left to the count in check_needs.
bool unset(const FieldValue& v) {
    if (auto* o = std::get_if<GameObject*>(&v)) return *o == nullptr;
    if (auto* b = std::get_if<ui::Button*>(&v)) return *b == nullptr;
    if (auto* t = std::get_if<ui::Text*>(&v)) return *t == nullptr;
    if (auto* s = std::get_if<Sprite>(&v)) return s->image.empty();
    return false;
}

// Children of an object, entries of a sprite array; -1 for other kinds.
int count_of(const FieldValue& v) {
    if (auto* o = std::get_if<GameObject*>(&v)) return *o ? (*o)->child_count() : 0;
    if (auto* s = std::get_if<std::vector<Sprite>>(&v)) return static_cast<int>(s->size());
    return -1;
}

// Compares the values read for one controller with what its class declares as needed. It runs
// before the controllers are made, so a failing scene stops before any of their code.
void Builder::check_needs(
    const PendingController& pc,
    const std::vector<std::pair<const FieldInfo*, FieldValue>>& values) const {
    for (const auto& [name, info] : pc.cls->fields) {
        if (!info.need.set) continue;
        const FieldValue* given = nullptr;
        for (const auto& [f, v] : values) {
            // Matching by address works because both pointers lead to the same entry in the
            // class's field map.
            if (f == &info) given = &v;
        }
        // Places are worked out only for an error: each is a walk of the document.
        const std::string& field = name;  // the browser build cannot capture a binding
        auto place = [&] { return pc.entry.place() + "/fields/" + field; };
        if (given == nullptr || unset(*given)) {
            // A field that was left out has no place of its own, so the controller's entry is
            // named; one given as null or empty is named itself.
            throw json::Error(given == nullptr ? pc.entry.place() : place(),
                              "the class " + pc.cls->name + " needs the field '" + name + "' set");
        }
        const int count = count_of(*given);
        // A count of -1 means the kind has nothing to count and passes. With at_least 4, an object
        // with three children is refused and one with four is accepted.
        if (count >= 0 && count < info.need.at_least) {
            const bool object = std::holds_alternative<GameObject*>(*given);
            throw json::Error(place(), "the field '" + name + "' has " + std::to_string(count) +
                                           (object ? " children" : " entries") + "; the class " +
                                           pc.cls->name + " needs at least " +
                                           std::to_string(info.need.at_least));
        }
    }
}

// Null and the empty string both give an empty sprite, with no file looked for. With a 4 by 3 grid
// declared, "images/a.png#5" becomes that image with cols 4, rows 3 and cell 5; cells run from 0
// to 11.
Sprite Builder::sprite(const Value& v) const {
    if (v.is_null()) return {};
    const std::string& name = v.string();
    if (name.empty()) return {};
    Sprite s;
    auto hash = name.rfind('#');
    if (hash == std::string::npos) {
        s.image = name;
    } else {
        s.image = name.substr(0, hash);
        std::string cell = name.substr(hash + 1);
        auto grid = grids_.find(s.image);
        // The grid is found by the image path exactly as written, so the scene's grids must spell
        // it the same way.
        if (grid == grids_.end()) {
            v.fail("sprite '" + name + "' names a cell of '" + s.image +
                   "', which the scene's grids do not cut");
        }
        s.cols = grid->second.first;
        s.rows = grid->second.second;
        std::size_t used = 0;
        int k = -1;
        try {
            k = std::stoi(cell, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // used shows how far stoi read, so "5x" is refused for its tail. The test for an empty
        // cell is needed as well: after a failed stoi, used is 0, which equals the length of an
        // empty string.
        if (used != cell.size() || cell.empty() || k < 0 || k >= s.cols * s.rows) {
            v.fail("sprite '" + name + "' names no cell of a " + std::to_string(s.cols) + "x" +
                   std::to_string(s.rows) + " grid");
        }
        s.cell = k;
    }
    need_file(s.image, v, "image");
    return s;
}

// Builds one object and, through recursion, its children. Controllers and button bindings met on
// the way are queued, not made.
std::unique_ptr<GameObject> Builder::object(const Value& v, int depth) {
    // Building, drawing and ending an object tree all recurse: a file nested a
    // few thousand levels deep would overflow the stack instead of failing.
    if (depth > kMaxDepth) {
        v.fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    Fields f(v);
    std::optional<Value> parts[std::size(kComponents)];
    // All known keys are asked for before finish(), so a misspelt key is reported ahead of any
    // fault in the values.
    for (std::size_t i = 0; i < std::size(kComponents); ++i) parts[i] = f.get(kComponents[i].key);
    std::optional<Value> children = f.get("children");
    std::optional<Value> name = f.get("name");
    std::optional<Value> active = f.get("active");
    std::optional<Value> position = f.get("position");
    std::optional<Value> size = f.get("size");
    std::optional<Value> layouts = f.get("layouts");
    f.finish();
    if (!name) v.fail("object without a name");
    auto o = std::make_unique<GameObject>(name->string());
    if (active) o->set_active(active->boolean());
    if (position) o->position = pair(*position);
    if (size) o->size = pair(*size);
    // Comes after position and size are set, since read_places fills each layout with them first.
    if (layouts) {
        // A repeat build of the same document copies the places recorded by the first one instead
        // of reading them again.
        if (known_places_ != nullptr && next_place_ < known_places_->size()) {
            o->places = (*known_places_)[next_place_++];
        } else {
            read_places(*layouts, *o);
            if (known_places_ == nullptr) places_read_.push_back(o->places);
        }
    }
    const std::optional<Value>* part = parts;
    for (const Component& c : kComponents) {
        if (*part) (this->*c.read)(**part, *o);
        ++part;
    }
    // Children come after the object's own components, so a parent's controllers are queued, and
    // later made, before those of its children.
    if (children) {
        for (const Value& child : children->items("an array of objects")) {
            o->add_child(object(child, depth + 1));
        }
    }
    return o;
}

// {"landscape": {"position": [x, y], "size": [w, h]}}: where the object
// stands in the scene's other layouts; what is not given stays as in the
// scene's own world.
void Builder::read_places(const Value& v, GameObject& o) const {
    // Index 0 is the scene's own world; layout number i in layout_names_ is at i + 1. With the
    // single layout "landscape" there are two places, and landscape is index 1.
    o.places.assign(layout_names_.size() + 1, {o.position, o.size});
    const char* expected = "an object of layout: {position, size}";
    if (!v.raw().is_object()) v.members(expected);  // refuses it
    // Read as a Fields would read each place (an unknown key refused before
    // any value), without one per place: a scene has a place for most of its
    // objects in each layout.
    for (const auto& [layout, node] : v.raw().items()) {
        const Value place = v.inner(node);
        auto named = std::find(layout_names_.begin(), layout_names_.end(), layout);
        if (named == layout_names_.end()) place.fail("the scene has no layout '" + layout + "'");
        GameObject::Place& p =
            o.places[static_cast<std::size_t>(named - layout_names_.begin()) + 1];
        if (!node.is_object()) {
            place.fail(std::string("expected an object, found ") + node.type_name());
        }
        // Pointers are noted first and read after the loop, so that the order of the keys does not
        // decide which fault is reported.
        const nlohmann::json* position = nullptr;
        const nlohmann::json* size = nullptr;
        for (const auto& [key, value] : node.items()) {
            if (key == "position") {
                position = &value;
            } else if (key == "size") {
                size = &value;
            } else {
                place.inner(value).fail("unknown field '" + key + "'");
            }
        }
        if (position) p.position = pair(place.inner(*position));
        if (size) p.size = pair(place.inner(*size));
    }
}

void Builder::read_sprite(const Value& v, GameObject& o) {
    o.add_sprite_renderer().sprite = sprite(v);
}

void Builder::read_tint(const Value& v, GameObject& o) {
    o.add_sprite_renderer().tint = color(v);
}

void Builder::read_fill(const Value& v, GameObject& o) {
    Fields f(v);
    auto c = f.get("color");
    auto radius = f.get("radius");
    f.finish();
    // A key that is not given leaves the Fill's own default in place; the other readers treat
    // their optional keys the same way.
    Fill& fill = o.add_fill();
    if (c) fill.color = color(*c);
    if (radius) fill.radius = number(*radius);
}

// true adds a switched-on collider, false none.
void Builder::read_collider(const Value& v, GameObject& o) {
    if (v.raw().is_boolean()) {
        if (v.boolean()) o.add_collider();
        return;
    }
    Fields f(v);
    auto enabled = f.get("enabled");
    f.finish();
    // The object form adds a collider even when enabled is false, so that it is there to be
    // switched on later.
    Collider2D& col = o.add_collider();
    if (enabled) col.enabled = enabled->boolean();
}

void Builder::read_button(const Value& v, GameObject& o) {
    Fields f(v);
    auto interactable = f.get("interactable");
    auto on_click = f.get("onClick");
    auto sound = f.get("sound");
    f.finish();
    ui::Button& b = o.add_button();
    if (interactable) b.set_interactable(interactable->boolean());
    if (sound) {
        need_file(sound->string(), *sound, "sound");
        b.set_click_sound(sound->string());
    }
    if (on_click) {
        for (const Value& entry : on_click->items("an array of bindings")) {
            // Kept for the end of the build: the controller an entry names does not exist yet.
            bindings_.push_back({&o, entry});
        }
    }
}

void Builder::read_text(const Value& v, GameObject& o) {
    Fields f(v);
    auto content = f.get("text");
    auto size = f.get("size");
    auto c = f.get("color");
    auto align = f.get("align");
    auto bold = f.get("bold");
    auto picture = f.get("picture");
    auto word = f.get("string");
    f.finish();
    ui::Text& text = o.add_text();
    if (picture) text.picture = picture->string();
    // Both would set the same text, and the later call would silently win.
    if (content && word) word->fail("a text has its own words or an interface word, not both");
    if (content) {
        // What a child reads comes from the strings table; a literal text is
        // a picture's English name (shown in the chosen language) or empty.
        if (checking_ && !picture && !content->string().empty()) {
            content->fail("the words \"" + content->string() +
                          "\" belong in strings/en.json, named here by \"string\"");
        }
        text.set_text(content->string());
    }
    if (word) {
        // Tested here only while checking.
        if (checking_ && !Strings::has(word->string())) {
            word->fail("strings/en.json has no word '" + word->string() + "'");
        }
        text.set_string(word->string(), Strings::english(word->string()));
    }
    if (size) text.font_size = number(*size);
    if (c) text.color = color(*c);
    if (bold) text.bold = bold->boolean();
    if (align) {
        const std::string& a = align->string();
        if (a == "left")
            text.align = ui::Align::left;
        else if (a == "center")
            text.align = ui::Align::center;
        else if (a == "right")
            text.align = ui::Align::right;
        else
            align->fail("unknown alignment '" + a + "'");
    }
}

void Builder::read_audio(const Value& v, GameObject& o) {
    Fields f(v);
    auto clip = f.get("clip");
    auto seconds = f.get("seconds");
    auto picture = f.get("picture");
    f.finish();
    if (!clip) v.fail("audio source without a clip");
    const std::string& name = clip->string();
    need_file(name, *clip, "sound");
    AudioSource& audio = o.add_audio();
    audio.clip = name;
    if (picture) audio.picture = picture->string();
    if (seconds) {
        audio.seconds = number(*seconds);
        // Written as a negation so that a NaN, for which every comparison is false, is refused
        // too.
        if (!(audio.seconds > 0 && audio.seconds <= 60))
            seconds->fail("a clip's length must be above 0 and at most 60 seconds");
    }
}

// Looks up each class at once but leaves the field values unread, because a path in them may name
// an object that comes later in the file.
void Builder::read_controllers(const Value& v, GameObject& o) {
    for (const Value& entry : v.items("an array of controllers")) {
        Fields f(entry);
        auto cls_name = f.get("class");
        auto fields = f.get("fields");
        f.finish();
        if (!cls_name) entry.fail("controller without a class");
        const std::string& name = cls_name->string();
        const ClassInfo* cls = registry_.find(name);
        if (cls == nullptr) cls_name->fail("unknown class '" + name + "'");
        if (fields && !fields->raw().is_object()) fields->fail("expected an object");
        // The address of o stays good while the tree grows: objects are held by unique_ptr, and
        // moving that pointer does not move the object.
        controllers_.push_back({&o, cls, fields, entry});
    }
}

// Null means no object and is accepted; a path that leads nowhere is an error. It is called only
// after all roots are built, so a path may point forwards or backwards in the file.
GameObject* Builder::resolve(const Value& v) const {
    if (v.is_null()) return nullptr;
    const std::string& path = v.string();
    // The roots are not in the engine yet.
    ObjectPathResult found = resolve_object_path(*roots_, path);
    if (found.object == nullptr) v.fail("no object at path '" + path + "': " + found.problem);
    return found.object;
}

// The kind declared by the class, not the type found in the file, decides how a value is read. A
// string for an integer field therefore goes to integer() and is not taken as text.
FieldValue Builder::value(const FieldInfo& f, const Value& v) const {
    switch (f.kind) {
        case FieldKind::integer:
            return v.integer();
        case FieldKind::number:
            return number(v);
        case FieldKind::boolean:
            return v.boolean();
        case FieldKind::string:
            return v.string();
        case FieldKind::sprite:
            return sprite(v);
        case FieldKind::sprites: {
            std::vector<Sprite> out;
            // A null or empty entry stays in the array as an empty sprite, so the indexes match
            // the file and the entry still counts towards at_least.
            for (const Value& item : v.items()) out.push_back(sprite(item));
            return out;
        }
        case FieldKind::object:
            return resolve(v);
        case FieldKind::button: {
            GameObject* o = resolve(v);
            // The cast keeps the variant at the Button pointer alternative; unset() looks for a
            // null in exactly that one.
            if (o == nullptr) return static_cast<ui::Button*>(nullptr);
            if (o->find_button() == nullptr) v.fail("object '" + o->path() + "' has no button");
            return o->find_button();
        }
        case FieldKind::text: {
            GameObject* o = resolve(v);
            if (o == nullptr) return static_cast<ui::Text*>(nullptr);
            if (o->find_text() == nullptr) v.fail("object '" + o->path() + "' has no text");
            return o->find_text();
        }
    }
    v.fail("unsupported field");
}

// Joins one button to an action: playing an audio source, which is handled here, or a named action
// of a registered class. It relies on made_, so it runs after the controllers are created.
void Builder::bind(const PendingBinding& b) {
    Fields f(b.entry);
    auto cls_value = f.get("class");
    auto action_value = f.get("action");
    auto target_value = f.get("target");
    f.finish();
    if (!cls_value || !action_value) b.entry.fail("binding needs class and action");
    const std::string& cls = cls_value->string();
    const std::string& action = action_value->string();
    // Without a target, the audio action uses the button's own object, and a class action takes
    // the first controller of that class anywhere in the scene.
    GameObject* target = target_value ? resolve(*target_value) : nullptr;
    ui::Button& button = b.object->button();
    if (cls == "AudioSource") {
        if (action != "Play") action_value->fail("unknown action '" + action + "' of AudioSource");
        GameObject* src = target != nullptr ? target : b.object;
        if (src->find_audio() == nullptr)
            b.entry.fail("object '" + src->path() + "' has no audio source");
        // Copied to a local so that the closure does not capture this: the builder is gone by the
        // time the button is pressed. The audio source and the object are held as plain pointers
        // and must live as long as the binding.
        Engine* engine = &engine_;
        AudioSource* audio = src->find_audio();
        const GameObject* tile = b.object;
        button.bind("AudioSource.Play", [engine, audio, tile] {
            engine->play_sound(audio->clip, tile, audio->seconds);
            if (!audio->picture.empty()) engine->say_after(audio->picture, audio->seconds);
        });
        return;
    }
    const ClassInfo* info = registry_.find(cls);
    if (info == nullptr) cls_value->fail("unknown class '" + cls + "'");
    auto act = info->actions.find(action);
    if (act == info->actions.end()) {
        action_value->fail("unknown action '" + action + "' of class " + cls);
    }
    Controller* found = nullptr;
    // made_ is in file order. With two controllers of one class, a binding without a target
    // reaches the first, so the second needs its object named as the target.
    for (auto& [c, ci] : made_) {
        if (ci == info && (target == nullptr || &c->object() == target)) {
            found = c;
            break;
        }
    }
    // Also reached when the engine returned no controller for an entry, since such an entry is not
    // put in made_.
    if (found == nullptr) b.entry.fail("no controller of class " + cls + " to bind to");
    auto call = act->second;
    button.bind(cls + "." + action, [call, found] { call(*found); });
}

Builder::Head Builder::head_fields(Fields& f) {
    Head h;
    h.version = f.get("version");
    h.world = f.get("world");
    h.background = f.get("background");
    h.backdrop = f.get("backdrop");
    h.layouts = f.get("layouts");
    return h;
}

// Reads the fields shared by both kinds of read and throws at the first fault, by which time info
// may already hold the earlier values.
void Builder::read_head(const Head& h, SceneInfo& info) const {
    if (!h.version) throw json::Error("/version", "missing version");
    // The integer test comes on top of the comparison because 1.0 compares equal to 1 in this JSON
    // library; the version must be written as a whole number.
    if (!h.version->raw().is_number_integer() || h.version->raw() != kVersion) {
        h.version->fail("unsupported version, expected " + std::to_string(kVersion));
    }
    if (h.world) {
        Vec2 w = pair(*h.world);
        if (!(w.x > 0 && w.y > 0)) h.world->fail("the world size must be positive");
        info.world_width = w.x;
        info.world_height = w.y;
    }
    if (h.background) info.background = color(*h.background);
    // grids_ is still empty at this point in both callers, so a backdrop has to be a whole picture
    // and cannot name a cell.
    if (h.backdrop) info.backdrop = sprite(*h.backdrop);
    if (h.layouts) {
        for (const auto& [name, world] :
             h.layouts->members("an object of layout: [width, height]")) {
            Vec2 w = pair(world);
            if (!(w.x > 0 && w.y > 0)) world.fail("the world size must be positive");
            // Tested before adding, so four other layouts are accepted and the fifth is refused.
            if (info.layouts.size() == kMaxLayouts)
                world.fail("a scene has at most " + std::to_string(kMaxLayouts) + " other layouts");
            info.layouts.push_back({name, w});
        }
    }
}

// Leaves out finish(), because a full scene document also has grids and objects, which are not
// asked for here.
void Builder::read_info(const Value& doc, SceneInfo& info) {
    Fields f(doc);
    read_head(head_fields(f), info);
}

// The steps depend on one another: layout names and grids before the objects that use them, all
// objects before any path is resolved, all values before any controller is made, and all
// controllers before the bindings.
void Builder::build(const Value& doc, std::vector<std::unique_ptr<GameObject>>& roots,
                    SceneInfo& info) {
    roots_ = &roots;
    Fields f(doc);
    const Head head = head_fields(f);
    auto grids = f.get("grids");
    auto objects = f.get("objects");
    f.finish();
    read_head(head, info);
    // read_places sizes each object's list by these names, so they have to be complete before the
    // first object is read.
    for (const SceneLayout& l : info.layouts) layout_names_.push_back(l.name);
    if (grids) {
        for (const auto& [image, dims] : grids->members("an object of image: [cols, rows]")) {
            Vec2 d = pair(dims);
            // Checked before the casts: a float beyond int's range has no
            // int to become.
            auto whole = [](float x) { return x >= 1 && x <= 64 && x == std::floor(x); };
            // Values such as 0, 4.5 or 65 are refused here; 8 by 8 passes and gives cells 0 to 63.
            if (!whole(d.x) || !whole(d.y))
                dims.fail("a grid needs 1 to 64 whole columns and rows");
            need_file(image, dims, "image");
            grids_[image] = {static_cast<int>(d.x), static_cast<int>(d.y)};
        }
    }
    if (!objects || !objects->raw().is_array()) {
        throw json::Error("/objects", "expected an array of objects");
    }
    // Besides filling roots, this fills controllers_ and bindings_ in the order of the file.
    for (const Value& o : objects->items()) roots.push_back(object(o));
    // Check every field before any controller is created.
    std::vector<std::vector<std::pair<const FieldInfo*, FieldValue>>> values;
    for (const auto& pc : controllers_) {
        // The slot is added before the test for fields, so values[i] belongs to controllers_[i]
        // even when a controller has none.
        auto& vs = values.emplace_back();
        if (!pc.fields) continue;
        for (const auto& [name, v] : pc.fields->members()) {
            auto field = pc.cls->fields.find(name);
            if (field == pc.cls->fields.end()) {
                v.fail("unknown field '" + name + "' of class " + pc.cls->name);
            }
            vs.emplace_back(&field->second, value(field->second, v));
        }
    }
    if (checking_) {
        for (std::size_t i = 0; i < controllers_.size(); ++i)
            check_needs(controllers_[i], values[i]);
        check_assets();
    }
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        const auto& pc = controllers_[i];
        Controller* c = engine_.add_controller(*pc.object, pc.cls->name, pc.cls->make);
        // The engine may give back no controller. Its values are then dropped, and a binding that
        // needs it fails in bind().
        if (c == nullptr) continue;
        made_.emplace_back(c, pc.cls);
        // Values are set after the controller exists, so its constructor sees only its own
        // defaults.
        for (auto& [field, v] : values[i]) field->set(*c, v);
    }
    for (const auto& b : bindings_) bind(b);
}

}  // namespace

namespace {

// Runs a build step, reporting what is wrong with the file as a SceneError;
// a failed build leaves no objects.
template <class F>
void reporting(const std::string& file, std::vector<std::unique_ptr<GameObject>>& roots, F&& f) {
    // Only JSON faults are turned into a SceneError here. Others pass through with roots
    // untouched; build() catches FileError outside this call for that reason.
    try {
        f();
    } catch (const json::Error& e) {
        roots.clear();
        throw SceneError(file, e.place(), e.problem());
    } catch (const nlohmann::json::exception& e) {
        roots.clear();
        throw SceneError(file, "/", e.what());
    }
}

}  // namespace

// places has three states: null when nobody keeps them, an empty optional to be filled by this
// build, and a filled one to be reused.
void JsonSceneLoader::build_document(Engine& engine, const std::string& file,
                                     const nlohmann::json& doc,
                                     std::vector<std::unique_ptr<GameObject>>& roots,
                                     SceneInfo& info, std::optional<KnownPlaces>* places) {
    reporting(file, roots, [&] {
        checks_.begin();
        const KnownPlaces* known = places != nullptr && *places ? &**places : nullptr;
        Builder builder(engine, root_, checks_, registry_, checking_, decoder_, known);
        builder.build(Value(doc), roots, info);
        // Reached only when the build did not throw, so places from a half-read document are never
        // kept.
        if (places != nullptr && !*places) *places = builder.take_places();
    });
}

// Builds from text in memory. Nothing is cached, and the objects' places are read afresh each
// time.
void JsonSceneLoader::build_text(Engine& engine, const std::string& file, const std::string& text,
                                 std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info) {
    nlohmann::json doc;
    reporting(file, roots, [&] { doc = json::parse(text); });
    build_document(engine, file, doc, roots, info);
}

// Keeps the parsed documents with the latest used in front. The reference returned leads into
// parsed_ and holds only until the next call, which may reorder or drop entries.
JsonSceneLoader::Parsed& JsonSceneLoader::document(int number, const std::filesystem::path& path) {
    auto kept = std::find_if(parsed_.begin(), parsed_.end(),
                             [&](const Parsed& p) { return p.number == number; });
    // With a trusted stamp that still matches the file, the text is not read at all.
    if (kept != parsed_.end() && kept->stamp.trusted() && kept->stamp.same(FileStamp::at(path))) {
        // Moves the entry to the front and keeps the order of the rest: A, B, C with C wanted
        // becomes C, A, B.
        std::rotate(parsed_.begin(), kept, kept + 1);
        return parsed_.front();
    }
    FileStamp stamp;
    std::string text = read_regular_file(path, kMaxSceneFileBytes, &stamp);
    // The stamp did not settle it, but the text is the same: the parsed document and its known
    // places stay good, and only the stamp is renewed.
    if (kept != parsed_.end() && kept->text == text) {
        kept->stamp = stamp;
        std::rotate(parsed_.begin(), kept, kept + 1);
        return parsed_.front();
    }
    // The text has changed, so the old entry goes, together with the places that were read from
    // it.
    if (kept != parsed_.end()) parsed_.erase(kept);
    nlohmann::json doc = json::parse(text);  // nothing is kept of a file that does not parse
    // At the limit the last entry is dropped, which is the one unused for longest.
    if (parsed_.size() == kKeptDocuments) parsed_.pop_back();
    parsed_.insert(parsed_.begin(),
                   Parsed{number, std::move(text), stamp, std::move(doc), std::nullopt});
    return parsed_.front();
}

void JsonSceneLoader::build(Engine& engine, int number,
                            std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info) {
    if (number < 0 || number >= static_cast<int>(files_.size())) {
        throw SceneError(
            "scene " + std::to_string(number), "-",
            "no scene with this number (there are " + std::to_string(files_.size()) + ")");
    }
    const std::string& file = files_[static_cast<std::size_t>(number)];
    Parsed* parsed = nullptr;
    try {
        reporting(file, roots, [&] { parsed = &document(number, root_ / file); });
    } catch (const FileError& e) {
        throw SceneError(file, "-", "the scene file " + e.problem());
    }
    // Passing the entry's own places lets the first build of a document fill them and later builds
    // reuse them. The entry stays put meanwhile, as build_document does not touch parsed_.
    build_document(engine, file, parsed->doc, roots, info, &parsed->places);
}

// A number with no file is "there": building it says what is wrong.
bool JsonSceneLoader::arrived(int number) {
    return !arrival_ || number < 0 || number >= static_cast<int>(files_.size()) ||
           arrival_(files_[static_cast<std::size_t>(number)]);
}

// Reads the look of a scene without building its objects. On false, info may already hold some of
// the values read before the fault.
bool JsonSceneLoader::read_info(Engine& engine, int number, SceneInfo& info) {
    if (number < 0 || number >= static_cast<int>(files_.size())) return false;
    try {
        const nlohmann::json& doc =
            document(number, root_ / files_[static_cast<std::size_t>(number)]).doc;
        checks_.begin();
        // Checking is off and there is no decoder, so the backdrop is only tested for being there
        // as a regular file.
        Builder(engine, root_, checks_, registry_, false, nullptr).read_info(Value(doc), info);
        return true;
    } catch (const std::exception&) {
        return false;  // building the scene reports it
    }
}

// Goes through the JSON files in the strings folder and throws at the first that cannot be read or
// has an id unknown to English. A missing folder passes.
void check_translations(const std::filesystem::path& asset_root) {
    const std::filesystem::path dir = asset_root / "strings";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is not specified, so sorting makes the first fault reported the same on
    // every run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = "strings/" + file.filename().string();
        std::map<std::string, std::string> words;
        try {
            words = read_strings(file.string());
        } catch (const std::exception& e) {
            throw SceneError(name, "-", std::string(e.what()) + "; its words would be English");
        }
        // A misspelt id would leave its word English without a sound.
        for (const auto& [id, word] : words) {
            if (!Strings::has(id))
                throw SceneError(name, "/" + id, "English has no word '" + id + "'");
        }
    }
}

// Builds every scene with checking on and calls ok after each that passes. The first fault leaves
// as an exception, so later scenes are not looked at.
void check_scenes(JsonSceneLoader& loader, const std::function<void(int, const std::string&)>& ok,
                  AssetDecoder* decoder) {
    // Switches checking off on every way out, also when a scene throws, so the loader goes back to
    // plain building.
    struct Checking {
        JsonSceneLoader& loader;
        ~Checking() { loader.set_checking(false); }
    } checking{loader};
    loader.set_checking(true, decoder);
    check_translations(loader.asset_root());
    for (int n = 0; n < static_cast<int>(loader.files().size()); ++n) {
        // Each scene gets its own host and engine, so nothing carries over from the one before.
        // Locals end in reverse order: the objects in roots go before the engine they were built
        // for.
        NullHost host;
        Engine engine(host, loader);
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        loader.build(engine, n, roots, info);
        ok(n, loader.files()[static_cast<std::size_t>(n)]);
    }
}

}  // namespace pr::scene
