// Table tests: a runtime whose resources are a fresh folder of table files only (no assets overlay, no
// generated tables), tables written there from JSON rows with the table compiler's writer, and the
// framework logger's errors recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "foundation/framework/log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The framework logger's Error lines, collected while the test runs.
class FrameworkErrors {
public:
    FrameworkErrors() {
        Vessmark::Log::SetEnabledError(true);
        Vessmark::Log::SetLogCallback(true);
        id_ = Vessmark::Log::RegisterLogCallback(
            [this](const std::string& line, const std::string&, int) { lines_.push_back(line); });
    }
    ~FrameworkErrors() { Vessmark::Log::RemoveLogCallback(id_); }
    FrameworkErrors(const FrameworkErrors&) = delete;
    FrameworkErrors& operator=(const FrameworkErrors&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    int Count(std::string_view contains) const {
        int n = 0;
        for (const auto& l : lines_)
            n += l.find(contains) != std::string::npos;
        return n;
    }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int id_ = 0;
};

class TableTest : public GameTest {
protected:
    TableTest() {
        options_.overlay = tables_.path();
        options_.generated.clear();
        Restart();
    }

    void PutBytes(const std::string& type, const std::vector<uint8_t>& bytes) {
        files_.PutBytes(type, bytes);
    }
    static std::vector<uint8_t> Bytes(const std::string& type, const nlohmann::json& rows) {
        return TableFiles::Bytes(type, rows);
    }
    void Put(const std::string& type, const nlohmann::json& rows) { files_.Put(type, rows); }
    static nlohmann::json Row(const std::string& type, const nlohmann::json& values) {
        return TableFiles::Row(type, values);
    }
    static nlohmann::json G(const std::string& type, nlohmann::json values) {
        return TableFiles::G(type, std::move(values));
    }
    void PutWorld(std::map<std::string, nlohmann::json> tables) { files_.PutWorld(std::move(tables)); }

    FrameworkErrors errors;

private:
    TempDir tables_{"minecastle-tables"};
    TableFiles files_{tables_.path()};
};

}  // namespace testing_support
