/*
 * Builds a JSON tree from text and reads it back with typed checks that report where a bad value
 * stands. parse() drives nlohmann's SAX parser into DocumentBuilder, which keeps a stack of the
 * containers still open. Value holds a pointer to its node and one to the root, and a failed read
 * searches from the root to name the node's place. Fields takes the members of one object, marks
 * those asked for, and finish() refuses the rest. Both point into the tree, so it must stay alive
 * and unchanged while they are in use.
 */
#include "platform/json_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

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

// Builds the document as nlohmann's own DOM parser does (the same tree), and
// refuses a key given twice in one object by looking it up in the object
// being built. One entry per open object or array; the place of an error is
// read off them: an array's open element is its last, an object's is the
// member whose key was read last.
class DocumentBuilder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit DocumentBuilder(json& root) : root_(root) {}

    bool null() {
        add(nullptr);
        return true;
    }
    bool boolean(bool v) {
        add(v);
        return true;
    }
    bool number_integer(number_integer_t v) {
        add(v);
        return true;
    }
    bool number_unsigned(number_unsigned_t v) {
        add(v);
        return true;
    }
    bool number_float(number_float_t v, const string_t& /*text*/) {
        add(v);
        return true;
    }
    bool string(string_t& v) {
        add(v);
        return true;
    }
    bool binary(binary_t& v) {
        add(std::move(v));
        return true;
    }
    bool start_object(std::size_t /*size*/) {
        // The node is stored in its parent first and filled in place. Its address holds while it
        // is open, because the parent gains no further element or member until this one is closed.
        open_.push_back({add(json::value_t::object)});
        return true;
    }
    bool start_array(std::size_t /*size*/) {
        open_.push_back({add(json::value_t::array)});
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool key(string_t& k) {
        Open& o = open_.back();
        // A new key gets a null value, which add() overwrites when the value arrives. An existing
        // key is left untouched and makes fresh false.
        auto [at, fresh] = o.node->get_ref<json::object_t&>().try_emplace(k);
        o.key = &at->first;
        o.member = &at->second;
        // key and member are set before this check because pointer() reads them: {"a":1,"a":2} is
        // refused at "/a".
        if (!fresh) throw Error(pointer(), "the key '" + k + "' is given twice");
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t /*byte*/, const std::string& /*token*/, const Exception& e) {
        // Throwing, not returning false, ends sax_parse at once and carries the exception with its
        // own type to the catch in parse().
        throw e;
    }

  private:
    struct Open {
        json* node;
        const std::string* key = nullptr;  // objects: the member being read
        json* member = nullptr;
    };

    // Stores v at the place now open and returns its address there: the root when nothing is open,
    // a new last element of an array, or the member that key() prepared.
    template <class V>
    json* add(V&& v) {
        if (open_.empty()) {
            root_ = json(std::forward<V>(v));
            return &root_;
        }
        Open& o = open_.back();
        if (o.node->is_array()) {
            auto& items = o.node->get_ref<json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *o.member = json(std::forward<V>(v));
        return o.member;
    }
    // Called from key(), so the innermost entry is an object, and an array on the stack already
    // holds the element being read. The second b in [{"a":1},{"b":1,"b":2}] gives "/1" from an
    // array of size 2, then "/b".
    std::string pointer() const {
        std::string out;
        for (const Open& o : open_) {
            out += '/';
            if (o.node->is_array()) {
                out += std::to_string(o.node->size() - 1);
            } else {
                out += *o.key;
            }
        }
        return out;
    }

    json& root_;
    std::vector<Open> open_;
};

// The JSON pointer of target within root ("" for root itself), searched
// without recursion: a document may nest deeper than the stack allows.
std::string pointer_to(const json& root, const json* target) {
    // index counts along with the iterator, since an array iterator cannot tell its position; for
    // objects the name comes from the iterator's key.
    struct Step {
        const json* node;
        json::const_iterator at;
        std::size_t index = 0;
    };
    std::vector<Step> path;
    auto step_name = [](const Step& s) {
        return s.node->is_object() ? s.at.key() : std::to_string(s.index);
    };
    auto found = [&] {
        std::string out;
        for (const Step& s : path) out += "/" + step_name(s);
        return out;
    };
    if (&root == target) return "";
    if (root.is_structured() && !root.empty()) path.push_back({&root, root.cbegin()});
    while (!path.empty()) {
        Step& s = path.back();
        // This container is exhausted, so the search returns to its parent and steps past it.
        // Without that step the parent would enter the same child again.
        if (s.at == s.node->cend()) {
            path.pop_back();
            if (!path.empty()) {
                ++path.back().at;
                ++path.back().index;
            }
            continue;
        }
        const json& node = *s.at;
        // Compares addresses, not contents, so an equal value elsewhere in the document is not
        // mistaken for the target.
        if (&node == target) return found();
        if (node.is_structured() && !node.empty()) {
            path.push_back({&node, node.cbegin()});
        } else {
            ++s.at;
            ++s.index;
        }
    }
    return "";
}

}  // namespace

json parse(const std::string& text) {
    try {
        json result;
        DocumentBuilder builder(result);
        json::sax_parse(text, &builder);
        return result;
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        auto colon = what.rfind(": ");
        // e.byte counts from 1, so the offending byte is at e.byte - 1. Zero is kept as it is,
        // since subtracting would wrap to a huge offset and report the end of the text.
        throw Error(
            line_and_column(text, e.byte == 0 ? 0 : e.byte - 1),
            "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
    }
}

std::string Value::place() const {
    std::string out = pointer_to(*root_, node_);
    return out.empty() ? "/" : out;
}

// The reference is to the string inside the tree, not to a copy.
const std::string& Value::string() const {
    if (!node_->is_string()) fail(std::string("expected a string, found ") + node_->type_name());
    return node_->get_ref<const std::string&>();
}

bool Value::boolean() const {
    if (!node_->is_boolean())
        fail(std::string("expected true or false, found ") + node_->type_name());
    return node_->get<bool>();
}

// Integers are accepted too and converted; beyond 2^53 a double may not hold them exactly.
double Value::number() const {
    if (!node_->is_number()) fail(std::string("expected a number, found ") + node_->type_name());
    return node_->get<double>();
}

int Value::integer() const {
    return integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int Value::integer(int min, int max) const {
    // True for signed and unsigned integers alike, but 3.0 is stored as a float and refused.
    if (!node_->is_number_integer()) {
        fail(std::string("expected an integer, found ") + node_->type_name());
    }
    // Unsigned when the text had no sign; beyond int64's range it fits no int.
    bool fits = !node_->is_number_unsigned() ||
                node_->get<std::uint64_t>() <=
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A value past int64's range would come out wrapped, perhaps into the allowed range, so it is
    // not converted; the 0 goes unused because fits is already false.
    std::int64_t v = fits ? node_->get<std::int64_t>() : 0;
    fits = fits && v >= min && v <= max;
    if (!fits) {
        // The full int range means the caller set no limits, so none are printed. With integer(1,
        // 10), a 12 yields "the integer 12 is out of range, expected 1 to 10".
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
        // inner() keeps the root, so an element's place is still given from the top of the
        // document.
        out.push_back(inner((*node_)[i]));
    }
    return out;
}

// Keys are copied, while values point into the tree. The order is that of json::object_t, by
// default a std::map, hence sorted by key.
std::vector<std::pair<std::string, Value>> Value::members(const char* expected) const {
    if (!node_->is_object())
        fail(std::string("expected ") + expected + ", found " + node_->type_name());
    std::vector<std::pair<std::string, Value>> out;
    out.reserve(node_->size());
    for (const auto& [k, v] : node_->items()) out.emplace_back(k, inner(v));
    return out;
}

Value Value::operator[](const char* key) const {
    if (!node_->is_object()) fail(std::string("expected an object, found ") + node_->type_name());
    // Checked here so that the error carries the place of the object that lacks the key.
    if (!node_->contains(key)) fail(std::string("missing field '") + key + "'");
    return child(key);
}

Fields::Fields(const Value& object) : object_(object) {
    if (!object.raw().is_object()) {
        object.fail(std::string("expected an object, found ") + object.raw().type_name());
    }
    for (const auto& [k, v] : object.raw().items()) {
        // For an object, k and v refer to the key and value in the tree itself, so their addresses
        // outlast the loop step.
        const Member m{&k, &v, false};
        // Members 1 to 16 go to first_, the 17th and later to more_; neither grows after the
        // constructor, so pointers from find() stay good.
        if (count_ < first_.size()) {
            first_[count_++] = m;
        } else {
            more_.push_back(m);
        }
    }
}

const Fields::Member* Fields::find(std::string_view key) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (*first_[i].key == key) return &first_[i];
    }
    for (const Member& m : more_) {
        if (*m.key == key) return &m;
    }
    return nullptr;
}

Fields::Member* Fields::find(std::string_view key) {
    return const_cast<Member*>(std::as_const(*this).find(key));
}

// A member whose value is null still counts as present: it comes back as a Value, not as nullopt.
std::optional<Value> Fields::get(const char* key) {
    Member* m = find(key);
    if (m == nullptr) return std::nullopt;
    m->read = true;
    return object_.inner(*m->value);
}

void Fields::allow(const char* key) {
    if (Member* m = find(key)) m->read = true;
}

// Stops at the first unread member and reports that member's own place. Objects nested in members
// that were read are not checked here.
void Fields::finish() const {
    auto refuse = [&](const Member& m) {
        if (!m.read) object_.inner(*m.value).fail("unknown field '" + *m.key + "'");
    };
    for (std::size_t i = 0; i < count_; ++i) refuse(first_[i]);
    for (const Member& m : more_) refuse(m);
}

}  // namespace pr::json
