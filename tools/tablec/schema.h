// The table schema (content/tables/schema.json): every table's columns in file order with their binary
// kind, its group keys and its id rule; and the faults the compiler reports.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tablec {

using Json = nlohmann::json;

enum class Kind { Int, Float, Double, String, IntArray, FloatArray, StringArray };

// "int", "float[]", ...; nullopt for an unknown kind.
std::optional<Kind> KindFromName(const std::string& name);
const char* KindName(Kind kind);

// ids 1..N in file order | exactly one row, id 1 | unique across the table
enum class IdRule { Dense, Single, Unique };

struct ColumnSchema {
    std::string name;
    Kind kind = Kind::Int;
    std::string group;  // the table a group key resolves into; empty for plain columns
};

struct TableSchema {
    std::string type;
    std::string path;
    bool hasSubId = true;
    IdRule ids = IdRule::Unique;
    std::vector<ColumnSchema> columns;  // id first, then sub_id where the table has one

    const ColumnSchema* Find(const std::string& column) const;
};

struct Schema {
    std::vector<TableSchema> tables;
    const TableSchema* Find(const std::string& type) const;
};

class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SchemaError naming what is wrong.
Schema ParseSchema(const Json& j);

// One fault of the sources: the table, the row (its id, "#n" for the n-th row without a usable id, "-"
// for the whole table) and the column ("-" for the whole row).
struct Fault {
    std::string table;
    std::string row;
    std::string column;
    std::string message;

    std::string ToString() const;  // "HeroConfig row 3 column baseStar: must be 1..5"
    bool operator==(const Fault&) const = default;
};

}  // namespace tablec
