// Base of the configuration records, and the attribute that names where a record type's table lives.
#pragma once

#include <string>
#include <string_view>

#include "foundation/framework/util.h"

namespace Vessmark {

// The resource path of a record type's table ("Configs/" + the type's name). A record type states it as
// `static constexpr ConfigInfo kConfigInfo{...}`; a type without one cannot be loaded.
struct ConfigInfo {
    std::string_view m_path;
    constexpr std::string_view Path() const { return m_path; }
};

// One read-only row of a configuration table, keyed by `id`; `sub_id` is the group key that group
// look-ups match (it stays 0 for the types that have no such column).
class BaseConfig {
public:
    BaseConfig() = default;
    virtual ~BaseConfig() = default;
    BaseConfig(const BaseConfig&) = delete;
    BaseConfig& operator=(const BaseConfig&) = delete;

    int id = 0;
    int sub_id = 0;

    // "id:" and the id, then a line break, a blank, the column name, ":" and the value for every further
    // column; arrays and resolved groups print a type label, not their elements.
    virtual std::string ToString() const = 0;
    // Reads one record's columns from `data` at `index`, leaving `index` just past the record. Throws
    // OutOfRangeError when the bytes end inside the record.
    virtual void Serialize(Util::Bytes data, int& index) = 0;
};

}  // namespace Vessmark
