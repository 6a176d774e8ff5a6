#include "engine/save/kv_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/core/files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/kill_harness.h"

namespace {

enum class Mood { Calm = 0, Angry = 2 };

struct Row {
    int id = 0;
    std::string name;
    double score = 0;
};

ENGINE_REGISTRATION(KvFileTestTypes) {
    engine::TypeRegistry::Get()
        .Record<Row>("Tests.Row")
        .Field("id", &Row::id)
        .Field("name", &Row::name)
        .Field("score", &Row::score);
}

class KvFileTest : public testing_support::EngineTest {
protected:
    std::filesystem::path file = dataDir() / "adult.kvs";
};

TEST_F(KvFileTest, EveryKindRoundTripsThroughTheFile) {
    engine::KvFile kv(file);
    kv.Save("i", 42);
    kv.Save("f", 0.1f);
    kv.Save("d", 1e300);
    kv.Save("s", std::string("金币 1000"));
    kv.Save("b", true);
    kv.Save("l", int64_t{1} << 40);
    kv.Save("e", Mood::Angry);
    kv.Save("ints", std::vector<int>{0, 0, 4, 0, 0, 0});
    kv.Save("rows", std::vector<Row>{{1, "a", 2.5}, {2, "b", -1}});
    ASSERT_TRUE(kv.WriteAll());

    engine::KvFile back(file);
    EXPECT_EQ(back.Load("i", 0), 42);
    EXPECT_EQ(back.Load("f", 0.0f), 0.1f);
    EXPECT_EQ(back.Load("d", 0.0), 1e300);
    EXPECT_EQ(back.Load("s", std::string()), "金币 1000");
    EXPECT_TRUE(back.Load("b", false));
    EXPECT_EQ(back.Load("l", int64_t{0}), int64_t{1} << 40);
    EXPECT_EQ(back.Load("e", Mood::Calm), Mood::Angry);
    EXPECT_EQ(back.Load("ints", std::vector<int>{}), (std::vector<int>{0, 0, 4, 0, 0, 0}));
    auto rows = back.Load("rows", std::vector<Row>{});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "b");
    EXPECT_EQ(rows[0].score, 2.5);
    // The file is meant to be read by a person too.
    auto text = engine::ReadTextFile(file).value();
    EXPECT_NE(text.find("\"rows\""), std::string::npos);
    EXPECT_NE(text.find("\"name\": \"a\""), std::string::npos);
}

TEST_F(KvFileTest, AbsentKeysGiveTheDefaultAndReadsStoreNothing) {
    engine::KvFile kv(file);  // no file yet
    EXPECT_EQ(kv.Load("key_revive_level", 1000), 1000);
    EXPECT_FALSE(kv.HasKey("key_revive_level"));
    kv.WriteAll();
    EXPECT_TRUE(engine::KvFile(file).Keys().empty());
}

TEST_F(KvFileTest, AValueOfAnotherTypeReadsAsTheDefaultAndLogsOnce) {
    engine::KvFile kv(file);
    kv.Save("key_gold_num", 5);
    EXPECT_EQ(kv.Load("key_gold_num", std::string("1000")), "1000");
    EXPECT_EQ(kv.Load("key_gold_num", std::string("1000")), "1000");
    EXPECT_EQ(kv.Load("key_gold_num", 0.0f), 0.0f);
    EXPECT_EQ(log().Count(engine::LogType::Error, "key_gold_num"), 1);
    EXPECT_EQ(kv.Load("key_gold_num", 0), 5);
}

TEST_F(KvFileTest, AFileThatCannotBeParsedIsMovedAsideNeverOverwritten) {
    const char* cases[] = {"{\"format\": 1, \"values\": {\"a\": ", "[1, 2]", "{\"values\": {\"a\": 3}}"};
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        std::ofstream(file) << content;
        log().Clear();
        engine::KvFile kv(file);
        EXPECT_TRUE(kv.Keys().empty());
        ASSERT_FALSE(kv.movedAside().empty());
        EXPECT_EQ(engine::ReadTextFile(kv.movedAside()).value(), content);
        EXPECT_EQ(log().Count(engine::LogType::Error, "cannot be read"), 1);
        kv.Save("a", 1);
        ASSERT_TRUE(kv.WriteAll());
        EXPECT_EQ(engine::ReadTextFile(kv.movedAside()).value(), content);
        EXPECT_EQ(engine::KvFile(file).Load("a", 0), 1);
    }
}

// A writer killed at any moment leaves a complete file: either the previous save or the new one.
TEST_F(KvFileTest, KilledWritersLeaveACompleteSave) {
    int last = -1;
    std::optional<engine::KvFile> writer;
    int counter = 0;
    std::vector<Row> rows(400, Row{7, std::string(64, 'x'), 3.25});
    auto writeOnce = [&] {
        if (!writer) {
            writer.emplace(file);
            counter = writer->Load("counter", 0);
        }
        writer->Save("counter", ++counter);
        writer->Save("rows", rows);
        writer->WriteAll();
    };
    auto check = [&](int round) {
        log().Clear();
        engine::KvFile kv(file);
        EXPECT_TRUE(kv.movedAside().empty()) << "round " << round;
        EXPECT_EQ(log().Count(engine::LogType::Error), 0) << "round " << round;
        int stored = kv.Load("counter", -1);
        EXPECT_GT(stored, last) << "round " << round;  // at least the save the child reported
        EXPECT_EQ(kv.Load("rows", std::vector<Row>{}).size(), 400u);
        last = stored;
    };
    ASSERT_TRUE(testing_support::KillDuringWrites(60, writeOnce, check));
    int leftovers = 0;
    for (const auto& e : std::filesystem::directory_iterator(dataDir())) {
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++leftovers;
    }
    EXPECT_EQ(leftovers, 0);  // opening the file cleared what killed writers left
}

}  // namespace
