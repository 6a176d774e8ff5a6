// The table validator: every fault of the sources, each named by table, row and column. First the
// structure (a source per table, one JSON array of objects, every schema column present with its kind and
// no other, ids unique and laid out as the schema says), then, on well-formed sources only, the rules the
// game relies on across tables and scene data (group keys that match rows, references that exist, lengths
// that agree, ranges the formulas keep within int32).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/tablec/schema.h"

namespace tablec {

struct DataSet {
    std::map<std::string, Json> tables;  // type -> its rows
    Json scene;                          // the GameOtherConfig scene data; null: not checked
    Json links;                          // scene values that name table ids; null: not checked
};

// Reads <Type>.json for every schema table from `sources` and the two scene files (an empty path skips
// one). A file that is missing or not JSON is a fault and leaves its entry out.
DataSet LoadDataSet(const Schema& schema, const std::filesystem::path& sources,
                    const std::filesystem::path& scene, const std::filesystem::path& links,
                    std::vector<Fault>& faults);

std::vector<Fault> CheckStructure(const Schema& schema, const DataSet& data);
// Assumes CheckStructure found nothing.
std::vector<Fault> CheckRules(const Schema& schema, const DataSet& data);
// The structure, then the rules when the structure is sound.
std::vector<Fault> Validate(const Schema& schema, const DataSet& data);

}  // namespace tablec
