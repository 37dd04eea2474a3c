#include "platform/scene/json_scene_loader.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr::scene {

using nlohmann::json;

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

constexpr int kVersion = 1;
constexpr int kMaxDepth = 64;

const char* json_type(const json& j) {
    return j.type_name();
}

// get<int>() would wrap a larger number silently into another value.
bool fits_int(const json& j) {
    constexpr auto low = std::numeric_limits<int>::min();
    constexpr auto high = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    auto v = j.get<std::int64_t>();
    return v >= low && v <= high;
}

// One scene file being built; every error names the file and the place.
class Builder {
  public:
    Builder(Engine& engine, const std::filesystem::path& root, const Registry& registry,
            std::string file)
        : engine_(engine), root_(root), registry_(registry), file_(std::move(file)) {}

    void build(const json& doc, std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info);

  private:
    struct PendingController {
        GameObject* object;
        const ClassInfo* cls;
        const json* fields;
        std::string place;
    };
    struct PendingBinding {
        GameObject* object;
        const json* entry;
        std::string place;
    };

    [[noreturn]] void fail(const std::string& place, const std::string& problem) const {
        throw SceneError(file_, place.empty() ? "/" : place, problem);
    }
    void only_keys(const json& j, const std::string& place,
                   std::initializer_list<const char*> keys) const;
    float number(const json& j, const std::string& place) const;
    bool boolean(const json& j, const std::string& place) const;
    const std::string& string(const json& j, const std::string& place) const;
    Vec2 pair(const json& j, const std::string& place) const;
    Color color(const json& j, const std::string& place) const;
    Sprite sprite(const json& j, const std::string& place) const;
    void need_file(const std::string& rel, const std::string& place, const char* what) const;
    std::unique_ptr<GameObject> object(const json& j, const std::string& place, int depth = 1);
    GameObject* resolve(const json& j, const std::string& place) const;
    FieldValue value(const FieldInfo& f, const json& j, const std::string& place) const;
    void bind(const PendingBinding& b);

    Engine& engine_;
    const std::filesystem::path& root_;
    const Registry& registry_;
    std::string file_;
    std::map<std::string, std::pair<int, int>> grids_;
    std::vector<PendingController> controllers_;
    std::vector<PendingBinding> bindings_;
    std::vector<std::unique_ptr<GameObject>>* roots_ = nullptr;
    std::vector<std::pair<Controller*, const ClassInfo*>> made_;
};

void Builder::only_keys(const json& j, const std::string& place,
                        std::initializer_list<const char*> keys) const {
    if (!j.is_object()) fail(place, std::string("expected an object, found ") + json_type(j));
    for (const auto& [k, v] : j.items()) {
        bool known = false;
        for (const char* key : keys) known = known || k == key;
        if (!known) fail(place + "/" + k, "unknown field '" + k + "'");
    }
}

float Builder::number(const json& j, const std::string& place) const {
    if (!j.is_number()) fail(place, std::string("expected a number, found ") + json_type(j));
    return j.get<float>();
}

bool Builder::boolean(const json& j, const std::string& place) const {
    if (!j.is_boolean()) fail(place, std::string("expected true or false, found ") + json_type(j));
    return j.get<bool>();
}

const std::string& Builder::string(const json& j, const std::string& place) const {
    if (!j.is_string()) fail(place, std::string("expected a string, found ") + json_type(j));
    return j.get_ref<const std::string&>();
}

Vec2 Builder::pair(const json& j, const std::string& place) const {
    if (!j.is_array() || j.size() != 2) fail(place, "expected [x, y]");
    return {number(j[0], place + "/0"), number(j[1], place + "/1")};
}

Color Builder::color(const json& j, const std::string& place) const {
    const std::string& s = string(j, place);
    auto hex = [&](std::size_t at) {
        auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            fail(place, "bad colour '" + s + "', expected #rrggbb or #rrggbbaa");
        };
        return static_cast<std::uint8_t>(digit(s[at]) * 16 + digit(s[at + 1]));
    };
    if (s.size() != 7 && s.size() != 9) fail(place, "bad colour '" + s + "', expected #rrggbb");
    if (s[0] != '#') fail(place, "bad colour '" + s + "', expected #rrggbb");
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t{255}};
}

void Builder::need_file(const std::string& rel, const std::string& place, const char* what) const {
    if (rel.empty() || rel.find("..") != std::string::npos || rel[0] == '/') {
        fail(place, std::string("bad ") + what + " path '" + rel + "'");
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root_ / rel, ec)) {
        fail(place, std::string(what) + " '" + rel + "' not found");
    }
}

Sprite Builder::sprite(const json& j, const std::string& place) const {
    if (j.is_null()) return {};
    const std::string& name = string(j, place);
    if (name.empty()) return {};
    Sprite s;
    auto hash = name.rfind('#');
    if (hash == std::string::npos) {
        s.image = name;
    } else {
        s.image = name.substr(0, hash);
        std::string cell = name.substr(hash + 1);
        auto grid = grids_.find(s.image);
        if (grid == grids_.end()) {
            fail(place, "sprite '" + name + "' names a cell of '" + s.image +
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
        if (used != cell.size() || cell.empty() || k < 0 || k >= s.cols * s.rows) {
            fail(place, "sprite '" + name + "' names no cell of a " + std::to_string(s.cols) + "x" +
                            std::to_string(s.rows) + " grid");
        }
        s.cell = k;
    }
    need_file(s.image, place, "image");
    return s;
}

std::unique_ptr<GameObject> Builder::object(const json& j, const std::string& place, int depth) {
    // Building, drawing and ending an object tree all recurse: a file nested a
    // few thousand levels deep would overflow the stack instead of failing.
    if (depth > kMaxDepth) {
        fail(place, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    only_keys(j, place,
              {"name", "active", "position", "size", "sprite", "tint", "fill", "collider", "button",
               "text", "audio", "controllers", "children"});
    if (!j.contains("name")) fail(place, "object without a name");
    auto o = std::make_unique<GameObject>(string(j["name"], place + "/name"));
    if (j.contains("active")) o->set_active(boolean(j["active"], place + "/active"));
    if (j.contains("position")) o->position = pair(j["position"], place + "/position");
    if (j.contains("size")) o->size = pair(j["size"], place + "/size");
    if (j.contains("sprite"))
        o->add_sprite_renderer().sprite = sprite(j["sprite"], place + "/sprite");
    if (j.contains("tint")) o->add_sprite_renderer().tint = color(j["tint"], place + "/tint");
    if (j.contains("fill")) {
        std::string p = place + "/fill";
        only_keys(j["fill"], p, {"color", "radius"});
        Fill& f = o->add_fill();
        if (j["fill"].contains("color")) f.color = color(j["fill"]["color"], p + "/color");
        if (j["fill"].contains("radius")) f.radius = number(j["fill"]["radius"], p + "/radius");
    }
    if (j.contains("collider")) {
        std::string p = place + "/collider";
        const json& c = j["collider"];
        if (c.is_boolean()) {
            if (c.get<bool>()) o->add_collider();
        } else {
            only_keys(c, p, {"enabled"});
            Collider2D& col = o->add_collider();
            if (c.contains("enabled")) col.enabled = boolean(c["enabled"], p + "/enabled");
        }
    }
    if (j.contains("button")) {
        std::string p = place + "/button";
        only_keys(j["button"], p, {"interactable", "onClick"});
        ui::Button& b = o->add_button();
        if (j["button"].contains("interactable")) {
            b.set_interactable(boolean(j["button"]["interactable"], p + "/interactable"));
        }
        if (j["button"].contains("onClick")) {
            const json& list = j["button"]["onClick"];
            if (!list.is_array()) fail(p + "/onClick", "expected an array of bindings");
            for (std::size_t i = 0; i < list.size(); ++i) {
                bindings_.push_back({o.get(), &list[i], p + "/onClick/" + std::to_string(i)});
            }
        }
    }
    if (j.contains("text")) {
        std::string p = place + "/text";
        const json& t = j["text"];
        only_keys(t, p, {"text", "size", "color", "align", "bold"});
        ui::Text& text = o->add_text();
        if (t.contains("text")) text.set_text(string(t["text"], p + "/text"));
        if (t.contains("size")) text.font_size = number(t["size"], p + "/size");
        if (t.contains("color")) text.color = color(t["color"], p + "/color");
        if (t.contains("bold")) text.bold = boolean(t["bold"], p + "/bold");
        if (t.contains("align")) {
            const std::string& a = string(t["align"], p + "/align");
            if (a == "left")
                text.align = ui::Align::left;
            else if (a == "center")
                text.align = ui::Align::center;
            else if (a == "right")
                text.align = ui::Align::right;
            else
                fail(p + "/align", "unknown alignment '" + a + "'");
        }
    }
    if (j.contains("audio")) {
        std::string p = place + "/audio";
        only_keys(j["audio"], p, {"clip"});
        if (!j["audio"].contains("clip")) fail(p, "audio source without a clip");
        const std::string& clip = string(j["audio"]["clip"], p + "/clip");
        need_file(clip, p + "/clip", "sound");
        o->add_audio().clip = clip;
    }
    if (j.contains("controllers")) {
        const json& list = j["controllers"];
        std::string p = place + "/controllers";
        if (!list.is_array()) fail(p, "expected an array of controllers");
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string cp = p + "/" + std::to_string(i);
            only_keys(list[i], cp, {"class", "fields"});
            if (!list[i].contains("class")) fail(cp, "controller without a class");
            const std::string& name = string(list[i]["class"], cp + "/class");
            const ClassInfo* cls = registry_.find(name);
            if (cls == nullptr) fail(cp + "/class", "unknown class '" + name + "'");
            const json* fields = list[i].contains("fields") ? &list[i]["fields"] : nullptr;
            if (fields != nullptr && !fields->is_object())
                fail(cp + "/fields", "expected an object");
            controllers_.push_back({o.get(), cls, fields, cp});
        }
    }
    if (j.contains("children")) {
        const json& list = j["children"];
        if (!list.is_array()) fail(place + "/children", "expected an array of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            o->add_child(object(list[i], place + "/children/" + std::to_string(i), depth + 1));
        }
    }
    return o;
}

GameObject* Builder::resolve(const json& j, const std::string& place) const {
    if (j.is_null()) return nullptr;
    const std::string& path = string(j, place);
    GameObject* found = nullptr;
    // The roots are not in the engine yet: walk them the way Engine::find does.
    std::vector<std::string> parts;
    std::size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    std::function<GameObject*(GameObject&)> first_named = [&](GameObject& o) -> GameObject* {
        if (o.name() == parts[0]) return &o;
        for (const auto& c : o.children()) {
            if (auto* f = first_named(*c)) return f;
        }
        return nullptr;
    };
    bool absolute = !path.empty() && path[0] == '/';
    for (const auto& r : *roots_) {
        if (absolute) {
            if (r->name() == parts[0]) found = r.get();
        } else {
            found = first_named(*r);
        }
        if (found != nullptr) break;
    }
    for (std::size_t i = 1; found != nullptr && i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.size() > 1 && part[0] == '#') {
            int k = -1;
            try {
                k = std::stoi(part.substr(1));
            } catch (const std::exception&) {
            }
            found = k >= 0 && k < found->child_count() ? &found->child(k) : nullptr;
        } else {
            found = found->find_child(part);
        }
    }
    if (found == nullptr) fail(place, "no object at path '" + path + "'");
    return found;
}

FieldValue Builder::value(const FieldInfo& f, const json& j, const std::string& place) const {
    switch (f.kind) {
        case FieldKind::integer:
            if (!j.is_number_integer()) {
                fail(place, std::string("expected an integer, found ") + json_type(j));
            }
            if (!fits_int(j)) fail(place, "the integer " + j.dump() + " is out of range");
            return j.get<int>();
        case FieldKind::number:
            return number(j, place);
        case FieldKind::boolean:
            return boolean(j, place);
        case FieldKind::string:
            return string(j, place);
        case FieldKind::sprite:
            return sprite(j, place);
        case FieldKind::sprites: {
            if (!j.is_array()) fail(place, std::string("expected an array, found ") + json_type(j));
            std::vector<Sprite> out;
            for (std::size_t i = 0; i < j.size(); ++i) {
                out.push_back(sprite(j[i], place + "/" + std::to_string(i)));
            }
            return out;
        }
        case FieldKind::object:
            return resolve(j, place);
        case FieldKind::button: {
            GameObject* o = resolve(j, place);
            if (o == nullptr) return static_cast<ui::Button*>(nullptr);
            if (o->find_button() == nullptr)
                fail(place, "object '" + o->path() + "' has no button");
            return o->find_button();
        }
        case FieldKind::text: {
            GameObject* o = resolve(j, place);
            if (o == nullptr) return static_cast<ui::Text*>(nullptr);
            if (o->find_text() == nullptr) fail(place, "object '" + o->path() + "' has no text");
            return o->find_text();
        }
    }
    fail(place, "unsupported field");
}

void Builder::bind(const PendingBinding& b) {
    const json& e = *b.entry;
    only_keys(e, b.place, {"class", "action", "target"});
    if (!e.contains("class") || !e.contains("action"))
        fail(b.place, "binding needs class and action");
    const std::string& cls = string(e["class"], b.place + "/class");
    const std::string& action = string(e["action"], b.place + "/action");
    GameObject* target = e.contains("target") ? resolve(e["target"], b.place + "/target") : nullptr;
    ui::Button& button = b.object->button();
    if (cls == "AudioSource") {
        if (action != "Play")
            fail(b.place + "/action", "unknown action '" + action + "' of AudioSource");
        GameObject* src = target != nullptr ? target : b.object;
        if (src->find_audio() == nullptr)
            fail(b.place, "object '" + src->path() + "' has no audio source");
        Engine* engine = &engine_;
        AudioSource* audio = src->find_audio();
        button.bind("AudioSource.Play", [engine, audio] { engine->play_sound(audio->clip); });
        return;
    }
    const ClassInfo* info = registry_.find(cls);
    if (info == nullptr) fail(b.place + "/class", "unknown class '" + cls + "'");
    auto act = info->actions.find(action);
    if (act == info->actions.end()) {
        fail(b.place + "/action", "unknown action '" + action + "' of class " + cls);
    }
    Controller* found = nullptr;
    for (auto& [c, ci] : made_) {
        if (ci == info && (target == nullptr || &c->object() == target)) {
            found = c;
            break;
        }
    }
    if (found == nullptr) fail(b.place, "no controller of class " + cls + " to bind to");
    auto call = act->second;
    button.bind(cls + "." + action, [call, found] { call(*found); });
}

void Builder::build(const json& doc, std::vector<std::unique_ptr<GameObject>>& roots,
                    SceneInfo& info) {
    roots_ = &roots;
    only_keys(doc, "", {"version", "world", "background", "backdrop", "grids", "objects"});
    if (!doc.contains("version")) fail("/version", "missing version");
    if (!doc["version"].is_number_integer() || doc["version"] != kVersion) {
        fail("/version", "unsupported version, expected " + std::to_string(kVersion));
    }
    if (doc.contains("world")) {
        Vec2 w = pair(doc["world"], "/world");
        if (!(w.x > 0 && w.y > 0)) fail("/world", "the world size must be positive");
        info.world_width = w.x;
        info.world_height = w.y;
    }
    if (doc.contains("background")) info.background = color(doc["background"], "/background");
    if (doc.contains("backdrop")) info.backdrop = sprite(doc["backdrop"], "/backdrop");
    if (doc.contains("grids")) {
        const json& g = doc["grids"];
        if (!g.is_object()) fail("/grids", "expected an object of image: [cols, rows]");
        for (const auto& [image, dims] : g.items()) {
            std::string p = "/grids/" + image;
            Vec2 d = pair(dims, p);
            // Checked before the casts: a float beyond int's range has no
            // int to become.
            auto whole = [](float v) { return v >= 1 && v <= 64 && v == std::floor(v); };
            if (!whole(d.x) || !whole(d.y)) fail(p, "a grid needs 1 to 64 whole columns and rows");
            int cols = static_cast<int>(d.x);
            int rows = static_cast<int>(d.y);
            need_file(image, p, "image");
            grids_[image] = {cols, rows};
        }
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        fail("/objects", "expected an array of objects");
    }
    const json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        roots.push_back(object(objects[i], "/objects/" + std::to_string(i)));
    }
    // Check every field before any controller is created.
    std::vector<std::vector<std::pair<const FieldInfo*, FieldValue>>> values;
    for (const auto& pc : controllers_) {
        auto& vs = values.emplace_back();
        if (pc.fields == nullptr) continue;
        for (const auto& [name, v] : pc.fields->items()) {
            auto f = pc.cls->fields.find(name);
            std::string p = pc.place + "/fields/" + name;
            if (f == pc.cls->fields.end()) {
                fail(p, "unknown field '" + name + "' of class " + pc.cls->name);
            }
            vs.emplace_back(&f->second, value(f->second, v, p));
        }
    }
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        const auto& pc = controllers_[i];
        Controller* c = engine_.add_controller(*pc.object, pc.cls->name, pc.cls->make);
        if (c == nullptr) continue;
        made_.emplace_back(c, pc.cls);
        for (auto& [f, v] : values[i]) f->set(*c, v);
    }
    for (const auto& b : bindings_) bind(b);
}

std::string line_and_column(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

}  // namespace

void JsonSceneLoader::build_text(Engine& engine, const std::string& file, const std::string& text,
                                 std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto colon = what.rfind(": ");
        std::string problem =
            "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2));
        throw SceneError(file, line_and_column(text, e.byte == 0 ? 0 : e.byte - 1), problem);
    }
    Builder builder(engine, root_, registry_, file);
    try {
        builder.build(doc, roots, info);
    } catch (const SceneError&) {
        roots.clear();
        throw;
    } catch (const json::exception& e) {
        roots.clear();
        throw SceneError(file, "/", e.what());
    }
}

void JsonSceneLoader::build(Engine& engine, int number,
                            std::vector<std::unique_ptr<GameObject>>& roots, SceneInfo& info) {
    if (number < 0 || number >= static_cast<int>(files_.size())) {
        throw SceneError(
            "scene " + std::to_string(number), "-",
            "no scene with this number (there are " + std::to_string(files_.size()) + ")");
    }
    const std::string& file = files_[static_cast<std::size_t>(number)];
    std::ifstream in(root_ / file, std::ios::binary);
    if (!in) throw SceneError(file, "-", "cannot read the scene file");
    std::ostringstream text;
    text << in.rdbuf();
    build_text(engine, file, text.str(), roots, info);
}

void check_scenes(JsonSceneLoader& loader, const std::function<void(int, const std::string&)>& ok) {
    for (int n = 0; n < static_cast<int>(loader.files().size()); ++n) {
        NullHost host;
        Engine engine(host, loader);
        std::vector<std::unique_ptr<GameObject>> roots;
        SceneInfo info;
        loader.build(engine, n, roots, info);
        ok(n, loader.files()[static_cast<std::size_t>(n)]);
    }
}

}  // namespace pr::scene
