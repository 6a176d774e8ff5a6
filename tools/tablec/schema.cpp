/*
 * Turns the parsed schema JSON into a Schema, throwing a SchemaError at the first problem it
 * meets. ParseSchema builds one table at a time: its type, path, sub-id flag and id rule, then its
 * columns, and appends it once the column order has been checked. Group targets are resolved in a
 * second pass over the finished list, so a column may point to a table listed later. Kind names in
 * the JSON and in messages come from one list that is searched in both directions.
 */
#include "tools/tablec/schema.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <utility>

namespace tablec {

namespace {
// KindFromName and KindName both scan this list, so a new Kind needs an entry here. Without one
// the schema cannot name it and messages show it as "?".
constexpr std::array<std::pair<Kind, const char*>, 7> kKinds{{{Kind::Int, "int"},
                                                              {Kind::Float, "float"},
                                                              {Kind::Double, "double"},
                                                              {Kind::String, "string"},
                                                              {Kind::IntArray, "int[]"},
                                                              {Kind::FloatArray, "float[]"},
                                                              {Kind::StringArray, "string[]"}}};

// `where` becomes the prefix of the error, so it has to say which table or column is being read. A
// missing key and a value of another type give the same error.
std::string Text(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key) || !j[key].is_string())
        throw SchemaError(fmt::format("{}: \"{}\" must be a string", where, key));
    return j[key].get<std::string>();
}
}  // namespace

std::optional<Kind> KindFromName(const std::string& name) {
    for (const auto& [kind, text] : kKinds) {
        if (name == text) return kind;
    }
    return std::nullopt;
}

const char* KindName(Kind kind) {
    for (const auto& [k, text] : kKinds) {
        if (k == kind) return text;
    }
    return "?";
}

// The result points into `columns`, so it must not be kept once that vector reallocates or is
// destroyed. A name that is not there gives null, which the validator uses to spot extra columns.
const ColumnSchema* TableSchema::Find(const std::string& column) const {
    for (const auto& c : columns) {
        if (c.name == column) return &c;
    }
    return nullptr;
}

const TableSchema* Schema::Find(const std::string& type) const {
    for (const auto& t : tables) {
        if (t.type == type) return &t;
    }
    return nullptr;
}

Schema ParseSchema(const Json& j) {
    if (!j.is_object() || !j.contains("tables") || !j["tables"].is_array())
        throw SchemaError("the schema must be an object with a \"tables\" array");
    Schema schema;
    for (const Json& t : j["tables"]) {
        if (!t.is_object()) throw SchemaError("every entry of \"tables\" must be an object");
        TableSchema table;
        table.type = Text(t, "type", "a table");
        const std::string where = "table " + table.type;
        // Only the tables appended so far are searched. That is enough, because the second of two
        // equal types finds the first.
        if (schema.Find(table.type)) throw SchemaError(where + " is listed twice");
        table.path = Text(t, "path", where);
        // The path names an output file of the build: it must stay inside the output folder.
        const std::filesystem::path path(table.path);
        // The ".." test looks at whole path parts, so "a/../b" is refused while a file called
        // "a..b" passes.
        if (table.path.empty() || path.is_absolute() ||
            std::any_of(path.begin(), path.end(),
                        [](const std::filesystem::path& part) { return part == ".."; }))
            throw SchemaError(
                fmt::format("{}: path \"{}\" must be relative, without \"..\"", where, table.path));
        if (!t.contains("has_sub_id") || !t["has_sub_id"].is_boolean())
            throw SchemaError(where + ": \"has_sub_id\" must be true or false");
        table.hasSubId = t["has_sub_id"].get<bool>();
        const std::string ids = Text(t, "ids", where);
        if (ids == "dense") {
            table.ids = IdRule::Dense;
        } else if (ids == "single") {
            table.ids = IdRule::Single;
        } else if (ids == "unique") {
            table.ids = IdRule::Unique;
        } else {
            throw SchemaError(fmt::format("{}: unknown id rule \"{}\"", where, ids));
        }
        if (!t.contains("columns") || !t["columns"].is_array())
            throw SchemaError(where + ": \"columns\" must be an array");
        // The set is made anew for each table, so two tables may share a column name but one table
        // cannot repeat it.
        std::set<std::string> names;
        for (const Json& c : t["columns"]) {
            if (!c.is_object()) throw SchemaError(where + ": every column must be an object");
            ColumnSchema column;
            column.name = Text(c, "name", where);
            const std::string kind = Text(c, "kind", where + " column " + column.name);
            auto k = KindFromName(kind);
            if (!k)
                throw SchemaError(fmt::format("{} column {}: unknown kind \"{}\"", where, column.name, kind));
            column.kind = *k;
            if (c.contains("group")) {
                column.group = Text(c, "group", where + " column " + column.name);
                // The kind must be parsed before this test. A group is accepted on a plain int
                // only, so an "int[]" column with a group is refused.
                if (column.kind != Kind::Int)
                    throw SchemaError(fmt::format("{} column {}: a group key is an int", where, column.name));
            }
            if (!names.insert(column.name).second)
                throw SchemaError(fmt::format("{}: column {} is listed twice", where, column.name));
            table.columns.push_back(std::move(column));
        }
        // The loader reads id first and sub_id second; the schema must say the same.
        const bool idFirst =
            !table.columns.empty() && table.columns[0].name == "id" && table.columns[0].kind == Kind::Int;
        // Worked out apart from has_sub_id so that the comparison below catches both mismatches.
        // With the flag true and columns id, name this is false and the table is refused; with the
        // flag false and columns id, sub_id (both int) it is true and the table is refused too.
        const bool subIdSecond = table.columns.size() >= 2 && table.columns[1].name == "sub_id" &&
                                 table.columns[1].kind == Kind::Int;
        if (!idFirst) throw SchemaError(where + ": the first column must be the int id");
        if (table.hasSubId != subIdSecond)
            throw SchemaError(where + (table.hasSubId ? ": the second column must be the int sub_id"
                                                      : ": has_sub_id is false but sub_id is a column"));
        schema.tables.push_back(std::move(table));
    }
    // An empty group marks a plain column and is skipped. A table may name itself as the target,
    // since it is in the list by now.
    for (const auto& t : schema.tables) {
        for (const auto& c : t.columns) {
            if (!c.group.empty() && !schema.Find(c.group))
                throw SchemaError(fmt::format("table {} column {}: group target {} is not a table", t.type,
                                              c.name, c.group));
        }
    }
    return schema;
}

std::string Fault::ToString() const {
    return fmt::format("{} row {} column {}: {}", table, row, column, message);
}

}  // namespace tablec
