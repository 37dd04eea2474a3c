#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pr {

// A growable list of ints whose reads and writes outside 0..count-1 fail.
class IntList {
  public:
    IntList() = default;
    IntList(std::initializer_list<int> values) : items_(values) {}

    void add(int value) { items_.push_back(value); }
    void clear() { items_.clear(); }
    int count() const { return static_cast<int>(items_.size()); }
    int get(int index) const { return items_.at(checked(index)); }
    void set(int index, int value) { items_.at(checked(index)) = value; }
    const std::vector<int>& items() const { return items_; }

  private:
    std::size_t checked(int index) const {
        if (index < 0 || index >= count()) {
            throw std::out_of_range("index " + std::to_string(index) + " is out of range");
        }
        return static_cast<std::size_t>(index);
    }
    std::vector<int> items_;
};

// Every order of the list equally likely (Fisher-Yates); `range(i, n)`
// draws an integer in [i, n).
template <class Range>
void shuffle(IntList& list, Range&& range) {
    for (int i = 0; i < list.count(); ++i) {
        int t = list.get(i);
        int j = range(i, list.count());
        list.set(i, list.get(j));
        list.set(j, t);
    }
}

}  // namespace pr
