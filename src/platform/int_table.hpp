#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pr {

// A table from int keys to int values. Reading an absent key and adding a
// present one are failures, as the board maps expect. The entries are kept
// sorted by key in one vector, which a new deal refills without allocating.
class IntTable {
  public:
    void add(int key, int value) {
        // Boards are filled key after key: those go on the end.
        if (entries_.empty() || entries_.back().first < key) {
            entries_.emplace_back(key, value);
            return;
        }
        auto it = lower(key);
        if (it != entries_.end() && it->first == key) {
            throw std::invalid_argument("an item with the key " + std::to_string(key) +
                                        " has already been added");
        }
        entries_.insert(it, {key, value});
    }
    void remove(int key) {
        auto it = lower(key);
        if (it != entries_.end() && it->first == key) entries_.erase(it);
    }
    int at(int key) const {
        // A board map holds the keys 0..n-1, each at its own place.
        if (key >= 0 && key < count() && entries_[static_cast<std::size_t>(key)].first == key)
            return entries_[static_cast<std::size_t>(key)].second;
        auto it = lower(key);
        if (it == entries_.end() || it->first != key) {
            throw std::out_of_range("the key " + std::to_string(key) +
                                    " was not present in the table");
        }
        return it->second;
    }
    bool contains(int key) const {
        auto it = lower(key);
        return it != entries_.end() && it->first == key;
    }
    void clear() { entries_.clear(); }
    int count() const { return static_cast<int>(entries_.size()); }

  private:
    using Entry = std::pair<int, int>;
    std::vector<Entry>::iterator lower(int key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, int k) { return e.first < k; });
    }
    std::vector<Entry>::const_iterator lower(int key) const {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, int k) { return e.first < k; });
    }
    std::vector<Entry> entries_;
};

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
