#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pr::json {

// A JSON document that does not say what its reader needs. The place is a
// JSON pointer ("/objects/3/name"; "/" for the whole document), or a line and
// column when the text is not JSON at all. Keys are written as they are,
// without escaping '/' or '~'.
class Error : public std::runtime_error {
  public:
    Error(std::string place, std::string problem)
        : std::runtime_error(place + ": " + problem),
          place_(std::move(place)),
          problem_(std::move(problem)) {}
    const std::string& place() const { return place_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string place_;
    std::string problem_;
};

// Parses text; malformed JSON and a key given twice in one object are errors.
nlohmann::json parse(const std::string& text);

class Fields;

// One value of a parsed document and its place, with typed reads that fail
// with that place. The place is worked out only when asked for (an error),
// by finding the value in the document it was read from: reading costs no
// strings. The document must outlive its values.
class Value {
  public:
    explicit Value(const nlohmann::json& node) : node_(&node), root_(&node) {}

    const nlohmann::json& raw() const { return *node_; }
    // The JSON pointer of this value; "/" for the whole document.
    std::string place() const;
    bool is_null() const { return node_->is_null(); }

    [[noreturn]] void fail(const std::string& problem) const { throw Error(place(), problem); }

    const std::string& string() const;
    bool boolean() const;
    double number() const;
    // An integer within int's range; never wrapped into another value.
    int integer() const;
    int integer(int min, int max) const;

    // The elements of an array.
    std::vector<Value> items(const char* expected = "an array") const;
    // The members of an object, in the document's order.
    std::vector<std::pair<std::string, Value>> members(const char* expected = "an object") const;
    Value child(const std::string& key) const { return inner(node_->at(key)); }
    bool has(const char* key) const { return node_->is_object() && node_->contains(key); }
    // The member key, which must be there.
    Value operator[](const char* key) const;

    // A value within this one (node must be in it), placed from the same
    // document.
    Value inner(const nlohmann::json& node) const {
        Value v = *this;
        v.node_ = &node;
        return v;
    }

  private:
    const nlohmann::json* node_;
    const nlohmann::json* root_;
};

// Reads the members of an object one by one; finish() then refuses any member
// that was not read, so the keys a reader accepts are the keys it reads.
class Fields {
  public:
    explicit Fields(const Value& object);

    bool has(const char* key) const { return find(key) != nullptr; }
    // The member key, or nothing when absent.
    std::optional<Value> get(const char* key);
    // Marks key as known without reading it.
    void allow(const char* key);
    void finish() const;
    const Value& value() const { return object_; }

  private:
    // Plain, so that the members not used cost nothing to make.
    struct Member {
        const std::string* key;
        const nlohmann::json* value;
        bool read;
    };
    Member* find(std::string_view key);
    const Member* find(std::string_view key) const;

    Value object_;
    // The object's members in its order, the first few without allocating
    // (only the first count_ are set).
    std::array<Member, 16> first_;
    std::size_t count_ = 0;
    std::vector<Member> more_;
};

}  // namespace pr::json
