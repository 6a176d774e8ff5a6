// Helpers over lists and other sequences: checked indexing, ordered iteration, extremes where the first of
// equal values wins, and pending-change collections applied on a flag.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "foundation/utility/array_utility.h"

namespace game {

struct ListUtility {
    // The item at the index. Past the end: warns and answers the last item; on an empty list (or a negative
    // index): warns and answers the default value.
    template <class T>
    static T Get(const std::vector<T>& list, int index) {
        if (list.empty()) {
            engine::Debug::LogWarning(fmt::format("一个元素都没有 还要去索引{0}的值", index));
            return T{};
        }
        if (index < 0) {
            engine::Debug::LogWarning(fmt::format("数组越界了!count ={0},indx = {1}", list.size(), index));
            return T{};
        }
        if (static_cast<size_t>(index) >= list.size()) {
            engine::Debug::LogWarning(
                fmt::format("数组越界了!count ={0},indx = {1}", list.size(), list.size() - 1));
            return list.back();
        }
        return list[static_cast<size_t>(index)];
    }
    template <class T, class F>
    static void ForEach(const std::vector<T>& list, F action) {
        for (const T& item : list)
            action(item);
    }
    template <class T, class F>
    static void ForEachi(const std::vector<T>& list, F action) {
        for (size_t i = 0; i < list.size(); ++i)
            action(list[i], static_cast<int>(i));
    }
    // Stops at the first item for which the predicate is true.
    template <class T, class Pred>
    static void ForEachBreakOnTrue(const std::vector<T>& list, Pred pred) {
        for (const T& item : list) {
            if (pred(item)) return;
        }
    }
    // Appends the first min(count, additions) additions; a negative count appends nothing.
    template <class T>
    static void AddRange(std::vector<T>& list, const std::vector<T>& additions, int count) {
        if (count <= 0) return;
        size_t n = std::min(additions.size(), static_cast<size_t>(count));
        list.insert(list.end(), additions.begin(), additions.begin() + static_cast<std::ptrdiff_t>(n));
    }
    template <class T, class KeyOf>
    static auto ToDictionary(const std::vector<T>& list, KeyOf keyOf) {
        return ArrayUtility::ToDictionary(list, keyOf);
    }
};

struct EnumerableUtility {
    template <class Seq, class Pred>
    static auto FindA(const Seq& items, Pred pred) {
        using T = std::decay_t<decltype(*std::begin(items))>;
        for (const auto& item : items) {
            if (pred(item)) return T(item);
        }
        return T{};
    }
    // The element with the largest value (the first of equal ones); the default element when empty.
    template <class Seq, class Sel>
    static auto Max(const Seq& items, Sel selector) {
        float best;
        return Max(items, selector, best);
    }
    template <class Seq, class Sel, class V>
    static auto Max(const Seq& items, Sel selector, V& value) {
        return Extreme(items, selector, value, std::numeric_limits<V>::lowest(),
                       [](V a, V b) { return a > b; });
    }
    template <class Seq, class Sel>
    static auto Min(const Seq& items, Sel selector) {
        using V = std::decay_t<decltype(selector(*std::begin(items)))>;
        V best;
        return Min(items, selector, best);
    }
    template <class Seq, class Sel, class V>
    static auto Min(const Seq& items, Sel selector, V& value) {
        return Extreme(items, selector, value, std::numeric_limits<V>::max(), [](V a, V b) { return a < b; });
    }

private:
    template <class Seq, class Sel, class V, class Better>
    static auto Extreme(const Seq& items, Sel selector, V& value, V start, Better better) {
        using T = std::decay_t<decltype(*std::begin(items))>;
        T found{};
        value = start;
        for (const auto& item : items) {
            V v = static_cast<V>(selector(item));
            if (better(v, value)) {
                value = v;
                found = item;
            }
        }
        return found;
    }
};

struct HashSetExtention {
    template <class Set, class Pred>
    static auto Find(const Set& set, Pred pred) {
        return EnumerableUtility::FindA(set, pred);
    }
};

// Pending additions or removals applied to a target only when the flag is set; then the pending
// collection is emptied and the flag cleared.
struct ICollectionExtension {
    template <class Target, class Pending>
    static void Add(Target& target, Pending* pending, bool& flag) {
        if (!pending || !flag) return;
        for (const auto& item : *pending)
            target.insert(target.end(), item);
        pending->clear();
        flag = false;
    }
    template <class Target, class Pending>
    static void Remove(Target& target, Pending* pending, bool& flag) {
        if (!pending || !flag) return;
        for (const auto& item : *pending) {
            auto it = std::find(target.begin(), target.end(), item);
            if (it != target.end()) target.erase(it);
        }
        pending->clear();
        flag = false;
    }
};

}  // namespace game
