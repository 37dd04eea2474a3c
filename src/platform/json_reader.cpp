#include "platform/json_reader.hpp"

#include <cstdint>
#include <limits>

namespace pr::json {

using nlohmann::json;

namespace {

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

// Where the parser is: one entry per open object or array, with the key or
// index of the member being read and, for objects, the keys seen so far.
class KeyTracker {
  public:
    bool on_event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                enter_element();
                open_.push_back({false, 0, "", {}});
                break;
            case json::parse_event_t::array_start:
                enter_element();
                open_.push_back({true, 0, "", {}});
                break;
            case json::parse_event_t::key: {
                Open& o = open_.back();
                o.key = parsed.get<std::string>();
                if (!o.keys.insert(o.key).second) {
                    throw Error(pointer(), "the key '" + o.key + "' is given twice");
                }
                break;
            }
            case json::parse_event_t::value:
                enter_element();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                open_.pop_back();
                break;
        }
        return true;
    }

  private:
    struct Open {
        bool array;
        std::size_t next;
        std::string key;
        std::set<std::string> keys;
    };

    void enter_element() {
        if (!open_.empty() && open_.back().array) {
            open_.back().key = std::to_string(open_.back().next++);
        }
    }
    std::string pointer() const {
        std::string out;
        for (const Open& o : open_) out += "/" + o.key;
        return out;
    }

    std::vector<Open> open_;
};

}  // namespace

json parse(const std::string& text) {
    KeyTracker tracker;
    try {
        return json::parse(text, [&tracker](int, json::parse_event_t event, json& parsed) {
            return tracker.on_event(event, parsed);
        });
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto colon = what.rfind(": ");
        throw Error(
            line_and_column(text, e.byte == 0 ? 0 : e.byte - 1),
            "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
    }
}

const std::string& Value::string() const {
    if (!node_->is_string()) fail(std::string("expected a string, found ") + node_->type_name());
    return node_->get_ref<const std::string&>();
}

bool Value::boolean() const {
    if (!node_->is_boolean())
        fail(std::string("expected true or false, found ") + node_->type_name());
    return node_->get<bool>();
}

double Value::number() const {
    if (!node_->is_number()) fail(std::string("expected a number, found ") + node_->type_name());
    return node_->get<double>();
}

int Value::integer() const {
    return integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int Value::integer(int min, int max) const {
    if (!node_->is_number_integer()) {
        fail(std::string("expected an integer, found ") + node_->type_name());
    }
    // Unsigned when the text had no sign; beyond int64's range it fits no int.
    bool fits = !node_->is_number_unsigned() ||
                node_->get<std::uint64_t>() <=
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t v = fits ? node_->get<std::int64_t>() : 0;
    fits = fits && v >= min && v <= max;
    if (!fits) {
        if (min == std::numeric_limits<int>::min() && max == std::numeric_limits<int>::max()) {
            fail("the integer " + node_->dump() + " is out of range");
        }
        fail("the integer " + node_->dump() + " is out of range, expected " + std::to_string(min) +
             " to " + std::to_string(max));
    }
    return static_cast<int>(v);
}

std::vector<Value> Value::items(const char* expected) const {
    if (!node_->is_array())
        fail(std::string("expected ") + expected + ", found " + node_->type_name());
    std::vector<Value> out;
    out.reserve(node_->size());
    for (std::size_t i = 0; i < node_->size(); ++i) {
        out.emplace_back((*node_)[i], place_ + "/" + std::to_string(i));
    }
    return out;
}

std::vector<std::pair<std::string, Value>> Value::members(const char* expected) const {
    if (!node_->is_object())
        fail(std::string("expected ") + expected + ", found " + node_->type_name());
    std::vector<std::pair<std::string, Value>> out;
    for (const auto& [k, v] : node_->items()) out.emplace_back(k, Value(v, place_ + "/" + k));
    return out;
}

Value Value::operator[](const char* key) const {
    if (!node_->is_object()) fail(std::string("expected an object, found ") + node_->type_name());
    if (!node_->contains(key)) fail(std::string("missing field '") + key + "'");
    return child(key);
}

Fields::Fields(const Value& object) : object_(object) {
    if (!object.raw().is_object()) {
        object.fail(std::string("expected an object, found ") + object.raw().type_name());
    }
}

std::optional<Value> Fields::get(const char* key) {
    read_.insert(key);
    if (!object_.raw().contains(key)) return std::nullopt;
    return object_.child(key);
}

void Fields::finish() const {
    for (const auto& [k, v] : object_.raw().items()) {
        if (read_.count(k) == 0) object_.child(k).fail("unknown field '" + k + "'");
    }
}

}  // namespace pr::json
