/*
 * Tests the key and value save file: what it stores, what it refuses and what is left on disk when
 * something goes wrong. Most tests save through one KvFile and read through a second one on the
 * same path, so that the answer comes from disk and not from memory. Others write the raw text
 * themselves and then open it. The last ones make writes fail or kill the writer, and check the
 * log and the file that remains. A bad value costs its own key, while a file that cannot be parsed
 * is moved aside whole.
 */
#include "engine/save/kv_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/files.h"
#include "engine/save/save_writer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/kill_harness.h"

namespace {

enum class Mood { Calm = 0, Angry = 2 };

struct Row {
    int id = 0;
    std::string name;
    double score = 0;
};

// Lists of Row are saved through this registration, and the field names given here are the keys
// that appear in the file.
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
    // 0.1f has no exact binary form and is compared with EXPECT_EQ below, so the file must keep
    // enough digits to give the same float back.
    kv.Save("f", 0.1f);
    kv.Save("d", 1e300);
    kv.Save("s", std::string("金币 1000"));
    kv.Save("b", true);
    // Needs 41 bits, so a detour through a 32-bit int would lose it.
    kv.Save("l", int64_t{1} << 40);
    kv.Save("e", Mood::Angry);
    // The zeros count as values: a list trimmed of them, or stored without their positions, would
    // not compare equal.
    kv.Save("ints", std::vector<int>{0, 0, 4, 0, 0, 0});
    kv.Save("rows", std::vector<Row>{{1, "a", 2.5}, {2, "b", -1}});
    ASSERT_TRUE(kv.WriteAll());

    // Opened after the write and with nothing in memory, so what it returns was read from the
    // file.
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
    // Written after the read, so a default that Load had stored would turn up in the file.
    kv.WriteAll();
    EXPECT_TRUE(engine::KvFile(file).Keys().empty());
}

TEST_F(KvFileTest, AValueOfAnotherTypeReadsAsTheDefaultAndLogsOnce) {
    engine::KvFile kv(file);
    kv.Save("key_gold_num", 5);
    EXPECT_EQ(kv.Load("key_gold_num", std::string("1000")), "1000");
    EXPECT_EQ(kv.Load("key_gold_num", std::string("1000")), "1000");
    EXPECT_EQ(kv.Load("key_gold_num", 0.0f), 0.0f);
    // Three reads of the wrong type, two as text and one as float, give one error: the report is
    // made per key, not per read.
    EXPECT_EQ(log().Count(engine::LogType::Error, "key_gold_num"), 1);
    // The failed reads left the stored 5 alone, so asking with the right type still works.
    EXPECT_EQ(kv.Load("key_gold_num", 0), 5);
}

TEST_F(KvFileTest, AFileThatCannotBeParsedIsMovedAsideNeverOverwritten) {
    // A file cut off in the middle, valid JSON that is an array and not an object, and an object
    // without a format entry.
    const char* cases[] = {"{\"format\": 1, \"values\": {\"a\": ", "[1, 2]", "{\"values\": {\"a\": 3}}"};
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        // Clears the save of the previous round together with whatever was left beside it.
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        std::ofstream(file) << content;
        log().Clear();
        engine::KvFile kv(file);
        EXPECT_TRUE(kv.Keys().empty());
        ASSERT_FALSE(kv.movedAside().empty());
        EXPECT_EQ(engine::ReadTextFile(kv.movedAside()).value(), content);
        EXPECT_EQ(log().Count(engine::LogType::Error, "cannot be read"), 1);
        // The new save goes to the original name, and the content that was moved aside must not
        // change with it.
        kv.Save("a", 1);
        ASSERT_TRUE(kv.WriteAll());
        EXPECT_EQ(engine::ReadTextFile(kv.movedAside()).value(), content);
        EXPECT_EQ(engine::KvFile(file).Load("a", 0), 1);
    }
}

// Peek reads what the game would read, after the pending write, and leaves a bad file where it lies.
TEST_F(KvFileTest, PeekReadsAfterThePendingWriteAndNeverMovesABadFileAside) {
    std::string error;
    EXPECT_FALSE(engine::KvFile::Peek(file, &error));
    EXPECT_EQ(error, "it does not exist");

    engine::KvFile kv(file);
    kv.Save("key_player_level", 4);
    kv.Save("key_name", std::string("ore"));
    kv.WriteAllAsync();
    // The asynchronous write may still be under way here, so Peek has to wait for it; otherwise it
    // would find no file.
    auto peeked = engine::KvFile::Peek(file, &error);
    ASSERT_TRUE(peeked) << error;
    EXPECT_EQ(peeked->Load("key_player_level", 0), 4);
    EXPECT_EQ(peeked->Serialize(), kv.Serialize());
    EXPECT_EQ(peeked->file(), file);

    const char* cases[] = {"{\"format\": 1, \"values\": {\"a\": ", "[1, 2]", "{\"values\": {\"a\": 3}}"};
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        std::ofstream(file, std::ios::trunc) << content;
        log().Clear();
        error.clear();
        EXPECT_FALSE(engine::KvFile::Peek(file, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(engine::ReadTextFile(file).value(), content) << "the file stays as it was";
        // Counts the entries of the folder: 1 means that the bad file is alone there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir()), {}), 1)
            << "no copy kept aside";
        EXPECT_EQ(log().Count(engine::LogType::Error, ""), 0);
    }
}

// Text of a save file holding one entry whose value is given as raw JSON text.
std::string OneEntry(const std::string& type, const std::string& rawValue) {
    // The value lies inside three objects, namely the file, values and k, which is why the depth
    // tests subtract 3 from the limit.
    return R"({"format": 1, "values": {"k": {"type": ")" + type + R"(", "value": )" + rawValue + "}}}";
}

// Arrays nested `levels` deep around one number.
std::string Nested(int levels) {
    return std::string(static_cast<size_t>(levels), '[') + "1" +
           std::string(static_cast<size_t>(levels), ']');
}

// The same shape that Nested writes as text: for two levels both give [[1]]. It is wrapped from
// the inside out in a loop, so building it needs no recursion.
engine::Json NestedJson(int levels) {
    engine::Json v = 1;
    for (int i = 0; i < levels; ++i)
        v = engine::Json::array({std::move(v)});
    return v;
}

TEST_F(KvFileTest, AFileNestedTooDeepIsMovedAsideAndTheGameStarts) {
    // A value three levels down in the file: the file's own depth is the value's plus three.
    const int fits = engine::KvFile::kMaxDepth - 3;
    struct Case {
        const char* what;
        std::string content;
        bool refused;
    };
    // The limit is approached from both sides: a value of fits levels plus 3 is exactly kMaxDepth
    // and is accepted, one more is refused. At 100,000 levels a reader that recursed without a
    // bound could run out of stack instead of reporting an error.
    const Case cases[] = {
        {"a value nested 100,000 levels", OneEntry("json", Nested(100000)), true},
        {"objects nested 100,000 levels",
         OneEntry("json",
                  [] {
                      std::string s;
                      for (int i = 0; i < 100000; ++i)
                          s += R"({"a": )";
                      return s + "1" + std::string(100000, '}');
                  }()),
         true},
        {"the whole file nested 100,000 levels", Nested(100000), true},
        {"one level past the limit", OneEntry("json", Nested(fits + 1)), true},
        {"at the limit", OneEntry("json", Nested(fits)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataDir());
        std::filesystem::create_directories(dataDir());
        std::ofstream(file) << c.content;
        log().Clear();
        engine::KvFile kv(file);
        if (!c.refused) {
            EXPECT_TRUE(kv.movedAside().empty());
            EXPECT_EQ(kv.Load("k", engine::Json()), NestedJson(fits));
            EXPECT_EQ(log().Count(engine::LogType::Error), 0);
            continue;
        }
        EXPECT_TRUE(kv.Keys().empty());
        ASSERT_FALSE(kv.movedAside().empty());
        EXPECT_EQ(engine::ReadTextFile(kv.movedAside()).value(), c.content);
        EXPECT_EQ(log().Count(engine::LogType::Error, "cannot be read (it is nested deeper than"), 1);
        // The game starts from the defaults and saves again.
        kv.Save("a", 1);
        ASSERT_TRUE(kv.WriteAll());
        EXPECT_EQ(engine::KvFile(file).Load("a", 0), 1);
    }
}

TEST_F(KvFileTest, AValueTooDeepForTheFileIsNotStored) {
    const int fits = engine::KvFile::kMaxDepth - 3;
    engine::KvFile kv(file);
    kv.Save("deep", NestedJson(fits));
    kv.Save("deeper", 5);
    kv.Save("deeper", NestedJson(fits + 1));
    kv.Save("deepest", NestedJson(100000));
    // One refusal each for deeper and deepest; the value exactly at the limit logs nothing.
    EXPECT_EQ(log().Count(engine::LogType::Error, "is not stored"), 2);
    EXPECT_EQ(kv.Load("deeper", 0), 5);  // the refused value left the key as it was
    EXPECT_FALSE(kv.HasKey("deepest"));
    ASSERT_TRUE(kv.WriteAll());
    engine::KvFile back(file);
    // What was written must open again. If Save accepted a value that the reader finds too deep,
    // the whole file would be moved aside and not just one key lost.
    EXPECT_TRUE(back.movedAside().empty());
    EXPECT_EQ(back.Load("deep", engine::Json()), NestedJson(fits));
}

TEST_F(KvFileTest, ANumberOutsideItsTypesRangeReadsAsTheDefault) {
    using Check = std::function<bool(const engine::KvFile&)>;
    struct Case {
        const char* what;
        std::string type;
        const char* value;
        Check readsAsExpected;
        bool logged;
    };
    // The int rows try the last value that fits and the first that does not. The enumeration's
    // 4294967296 is 2 to the power of 32: cut to 32 bits it would be 0, which is Calm and equals
    // the default, so the logged error is what tells a refusal from a wrapped value. In the list,
    // one bad item sends the whole list back to the default.
    const Case cases[] = {
        {"int one past the largest", "int", "2147483648", [](auto& kv) { return kv.Load("k", 7) == 7; },
         true},
        {"int one below the smallest", "int", "-2147483649", [](auto& kv) { return kv.Load("k", 7) == 7; },
         true},
        {"int at the largest", "int", "2147483647",
         [](auto& kv) { return kv.Load("k", 7) == std::numeric_limits<int>::max(); }, false},
        {"int at the smallest", "int", "-2147483648",
         [](auto& kv) { return kv.Load("k", 7) == std::numeric_limits<int>::min(); }, false},
        {"a huge double as int", "int", "1e300", [](auto& kv) { return kv.Load("k", 7) == 7; }, true},
        {"a fraction as int is cut", "int", "3.75", [](auto& kv) { return kv.Load("k", 7) == 3; }, false},
        {"long past the largest", "long", "9223372036854775808",
         [](auto& kv) { return kv.Load("k", int64_t{7}) == 7; }, true},
        {"long at the smallest", "long", "-9223372036854775808",
         [](auto& kv) { return kv.Load("k", int64_t{7}) == std::numeric_limits<int64_t>::min(); }, false},
        {"float past its range", "float", "1e300", [](auto& kv) { return kv.Load("k", 0.5f) == 0.5f; }, true},
        {"double keeps a huge value", "double", "1e300", [](auto& kv) { return kv.Load("k", 0.5) == 1e300; },
         false},
        {"an enumeration past its type", engine::KvFile::TypeTag<Mood>(), "4294967296",
         [](auto& kv) { return kv.Load("k", Mood::Calm) == Mood::Calm; }, true},
        {"one item of a list", "list of int", "[1, 2147483648]",
         [](auto& kv) { return kv.Load("k", std::vector<int>{9}) == std::vector<int>{9}; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::trunc) << OneEntry(c.type, c.value);
        log().Clear();
        engine::KvFile kv(file);
        // The file itself is well formed, so a number out of range must not get it moved aside.
        ASSERT_TRUE(kv.movedAside().empty());
        EXPECT_TRUE(c.readsAsExpected(kv));
        // Read a second time so that the count below can show that the error is not repeated.
        EXPECT_TRUE(c.readsAsExpected(kv));
        EXPECT_EQ(log().Count(engine::LogType::Error, "\"k\""), c.logged ? 1 : 0);  // once per key
    }
}

// A writer killed at any moment leaves a complete file: either the previous save or the new one.
// The game saves every few seconds; into a folder that refuses the file (a path under a regular file refuses
// root too) that is one error for the run of failures, and one more after a write went through.
TEST_F(KvFileTest, ARunOfFailedWritesIsLoggedOnce) {
    // A regular file stands where the save's folder would have to be, so the folder cannot be
    // created and writing fails.
    const auto blocker = dataDir() / "blocker";
    std::ofstream(blocker) << "x";
    engine::KvFile save(blocker / "adult.kvs");
    auto& writer = runtime().Service<engine::SaveWriter>();
    auto saveTimes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            save.Save("key_n", i);
            save.WriteAllAsync();
            // Completes the write before the next save, so that the rounds are separate attempts
            // and the log can be checked right after the loop.
            writer.Flush();
        }
    };
    saveTimes(3);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Save file not written"), 1);
    // With the file out of the way the writer creates the folder itself, and the next saves go
    // through.
    std::filesystem::remove(blocker);
    saveTimes(2);
    EXPECT_TRUE(std::filesystem::exists(blocker / "adult.kvs"));
    EXPECT_EQ(log().Count(engine::LogType::Error, "Save file not written"), 1);
    std::filesystem::remove_all(blocker);
    std::ofstream(blocker) << "x";
    saveTimes(2);
    // The log is not cleared in between, so 2 stands for one error from each of the two runs of
    // failures.
    EXPECT_EQ(log().Count(engine::LogType::Error, "Save file not written"), 2);
}

TEST_F(KvFileTest, KilledWritersLeaveACompleteSave) {
    int last = -1;
    std::optional<engine::KvFile> writer;
    int counter = 0;
    // The names alone come to 400 * 64 = 25,600 bytes, so a write is long enough to be interrupted
    // partway.
    std::vector<Row> rows(400, Row{7, std::string(64, 'x'), 3.25});
    auto writeOnce = [&] {
        // Opened on the first call and not beforehand, so the counter goes on from what is on
        // disk: a stored 17 makes the next save 18.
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
        // Counter and rows are saved together, so a full list next to a newer counter shows that
        // the save is whole.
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
