/*
 * Checks the table compiler at three levels: the writer's bytes for one small row, the schema
 * parser's refusals, and the built program run through the shell. OneTable supplies the schemas
 * for the first two. TablecCommandTest gives its test a private copy of the table and scene
 * sources, so a source can be damaged without touching the real ones. Its test runs the program
 * twice in the same folder, and the second, failing run needs the files of the first to show that
 * they are removed.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/tools/tablec/tablec_fixture.h"
#include "tools/tablec/table_writer.h"

namespace {

using tablec::Json;
using testing_support::TablecTest;

// Wraps the columns in an otherwise complete schema of a single table, so a case changes only what
// it is about. Json::array is spelled out because nested braces of name and value pairs would
// become an object.
Json OneTable(Json columns, bool hasSubId = true, const char* path = "Configs/T") {
    return {{"tables", Json::array({{{"type", "T"},
                                     {"path", path},
                                     {"has_sub_id", hasSubId},
                                     {"ids", "dense"},
                                     {"columns", columns}}})}};
}

TEST(TableWriter, WritesTheCountThenEveryColumnInSchemaOrder) {
    const auto schema = tablec::ParseSchema(OneTable(Json::array({
        {{"name", "id"}, {"kind", "int"}},
        {{"name", "sub_id"}, {"kind", "int"}},
        {{"name", "f"}, {"kind", "float"}},
        {{"name", "d"}, {"kind", "double"}},
        {{"name", "s"}, {"kind", "string"}},
        {{"name", "ia"}, {"kind", "int[]"}},
        {{"name", "fa"}, {"kind", "float[]"}},
        {{"name", "sa"}, {"kind", "string[]"}},
    })));
    // Keys in another order than the schema's: the schema decides.
    const Json rows = Json::parse(
        R"([{"sa": ["a"], "fa": [], "ia": [2], "s": "é", "d": 0.1, "f": 0.1, "sub_id": -1, "id": 1}])");
    // Numbers are little-endian and follow each other without padding. Strings and arrays start
    // with a four-byte count, which for a string is its bytes, not its characters: "é" counts 2.
    // An empty array is just its zero count.
    const std::vector<uint8_t> expected{
        0x01, 0x00, 0x00, 0x00,                                // one row
        0x01, 0x00, 0x00, 0x00,                                // id 1
        0xFF, 0xFF, 0xFF, 0xFF,                                // sub_id -1
        0xCD, 0xCC, 0xCC, 0x3D,                                // 0.1 as a float
        0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,        // 0.1 as a double
        0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9,                    // "é" in UTF-8
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,        // [2]
        0x00, 0x00, 0x00, 0x00,                                // []
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x61,  // ["a"]
    };
    EXPECT_EQ(tablec::WriteTable(schema.tables[0], rows), expected);
}

TEST(TableSchema, RejectsSchemasTheLoaderCouldNotFollow) {
    const Json id = {{"name", "id"}, {"kind", "int"}};
    const Json subId = {{"name", "sub_id"}, {"kind", "int"}};
    struct Case {
        const char* what;
        Json schema;
        const char* message;
    } cases[] = {
        {"unknown kind", OneTable({id, subId, {{"name", "x"}, {"kind", "long"}}}), "unknown kind \"long\""},
        {"id not first", OneTable({subId, id}), "first column must be the int id"},
        {"sub_id missing", OneTable({id}), "second column must be the int sub_id"},
        {"sub_id unexpected", OneTable({id, subId}, false), "has_sub_id is false"},
        {"string group key", OneTable({id, subId, {{"name", "g"}, {"kind", "string"}, {"group", "T"}}}),
         "a group key is an int"},
        {"unknown group target", OneTable({id, subId, {{"name", "g"}, {"kind", "int"}, {"group", "Nope"}}}),
         "group target Nope"},
        {"column twice", OneTable({id, subId, subId}), "listed twice"},
        {"path leaving the output", OneTable({id, subId}, true, "../../etc/T"), "must be relative"},
        {"absolute path", OneTable({id, subId}, true, "/tmp/T"), "must be relative"},
        {"no tables", Json::object(), "\"tables\" array"},
    };
    // ADD_FAILURE does not end the test, so a schema that is wrongly accepted still lets the later
    // cases run. The messages are matched as substrings, which leaves the parser free to add
    // context around them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            tablec::ParseSchema(c.schema);
            ADD_FAILURE() << "accepted";
        } catch (const tablec::SchemaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Runs the compiler on a copy of our sources; answers its exit code and what it wrote to stderr.
class TablecCommandTest : public TablecTest {
protected:
    // dir_ is a member and so already exists when this body runs. Without the recursive option,
    // copy takes the files directly inside each folder but not its subfolders.
    TablecCommandTest() {
        std::filesystem::copy(testing_support::ContentDir() / "tables", dir_.path() / "tables");
        std::filesystem::copy(testing_support::ContentDir() / "scene", dir_.path() / "scene");
    }
    // The single quotes keep a path with spaces together in the shell. The redirection empties
    // stderr.txt at each run, so the text holds only the latest run's messages, while the output
    // folder keeps what earlier runs left.
    int Run(std::string& stderrText) {
        const auto err = dir_.path() / "stderr.txt";
        const std::string command = std::string("'") + TABLEC_PATH + "' --schema '" +
                                    (dir_.path() / "tables/schema.json").string() + "' --sources '" +
                                    (dir_.path() / "tables").string() + "' --scene '" +
                                    (dir_.path() / "scene/GameOtherConfig.json").string() + "' --links '" +
                                    (dir_.path() / "scene/SceneLinks.json").string() + "' --out '" +
                                    out().string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        stderrText = text.str();
        // system answers a wait status, not the exit code itself, so it has to be unpacked; -1
        // stands for a program that did not exit normally, which no real exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path out() const { return dir_.path() / "out"; }
    std::filesystem::path sources() const { return dir_.path() / "tables"; }

private:
    // Deleted with the fixture, together with the copied sources, the output and stderr.txt.
    testing_support::TempDir dir_;
};

TEST_F(TablecCommandTest, WritesEveryTableAndOnAFaultNamesItAndLeavesNoTable) {
    std::string err;
    ASSERT_EQ(Run(err), 0) << err;
    EXPECT_EQ(err, "");
    for (const auto& t : schema().tables) {
        SCOPED_TRACE(t.type);
        std::ifstream in(out() / (t.path + ".bytes"), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // The expected bytes come from the same writer called in process, so this checks the
        // program's loading, paths and file output; the byte layout itself is pinned by the
        // TableWriter test.
        EXPECT_EQ(bytes, tablec::WriteTable(t, ours().tables.at(t.type)));
    }

    Json heroes = ours().tables.at("HeroConfig");
    // Two faults in different rows show that the compiler gathers them all before it stops. The
    // array counts from 0 and the messages from 1: heroes[1] is reported as row 2, heroes[2] as
    // row 3.
    heroes[1]["baseStar"] = 9;
    heroes[2]["quality"] = 0;
    // Only the copy in the temporary folder is overwritten; ours() and the real sources keep their
    // values.
    testing_support::WriteText(sources() / "HeroConfig.json", heroes.dump(1));
    EXPECT_EQ(Run(err), 1);
    EXPECT_NE(err.find("HeroConfig row 2 column baseStar: must be 1..5\n"), std::string::npos) << err;
    EXPECT_NE(err.find("HeroConfig row 3 column quality: must be 1..4"), std::string::npos) << err;
    EXPECT_NE(err.find("2 faults; no table written"), std::string::npos) << err;
    // The tables of the earlier run are gone: nothing stale stays behind.
    for (const auto& t : schema().tables)
        EXPECT_FALSE(std::filesystem::exists(out() / (t.path + ".bytes"))) << t.type;
}

}  // namespace
