#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pr {

// A table from int keys to int values. Reading an absent key and adding a
// present one are failures, as the board maps expect.
class IntTable {
  public:
    void add(int key, int value) {
        if (!entries_.emplace(key, value).second) {
            throw std::invalid_argument("an item with the key " + std::to_string(key) +
                                        " has already been added");
        }
    }
    void remove(int key) { entries_.erase(key); }
    int at(int key) const {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            throw std::out_of_range("the key " + std::to_string(key) +
                                    " was not present in the table");
        }
        return it->second;
    }
    bool contains(int key) const { return entries_.count(key) != 0; }
    void clear() { entries_.clear(); }
    int count() const { return static_cast<int>(entries_.size()); }

  private:
    std::map<int, int> entries_;
};

// A growable list of ints whose reads and writes outside 0..count-1 fail.
class IntList {
  public:
    IntList() = default;
    IntList(std::initializer_list<int> values) : items_(values) {}

    void add(int value) { items_.push_back(value); }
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
