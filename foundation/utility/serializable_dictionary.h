// A dictionary the engine can store: in templates and data assets it is kept as two lists, "keys" and
// "values", refilled from the dictionary before it is written and read back into it after loading.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

template <class K, class V>
class SerializableDictionary : public std::map<K, V> {
public:
    std::vector<K> keys;
    std::vector<V> values;

    // Before the engine stores it: the two lists from the dictionary, in its (key) order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }
    // After the engine loads it: the pairs of the two lists up to the shorter one. A key that repeats keeps
    // its first value (and is reported) rather than failing the whole load.
    void OnAfterDeserialize() {
        this->clear();
        const size_t n = std::min(keys.size(), values.size());
        bool repeated = false;
        for (size_t i = 0; i < n; ++i)
            repeated |= !this->emplace(keys[i], values[i]).second;
        if (repeated)
            engine::Debug::LogWarning("SerializableDictionary: a repeated key kept its first value");
    }
};

}  // namespace game

namespace engine {

template <class K, class V>
struct FieldCodec<game::SerializableDictionary<K, V>> {
    static const char* Name() { return "dictionary"; }
    static void Read(game::SerializableDictionary<K, V>& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object()) detail::CodecError("an object with \"keys\" and \"values\"", v);
        out.keys.clear();
        out.values.clear();
        if (v.contains("keys")) FieldCodec<std::vector<K>>::Read(out.keys, v["keys"], ctx);
        if (v.contains("values")) FieldCodec<std::vector<V>>::Read(out.values, v["values"], ctx);
        out.OnAfterDeserialize();
    }
    static Json Write(const game::SerializableDictionary<K, V>& v, WriteContext& ctx) {
        auto copy = v;
        copy.OnBeforeSerialize();
        return Json{{"keys", FieldCodec<std::vector<K>>::Write(copy.keys, ctx)},
                    {"values", FieldCodec<std::vector<V>>::Write(copy.values, ctx)}};
    }
};

}  // namespace engine
