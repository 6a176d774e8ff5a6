// Columns of the configuration records: each record type lists its columns (name and member, in file
// order) once, and reading, the text form and tests all walk that list.
//
//   struct StarConfig : ConfigRecord<StarConfig> {
//       int item = 0, itemNum = 0;
//       static constexpr auto Columns() {
//           return std::tuple{Col("item", &StarConfig::item), Col("itemNum", &StarConfig::itemNum)};
//       }
//   };
//
// Column kinds and their encodings: int (int32), an enumeration (int32), float, double, string, int[],
// float[], string[], and Group<R>: an int32 group key resolved, while the record is read, into the records
// of table R whose sub_id equals it (in R's file order).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/tables/base_config.h"
#include "data/tables/config_mgr.h"
#include "foundation/framework/util.h"

namespace Vessmark {

// A resolved group: the records of another table, fixed at read time.
template <class R>
using Group = std::vector<const R*>;

template <class Owner, class M>
struct Column {
    using Member = M;
    std::string_view name;
    M Owner::*member;
};

template <class Owner, class M>
constexpr Column<Owner, M> Col(std::string_view name, M Owner::*member) {
    return {name, member};
}

// Plain decimal text of a number, shortest form that reads back the same ("1.1", "2500000000000000").
std::string NumberText(double value);
std::string NumberText(float value);

template <class M, class = void>
struct ColumnCodec;

template <>
struct ColumnCodec<int32_t> {
    static void Read(Util::Bytes data, int& index, int32_t& out) { out = Util::ReadIntU(data, index); }
    static std::string Text(int32_t v) { return std::to_string(v); }
};

template <class E>
struct ColumnCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(std::is_same_v<std::underlying_type_t<E>, int32_t>);
    static void Read(Util::Bytes data, int& index, E& out) {
        out = static_cast<E>(Util::ReadIntU(data, index));
    }
    static std::string Text(E v) { return std::to_string(static_cast<int32_t>(v)); }
};

template <>
struct ColumnCodec<float> {
    static void Read(Util::Bytes data, int& index, float& out) { out = Util::ReadFloatU(data, index); }
    static std::string Text(float v) { return NumberText(v); }
};

template <>
struct ColumnCodec<double> {
    static void Read(Util::Bytes data, int& index, double& out) { out = Util::ReadDoubleU(data, index); }
    static std::string Text(double v) { return NumberText(v); }
};

template <>
struct ColumnCodec<std::string> {
    static void Read(Util::Bytes data, int& index, std::string& out) { out = Util::ReadStringU(data, index); }
    static std::string Text(const std::string& v) { return v; }
};

template <>
struct ColumnCodec<std::vector<int32_t>> {
    static void Read(Util::Bytes data, int& index, std::vector<int32_t>& out) {
        out = Util::ReadIntArrayU(data, index);
    }
    static std::string Text(const std::vector<int32_t>&) { return "int[]"; }
};

template <>
struct ColumnCodec<std::vector<float>> {
    static void Read(Util::Bytes data, int& index, std::vector<float>& out) {
        out = Util::ReadFloatArrayU(data, index);
    }
    static std::string Text(const std::vector<float>&) { return "float[]"; }
};

template <>
struct ColumnCodec<std::vector<std::string>> {
    static void Read(Util::Bytes data, int& index, std::vector<std::string>& out) {
        out = Util::ReadStringArrayU(data, index);
    }
    static std::string Text(const std::vector<std::string>&) { return "string[]"; }
};

template <class R>
struct ColumnCodec<Group<R>> {
    static void Read(Util::Bytes data, int& index, Group<R>& out) {
        const int32_t key = Util::ReadIntU(data, index);
        // Reads R first when it is not registered yet: the nested, depth-first read of the tables.
        out = ConfigMgr::Instance().FindConfigArray<R>(key);
    }
    static std::string Text(const Group<R>&) { return std::string(R::kTypeName) + "[]"; }
};

// Base of the record types: reads `id`, `sub_id` when the type has one, then T::Columns() in order.
template <class T, bool HasSubId = true>
class ConfigRecord : public BaseConfig {
public:
    static constexpr bool kHasSubId = HasSubId;

    void Serialize(Util::Bytes data, int& index) override {
        id = Util::ReadIntU(data, index);
        if constexpr (HasSubId) sub_id = Util::ReadIntU(data, index);
        T& self = static_cast<T&>(*this);
        std::apply(
            [&](const auto&... column) {
                (ColumnCodec<typename std::decay_t<decltype(column)>::Member>::Read(data, index,
                                                                                    self.*(column.member)),
                 ...);
            },
            T::Columns());
    }

    std::string ToString() const override {
        std::string out = "id:" + std::to_string(id);
        if constexpr (HasSubId) out += "\n sub_id:" + std::to_string(sub_id);
        const T& self = static_cast<const T&>(*this);
        std::apply(
            [&](const auto&... column) {
                ((out +=
                  "\n " + std::string(column.name) + ":" +
                  ColumnCodec<typename std::decay_t<decltype(column)>::Member>::Text(self.*(column.member))),
                 ...);
            },
            T::Columns());
        return out;
    }
};

}  // namespace Vessmark
