// Helpers over dictionaries (any std::map-like container).
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace game {

struct DictionaryExtension {
    // The value of the key; when absent, the factory's result (a value-initialised one without a factory)
    // is added and returned.
    template <class Map, class Factory>
    static typename Map::mapped_type& GetOrNewAdd(Map& dict, const typename Map::key_type& key,
                                                  Factory factory) {
        auto it = dict.find(key);
        if (it != dict.end()) return it->second;
        return dict.emplace(key, factory()).first->second;
    }
    template <class Map>
    static typename Map::mapped_type& GetOrNewAdd(Map& dict, const typename Map::key_type& key) {
        return GetOrNewAdd(dict, key, [] { return typename Map::mapped_type{}; });
    }
    // Copies every entry of the source; with override the source wins, without it existing keys keep theirs.
    template <class Map>
    static void Add(Map& dict, const Map* source, bool override) {
        if (!source) return;
        for (const auto& [k, v] : *source) {
            if (override) {
                dict.insert_or_assign(k, v);
            } else {
                dict.emplace(k, v);
            }
        }
    }
    template <class Map, class Convert>
    static auto ConvertAll(const Map& dict, Convert convert) {
        std::map<typename Map::key_type, std::decay_t<decltype(convert(dict.begin()->second))>> out;
        for (const auto& [k, v] : dict)
            out.emplace(k, convert(v));
        return out;
    }
    template <class Map, class Pred>
    static Map FindAll(const Map& dict, Pred pred) {
        Map out;
        FindAll(dict, pred, out);
        return out;
    }
    // Fills a given dictionary.
    template <class Map, class Pred>
    static void FindAll(const Map& dict, Pred pred, Map& out) {
        for (const auto& [k, v] : dict) {
            if (pred(k, v)) out.insert_or_assign(k, v);
        }
    }
    // Fills a given list with the matching entries.
    template <class Map, class Pred>
    static void FindAll(const Map& dict, Pred pred,
                        std::vector<std::pair<typename Map::key_type, typename Map::mapped_type>>& out) {
        for (const auto& [k, v] : dict) {
            if (pred(k, v)) out.emplace_back(k, v);
        }
    }
};

}  // namespace game
