// The table compiler's tests: our schema and data set, read once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tools/tablec/schema.h"
#include "tools/tablec/validator.h"

namespace testing_support {

inline std::filesystem::path ContentDir() {
    // The build must define this macro as a string holding the path of the content folder.
    return MINECASTLE_CONTENT_DIR;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // Makes missing parent folders first, since opening a stream does not; an existing file is
    // replaced whole.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class TablecTest : public ::testing::Test {
protected:
    static const tablec::Schema& schema() {
        // The lambda runs on the first call only, and later calls in the process share the result,
        // so it has to stay const.
        static const tablec::Schema s = [] {
            std::ifstream in(ContentDir() / "tables/schema.json");
            return tablec::ParseSchema(tablec::Json::parse(in));
        }();
        return s;
    }
    // Our data set with its scene data; a copy for each test to break.
    static const tablec::DataSet& ours() {
        static const tablec::DataSet d = [] {
            std::vector<tablec::Fault> faults;
            auto data = tablec::LoadDataSet(schema(), ContentDir() / "tables",
                                            ContentDir() / "scene/GameOtherConfig.json",
                                            ContentDir() / "scene/SceneLinks.json", faults);
            // The first fault stops the load, so no test compares against a faulty data set. As
            // the throw leaves the static unset, the next call loads again.
            if (!faults.empty()) throw std::runtime_error(faults[0].ToString());
            return data;
        }();
        return d;
    }
};

}  // namespace testing_support
