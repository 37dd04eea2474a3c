#include "platform/json_reader.hpp"

#include <algorithm>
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

// Builds the document as nlohmann's own parser does and keeps where the
// parser is: one entry per open object or array, with the key or index of
// the member being read and, for objects, the keys seen so far (a small
// sorted list). Entries are reused as depth goes up and down, so their
// strings keep their storage.
class KeyTrackingBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
    using Base = nlohmann::detail::json_sax_dom_parser<json>;

  public:
    explicit KeyTrackingBuilder(json& result) : Base(result, true) {}

    bool null() {
        enter_element();
        return Base::null();
    }
    bool boolean(bool v) {
        enter_element();
        return Base::boolean(v);
    }
    bool number_integer(json::number_integer_t v) {
        enter_element();
        return Base::number_integer(v);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        enter_element();
        return Base::number_unsigned(v);
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        enter_element();
        return Base::number_float(v, s);
    }
    bool string(json::string_t& v) {
        enter_element();
        return Base::string(v);
    }
    bool binary(json::binary_t& v) {
        enter_element();
        return Base::binary(v);
    }
    bool start_object(std::size_t len) {
        enter_element();
        open(false);
        return Base::start_object(len);
    }
    bool start_array(std::size_t len) {
        enter_element();
        open(true);
        return Base::start_array(len);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool key(json::string_t& k) {
        Open& o = open_[depth_ - 1];
        o.key = k;
        auto at = std::lower_bound(o.keys.begin(), o.keys.end(), k);
        if (at != o.keys.end() && *at == k) {
            throw Error(pointer(), "the key '" + o.key + "' is given twice");
        }
        o.keys.insert(at, k);
        return Base::key(k);
    }

  private:
    struct Open {
        bool array = false;
        std::size_t next = 0;
        std::string key;
        std::vector<std::string> keys;
    };

    void open(bool array) {
        if (depth_ == open_.size()) open_.emplace_back();
        Open& o = open_[depth_++];
        o.array = array;
        o.next = 0;
        o.key.clear();
        o.keys.clear();
    }
    void enter_element() {
        if (depth_ > 0 && open_[depth_ - 1].array) {
            Open& o = open_[depth_ - 1];
            o.key = std::to_string(o.next++);
        }
    }
    std::string pointer() const {
        std::string out;
        for (std::size_t i = 0; i < depth_; ++i) out += "/" + open_[i].key;
        return out;
    }

    std::vector<Open> open_;
    std::size_t depth_ = 0;
};

}  // namespace

json parse(const std::string& text) {
    try {
        json result;
        KeyTrackingBuilder builder(result);
        json::sax_parse(text, &builder);
        return result;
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
