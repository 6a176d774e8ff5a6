// tablec: validates the table sources and writes the binary tables the game loads.
//
//   tablec --schema content/tables/schema.json --sources content/tables
//          --scene content/scene/GameOtherConfig.json --links content/scene/SceneLinks.json --out DIR
//
// Every fault goes to stderr as "<table> row <id> column <name>: <what>"; with any fault nothing is written,
// the tables of an earlier run are removed (so none is ever stale) and the exit code is 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "tools/tablec/schema.h"
#include "tools/tablec/table_writer.h"
#include "tools/tablec/validator.h"

namespace fs = std::filesystem;

namespace {

// Writes to a temporary neighbour and renames it over the target, so a failed write never leaves a
// partial table under the final name. Returns false if opening, writing or renaming fails.
bool WriteFileAtomically(const fs::path& file, const Vessmark::Util::ByteList& bytes) {
    const fs::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered data may fail only when flushed, so the result is checked here; a stream that
        // never opened fails the same check. The block then closes the file before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tablec: checks the configuration table sources and compiles them to Configs/<Type>.bytes"};
    std::string schemaFile, sources, scene, links, out;
    app.add_option("--schema", schemaFile, "The table schema (schema.json)")->required();
    app.add_option("--sources", sources, "The folder of <Type>.json sources")->required();
    app.add_option("--scene", scene, "GameOtherConfig.json (formation grids); checked when given");
    app.add_option("--links", links, "SceneLinks.json (scene values naming table ids); checked when given");
    app.add_option("--out", out,
                   "Output folder; each table goes to <out>/<its path>.bytes. Without it: check only");
    // On bad arguments or a help request this macro returns from `main` with CLI11's own exit
    // code.
    CLI11_PARSE(app, argc, argv);

    tablec::Schema schema;
    try {
        std::ifstream in(schemaFile);
        // Thrown into the handler below, so an unreadable file is reported in the same form as bad
        // JSON or a bad schema.
        if (!in) throw tablec::SchemaError("cannot be read");
        schema = tablec::ParseSchema(tablec::Json::parse(in));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tablec: schema %s: %s\n", schemaFile.c_str(), e.what());
        return 1;
    }

    std::vector<tablec::Fault> faults;
    tablec::DataSet data = tablec::LoadDataSet(schema, sources, scene, links, faults);
    // Validation runs only on data that loaded without faults, so a broken source is not reported
    // a second time through its consequences.
    if (faults.empty()) faults = tablec::Validate(schema, data);

    // Writing and removal share this path rule, so a failed run removes exactly the files that a
    // good run would write. A table path of "Configs/Hero" gives <out>/Configs/Hero.bytes.
    auto outputOf = [&](const tablec::TableSchema& t) { return fs::path(out) / (t.path + ".bytes"); };
    if (!faults.empty()) {
        for (const auto& f : faults)
            std::fprintf(stderr, "%s\n", f.ToString().c_str());
        std::fprintf(stderr, "tablec: %zu fault%s; no table written\n", faults.size(),
                     faults.size() == 1 ? "" : "s");
        // A check-only run has no output folder and therefore nothing to remove.
        if (!out.empty()) {
            std::error_code ec;
            // Removing a file that does not exist is no error, so a first run with faults passes
            // through here quietly.
            for (const auto& t : schema.tables)
                fs::remove(outputOf(t), ec);
        }
        return 1;
    }
    // Without an output folder the check is the whole job, and reaching this point means that it
    // passed.
    if (out.empty()) return 0;

    for (const auto& t : schema.tables) {
        const fs::path file = outputOf(t);
        std::error_code ec;
        // The result is not checked here: if the folder could not be made, opening the temporary
        // file fails and the write below reports it.
        fs::create_directories(file.parent_path(), ec);
        if (!WriteFileAtomically(file, tablec::WriteTable(t, data.tables.at(t.type)))) {
            std::fprintf(stderr, "tablec: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
