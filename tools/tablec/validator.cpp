/*
 * Loads the tables' JSON sources and checks them against the schema, gathering faults in a list
 * instead of stopping at the first. LoadDataSet keeps the sources that parse, CheckStructure
 * compares each table with its schema row by row, and Validate goes on to CheckRules only if that
 * found nothing, because the rules take well-formed rows for granted. Read faults go to the
 * caller's list while Validate returns its own, so a table source that failed to load appears in
 * both, as unreadable or not JSON in the first and as missing in the second.
 */
#include "tools/tablec/validator.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace tablec {

namespace {

constexpr double kExactDouble = 9007199254740992.0;  // 2^53: whole numbers up to it are exact

std::optional<Json> ReadJson(const std::filesystem::path& file, const std::string& table,
                             std::vector<Fault>& faults) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        faults.push_back({table, "-", "-", fmt::format("source {} cannot be read", file.string())});
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Json::parse throws on malformed text, an empty file included. Catching it here turns it into
    // a fault, so the remaining sources are still read.
    try {
        return Json::parse(text.str());
    } catch (const Json::exception& e) {
        faults.push_back(
            {table, "-", "-", fmt::format("source {} is not JSON: {}", file.string(), e.what())});
        return std::nullopt;
    }
}

std::string Shown(const Json& v) {
    std::string text = v.dump();
    // Keeps messages short: text of up to 40 bytes is shown whole, while 41 bytes become the first
    // 37 plus "...", 40 in total.
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Empty when the value has the kind, else what is wrong.
std::string KindFault(Kind kind, const Json& v) {
    // Checks one scalar. The array kinds call it for their elements with the base kind, so an
    // element obeys the same limits as a single cell.
    auto element = [](Kind k, const Json& e) -> std::string {
        switch (k) {
            case Kind::Int:
                // The JSON type decides, not the value: 3 is an integer but 3.0 is stored as a
                // float and is refused.
                if (!e.is_number_integer()) return "expected an int, got " + Shown(e);
                // Unsigned values are compared as unsigned. Read as int64, 18446744073709551615
                // would turn into -1 and slip through the range test.
                if (e.is_number_unsigned()
                        ? e.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                        : (e.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                           e.get<int64_t>() > std::numeric_limits<int32_t>::max()))
                    return Shown(e) + " is outside int32";
                return {};
            case Kind::Float:
                if (!e.is_number() || !std::isfinite(e.get<double>()))
                    return "expected a float, got " + Shown(e);
                // Keeps the later cast to float within range: 1e39 is refused, as the largest
                // float is about 3.4e38. Losing precision is not a fault.
                if (std::abs(e.get<double>()) > std::numeric_limits<float>::max())
                    return Shown(e) + " is outside float";
                return {};
            case Kind::Double:
                if (!e.is_number() || !std::isfinite(e.get<double>()))
                    return "expected a double, got " + Shown(e);
                // The limit itself passes, so 9007199254740992 is accepted and 9007199254740994 is
                // refused.
                if (std::abs(e.get<double>()) > kExactDouble) return Shown(e) + " is past 2^53";
                return {};
            case Kind::String:
                return e.is_string() ? std::string() : "expected a string, got " + Shown(e);
            default:
                return {};
        }
    };
    switch (kind) {
        case Kind::IntArray:
        case Kind::FloatArray:
        case Kind::StringArray: {
            if (!v.is_array()) return fmt::format("expected {}, got {}", KindName(kind), Shown(v));
            const Kind base = kind == Kind::IntArray     ? Kind::Int
                              : kind == Kind::FloatArray ? Kind::Float
                                                         : Kind::String;
            // Stops at the first bad element and reports its zero-based index. An empty array
            // passes.
            for (size_t i = 0; i < v.size(); ++i) {
                std::string f = element(base, v[i]);
                if (!f.empty()) return fmt::format("element {}: {}", i, f);
            }
            return {};
        }
        default:
            return element(kind, v);
    }
}

void CheckTable(const TableSchema& table, const Json& rows, std::vector<Fault>& faults) {
    auto fault = [&](std::string row, std::string column, std::string message) {
        faults.push_back({table.type, std::move(row), std::move(column), std::move(message)});
    };
    if (!rows.is_array()) {
        fault("-", "-", "the source must be one JSON array of rows");
        return;
    }
    std::set<int64_t> ids;
    for (size_t n = 0; n < rows.size(); ++n) {
        const Json& r = rows[n];
        // The order of the tests matters: r["id"] on a const value needs an object that holds the
        // key, so both are established first.
        const bool idOk = r.is_object() && r.contains("id") && KindFault(Kind::Int, r["id"]).empty();
        const std::string rid = idOk ? std::to_string(r["id"].get<int64_t>()) : fmt::format("#{}", n + 1);
        if (!r.is_object()) {
            fault(rid, "-", "a row must be a JSON object keyed by column name");
            continue;
        }
        for (const ColumnSchema& c : table.columns) {
            if (!r.contains(c.name)) {
                fault(rid, c.name, "column missing");
            } else if (std::string f = KindFault(c.kind, r[c.name]); !f.empty()) {
                fault(rid, c.name, f);
            }
        }
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (!table.Find(it.key())) fault(rid, it.key(), "extra column (not in the schema)");
        }
        // There is no id to compare in this row. The column loop has already reported it, since
        // ParseSchema makes id an int column of every table.
        if (!idOk) continue;
        const int64_t id = r["id"].get<int64_t>();
        if (!ids.insert(id).second) fault(rid, "id", "duplicate id (the loader would drop this row)");
        // n counts from zero, so the third row must have id 3. Ids 1, 3, 3 give two faults: the
        // second row must be 2, and the third is a duplicate although its position fits.
        if (table.ids == IdRule::Dense && id != static_cast<int64_t>(n + 1))
            fault(rid, "id", fmt::format("must be {}: ids are 1..N in file order", n + 1));
    }
    // Checked after the loop and on the whole table, so that an empty array, which the loop never
    // enters, is a fault as well.
    if (table.ids == IdRule::Single) {
        const bool one =
            rows.size() == 1 && rows[0].is_object() && rows[0].contains("id") && rows[0]["id"] == 1;
        if (!one) fault("-", "id", "must hold exactly one row, id 1");
    }
}

}  // namespace

DataSet LoadDataSet(const Schema& schema, const std::filesystem::path& sources,
                    const std::filesystem::path& scene, const std::filesystem::path& links,
                    std::vector<Fault>& faults) {
    DataSet data;
    for (const TableSchema& t : schema.tables) {
        // A failed read adds no key at all, and that absence is what CheckStructure reports as a
        // missing source.
        if (auto j = ReadJson(sources / (t.type + ".json"), t.type, faults))
            data.tables[t.type] = std::move(*j);
    }
    if (!scene.empty()) {
        if (auto j = ReadJson(scene, "GameOtherConfig", faults)) data.scene = std::move(*j);
    }
    if (!links.empty()) {
        if (auto j = ReadJson(links, "SceneLinks", faults)) data.links = std::move(*j);
    }
    return data;
}

std::vector<Fault> CheckStructure(const Schema& schema, const DataSet& data) {
    std::vector<Fault> faults;
    for (const TableSchema& t : schema.tables) {
        auto it = data.tables.find(t.type);
        if (it == data.tables.end()) {
            faults.push_back({t.type, "-", "-", "source missing"});
            continue;
        }
        CheckTable(t, it->second, faults);
    }
    // The opposite direction of the loop above. LoadDataSet takes its keys from the schema, so
    // this matters for a data set filled in another way or loaded with a different schema.
    for (const auto& [type, rows] : data.tables) {
        if (!schema.Find(type))
            faults.push_back({type, "-", "-", "a source for a table the schema does not know"});
    }
    return faults;
}

std::vector<Fault> Validate(const Schema& schema, const DataSet& data) {
    std::vector<Fault> faults = CheckStructure(schema, data);
    if (faults.empty()) faults = CheckRules(schema, data);
    return faults;
}

}  // namespace tablec
