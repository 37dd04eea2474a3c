#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace pr {

// Names one state of a table that others keep copies of or pointers into.
// Every change, and every copy or move, takes a number never handed out
// before, so a keeper that noted the number when it filled its copy knows
// whether the copy still holds. 0 is never handed out: "nothing kept yet".
class Revision {
  public:
    Revision() : value_(next()) {}
    Revision(const Revision&) : value_(next()) {}
    // What the moved-from table held now belongs to another: both renew.
    Revision(Revision&& other) noexcept : value_(next()) { other.renew(); }
    Revision& operator=(const Revision&) {
        renew();
        return *this;
    }
    Revision& operator=(Revision&& other) noexcept {
        renew();
        other.renew();
        return *this;
    }
    ~Revision() = default;

    void renew() { value_ = next(); }
    std::uint64_t value() const { return value_; }

  private:
    static std::uint64_t next() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }
    std::uint64_t value_;
};

// A word looked up in a table, and the table's revision then: null with a
// revision when the table had no such word.
struct KeptWord {
    const std::string* word = nullptr;
    std::uint64_t revision = 0;
};

}  // namespace pr
