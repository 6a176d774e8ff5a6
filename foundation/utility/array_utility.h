// Helpers over arrays (std::vector). An array is never changed in place: every operation that changes one
// returns a new array. An index outside the array changes nothing (the copy comes back as it was).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace game {

struct ArrayUtility {
    template <class T>
    static std::vector<T> Add(const std::vector<T>& array, T item) {
        std::vector<T> out = array;
        out.push_back(std::move(item));
        return out;
    }
    // index may be the length (appends).
    template <class T>
    static std::vector<T> Insert(const std::vector<T>& array, T item, int index) {
        std::vector<T> out = array;
        if (index < 0 || static_cast<size_t>(index) > out.size()) return out;
        out.insert(out.begin() + index, std::move(item));
        return out;
    }
    // Takes out the first equal item.
    template <class T>
    static std::vector<T> Remove(const std::vector<T>& array, const T& item) {
        std::vector<T> out = array;
        auto it = std::find(out.begin(), out.end(), item);
        if (it != out.end()) out.erase(it);
        return out;
    }
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& array, int index) {
        std::vector<T> out = array;
        if (!InRange(out, index)) return out;
        out.erase(out.begin() + index);
        return out;
    }
    // Takes the item out, then inserts it at the new index of the shorter array.
    template <class T>
    static std::vector<T> Move(const std::vector<T>& array, int oldIndex, int newIndex) {
        std::vector<T> out = array;
        if (!InRange(out, oldIndex) || !InRange(out, newIndex)) return out;
        T item = std::move(out[static_cast<size_t>(oldIndex)]);
        out.erase(out.begin() + oldIndex);
        out.insert(out.begin() + newIndex, std::move(item));
        return out;
    }
    template <class T>
    static std::vector<T> Reverse(const std::vector<T>& array) {
        return std::vector<T>(array.rbegin(), array.rend());
    }
    // Stable, so equal items keep their order.
    template <class T>
    static std::vector<T> Sort(const std::vector<T>& array) {
        std::vector<T> out = array;
        std::stable_sort(out.begin(), out.end());
        return out;
    }
    template <class T, class Less>
    static std::vector<T> Sort(const std::vector<T>& array, Less less) {
        std::vector<T> out = array;
        std::stable_sort(out.begin(), out.end(), less);
        return out;
    }
    template <class T>
    static std::vector<T> Copy(const std::vector<T>& array) {
        return array;
    }

    // The first match, or the default value.
    template <class T, class Pred>
    static T FindA(const std::vector<T>& array, Pred pred) {
        for (const T& item : array) {
            if (pred(item)) return item;
        }
        return T{};
    }
    template <class T, class Pred>
    static std::vector<T> FindAll(const std::vector<T>& array, Pred pred) {
        std::vector<T> out;
        for (const T& item : array) {
            if (pred(item)) out.push_back(item);
        }
        return out;
    }
    // A later item with the same key replaces an earlier one.
    template <class T, class KeyOf>
    static auto ToDictionary(const std::vector<T>& array, KeyOf keyOf) {
        std::map<std::decay_t<decltype(keyOf(array.front()))>, T> out;
        for (const T& item : array)
            out.insert_or_assign(keyOf(item), item);
        return out;
    }

private:
    template <class T>
    static bool InRange(const std::vector<T>& array, int index) {
        return index >= 0 && static_cast<size_t>(index) < array.size();
    }
};

}  // namespace game
