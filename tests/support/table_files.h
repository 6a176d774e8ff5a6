// Binary tables written from JSON rows with the table compiler's writer, into a folder of resources
// ("<folder>/Configs/<Type>.bytes"), for tests and benchmarks that need their own small data set.
//
//   TableFiles tables(dir);
//   tables.PutWorld({{"BuffConfig", json::array({TableFiles::G("BuffConfig", {{"id", 1}, {"type", 6}})})}});
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/tablec/schema.h"
#include "tools/tablec/table_writer.h"

namespace testing_support {

inline const std::filesystem::path& ContentDir() {
    static const std::filesystem::path dir = MINECASTLE_CONTENT_DIR;
    return dir;
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in);
}

// Our schema, read once.
inline const tablec::Schema& TableSchema() {
    static const tablec::Schema schema =
        tablec::ParseSchema(ReadJsonFile(ContentDir() / "tables/schema.json"));
    return schema;
}

class TableFiles {
public:
    explicit TableFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_ / "Configs");
    }

    void PutBytes(const std::string& type, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(folder_ / "Configs" / (type + ".bytes"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Rows keyed by column name, written in the schema's column order.
    static std::vector<uint8_t> Bytes(const std::string& type, const nlohmann::json& rows) {
        const tablec::TableSchema* table = TableSchema().Find(type);
        if (!table) throw std::runtime_error("no table " + type + " in the schema");
        return tablec::WriteTable(*table, rows);
    }
    void Put(const std::string& type, const nlohmann::json& rows) const { PutBytes(type, Bytes(type, rows)); }

    // A row of the type with every column zero, empty or 1 for group keys, overridden by `values`.
    static nlohmann::json Row(const std::string& type, const nlohmann::json& values) {
        nlohmann::json row = nlohmann::json::object();
        for (const auto& c : TableSchema().Find(type)->columns) {
            switch (c.kind) {
                case tablec::Kind::Int:
                    row[c.name] = c.group.empty() ? 0 : 1;
                    break;
                case tablec::Kind::Float:
                case tablec::Kind::Double:
                    row[c.name] = 0.0;
                    break;
                case tablec::Kind::String:
                    row[c.name] = "";
                    break;
                default:
                    row[c.name] = nlohmann::json::array();
            }
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            row[it.key()] = it.value();
        return row;
    }
    // A row of a grouped table, in group 1 unless said otherwise.
    static nlohmann::json G(const std::string& type, nlohmann::json values) {
        if (!values.contains("sub_id")) values["sub_id"] = 1;
        return Row(type, values);
    }
    // GameConfig 1 (every key 1, talk 0) and its tables: the given rows, every other table empty.
    void PutWorld(std::map<std::string, nlohmann::json> tables) const {
        Put("GameConfig", nlohmann::json::array({Row("GameConfig", {{"id", 1}, {"talkConfig", 0}})}));
        for (const auto& t : TableSchema().tables) {
            if (t.type != "GameConfig")
                Put(t.type, tables.count(t.type) ? tables[t.type] : nlohmann::json::array());
        }
    }

private:
    std::filesystem::path folder_;
};

}  // namespace testing_support
