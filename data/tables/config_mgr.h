// The table store: every configuration table is read from its resource the first time any part of the
// game asks for it, kept for the whole run keyed by id, and answered by id, by group key and in file order.
//
// A record type T offers `static constexpr std::string_view kTypeName` and `kConfigInfo` (its resource
// path). Reading a record may look up other tables (group keys); those are read first, depth first, so a
// table is registered before its first byte is read and a look-up made while it is being read sees the
// records read so far. Records are never moved or changed once added: groups point into other tables.
//
// Failures are logged through Vessmark::Log::Error and leave what could be read:
//   "加载配置失败:" + type   no path, no resource, or bytes that end inside a record (the whole records
//                            read before it stay)
//   "存在重复配置:" + record  a second record with an id already held; the first stays
// Game thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/tables/base_config.h"
#include "foundation/utility/singleton.h"

namespace Vessmark {

// One table: records in file order, looked up by id.
class ConfigTable {
public:
    ConfigTable() = default;
    ConfigTable(ConfigTable&&) = default;
    ConfigTable& operator=(ConfigTable&&) = default;

    const BaseConfig* Get(int id) const;
    template <class T>
    const T* Get(int id) const {
        return static_cast<const T*>(Get(id));
    }
    const std::vector<std::unique_ptr<BaseConfig>>& rows() const { return rows_; }
    int size() const { return static_cast<int>(rows_.size()); }
    // False (and the record is not kept) when the id is already held.
    bool Add(std::unique_ptr<BaseConfig> record);
    void Reserve(size_t records);

private:
    std::vector<std::unique_ptr<BaseConfig>> rows_;
    std::unordered_map<int, const BaseConfig*> byId_;
};

class ConfigMgr : public NormalSingleScript<ConfigMgr> {
public:
    ConfigMgr() = default;

    // Reads T's table once per run, also when that first read failed.
    template <class T>
    void LoadConfig() {
        Ensure(TypeOf<T>());
    }
    // The record with that id, null when absent.
    template <class T>
    const T* GetConfig(int id) {
        return Ensure(TypeOf<T>()).template Get<T>(id);
    }
    // A new array of all records of T in file order.
    template <class T>
    std::vector<const T*> GetAllConfig() {
        const ConfigTable& table = Ensure(TypeOf<T>());
        std::vector<const T*> out;
        out.reserve(table.rows().size());
        for (const auto& r : table.rows())
            out.push_back(static_cast<const T*>(r.get()));
        return out;
    }
    template <class T>
    int GetConfigSize() {
        return Ensure(TypeOf<T>()).size();
    }
    // A new array of the records whose sub_id equals the key, in file order; empty when none.
    template <class T>
    std::vector<const T*> FindConfigArray(int key) {
        std::vector<const T*> out;
        for (const auto& r : Ensure(TypeOf<T>()).rows()) {
            if (r->sub_id == key) out.push_back(static_cast<const T*>(r.get()));
        }
        return out;
    }
    // The first record whose sub_id equals the key, or null.
    template <class T>
    const T* FindConfig(int key) {
        for (const auto& r : Ensure(TypeOf<T>()).rows()) {
            if (r->sub_id == key) return static_cast<const T*>(r.get());
        }
        return nullptr;
    }
    // T's table read into a fresh table with the same rules, not registered in the store.
    template <class T>
    ConfigTable LoadConfigNoCache() {
        ConfigTable table;
        Read(TypeOf<T>(), table);
        return table;
    }

    // Whether T's table has been registered (read or being read).
    template <class T>
    bool IsLoaded() const {
        return m_allConfig.count(std::type_index(typeid(T))) > 0;
    }

private:
    struct RecordType {
        std::type_index type;
        std::string name;
        const ConfigInfo* info;  // null: the type names no table
        std::unique_ptr<BaseConfig> (*make)();
    };

    template <class T>
    static const RecordType& TypeOf() {
        static_assert(std::is_base_of_v<BaseConfig, T>);
        static const RecordType type{typeid(T), std::string(T::kTypeName), InfoOf<T>(),
                                     [] { return std::unique_ptr<BaseConfig>(new T()); }};
        return type;
    }
    template <class T>
    static const ConfigInfo* InfoOf() {
        if constexpr (requires { T::kConfigInfo; }) {
            return &T::kConfigInfo;
        } else {
            return nullptr;
        }
    }

    // The registered table of the type, read first when it is not registered yet.
    ConfigTable& Ensure(const RecordType& type);
    void Read(const RecordType& type, ConfigTable& table);

    // Node-based, so a table keeps its place while nested reads register others.
    std::unordered_map<std::type_index, std::unique_ptr<ConfigTable>> m_allConfig;
};

}  // namespace Vessmark
