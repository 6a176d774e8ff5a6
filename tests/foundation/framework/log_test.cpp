/*
 * Tests the static logger from formatting to delivery: a line gets the time and a level tag, then
 * goes to the callbacks and to a memory cache or, while writing is on, to a file. The fixture
 * freezes the clock, so whole lines can be compared, and collects what the callbacks receive.
 * Lines logged before Initialize are held back and written out by it, so the order of switches,
 * cache size, file and start matters in these tests.
 */
#include "foundation/framework/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "tests/support/game_fixture.h"

namespace {

using Vessmark::Log;

// One callback delivery. The levels seen below are 0 for Error, 2 for Waring, 3 for Info and 4 for
// an exception.
struct Line {
    std::string line, trace;
    int level;
};

class LogTest : public testing_support::GameTest {
protected:
    LogTest() {
        // Fixes the "[14:05:09]" that begins the expected lines.
        clock().Set({2024, 3, 5, 14, 5, 9, 0});
        id_ = Log::RegisterLogCallback([this](const std::string& l, const std::string& t, int level) {
            lines.push_back({l, t, level});
        });
    }
    // The callback switch is separate from the three level switches: without it the lines are
    // still cached but not delivered.
    void EnableAll() {
        Log::SetEnabledInfo(true);
        Log::SetEnabledWaring(true);
        Log::SetEnabledError(true);
        Log::SetLogCallback(true);
    }
    std::vector<Line> lines;
    int id_;
};

TEST_F(LogTest, NothingIsRecordedWithTheInitialSwitches) {
    Log::Initialize();
    Log::Info("a");
    Log::Waring("b");
    Log::Error("c");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Log::Cache(), "");
}

// Debug adds no line even with these switches on, so four calls give three lines. A direct call
// carries an empty trace.
TEST_F(LogTest, LineFormatTagsAndLevels) {
    EnableAll();
    Log::Info("abc");
    Log::Waring("w");
    Log::Error("e");
    Log::Debug("never");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].line, "[14:05:09] [Info] abc");
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[1].line, "[14:05:09] [Warring] w");
    EXPECT_EQ(lines[1].level, 2);
    EXPECT_EQ(lines[2].line, "[14:05:09] [Error] e");
    EXPECT_EQ(lines[2].level, 0);
    EXPECT_EQ(lines[0].trace, "");
}

// The callback switch and the registration both gate delivery. With the switch off the line
// reaches only the cache; with the callback removed, turning the switch on again does not bring it
// back.
TEST_F(LogTest, PerLevelSwitchesAndTheCallbackSwitch) {
    Log::SetEnabledWaring(true);
    Log::SetLogCallback(true);
    Log::Info("off");
    Log::Waring("on");
    ASSERT_EQ(lines.size(), 1u);
    Log::SetLogCallback(false);
    Log::Initialize();
    Log::Waring("cached only");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Log::Cache(), "[14:05:09] [Warring] cached only\n");
    Log::RemoveLogCallback(id_);
    Log::SetLogCallback(true);
    Log::Waring("x");
    EXPECT_EQ(lines.size(), 1u);
}

// The size is tested before a line is added, so the cache may grow past it by one line. Here it
// goes from 1024 to 1044 with "y", and only the following "z" finds it too long and empties it.
TEST_F(LogTest, CacheOnlyAfterInitializeAndEmptiedPastItsSize) {
    EnableAll();
    Log::SetCacheSize(1024);
    Log::Info("before");
    EXPECT_EQ(Log::Cache(), "") << "no cache before Initialize";
    Log::Initialize();
    EXPECT_EQ(Log::Cache(), "[14:05:09] [Info] before\n") << "the line kept until the start";
    // Each line "[14:05:09] [Info] " + text + "\n" is 19 characters plus the text.
    std::string exactly(1024 - 25 - 19, 'x');
    Log::Info(exactly);
    EXPECT_EQ(Log::Cache().size(), 1024u);
    Log::Info("y");
    EXPECT_EQ(Log::Cache().size(), 1024u + 20u) << "a cache of exactly the size is kept";
    Log::Info("z");
    EXPECT_EQ(Log::Cache(), "[14:05:09] [Info] z\n") << "a longer cache is emptied first";
}

TEST_F(LogTest, CacheSizeCountsCharactersNotBytes) {
    EnableAll();
    Log::Initialize();
    Log::SetCacheSize(25);
    // At 25 characters the cache is not over its size, so the next line keeps it. Counted as 37
    // bytes it would have been emptied.
    Log::Info("矿井矿井矿井");  // 19 + 6 characters, 37 bytes
    Log::Info("b");
    EXPECT_NE(Log::Cache().find("矿井"), std::string::npos);
}

// From the engine stream the exception and the assertion are taken, while the warning and the
// plain log are ignored. Such records put the trace on its own line in the cache, so the
// assertion's empty trace leaves a blank line.
TEST_F(LogTest, EngineMessagesRecordedWithStackTraces) {
    EnableAll();
    Log::Initialize();
    Log::SetCacheSize(1 << 20);
    engine::Debug::LogWarning("ignored warning");
    engine::Debug::Log("ignored log");
    engine::LogStream::Write(engine::LogType::Exception, "boom", "at Frame()");
    engine::Debug::LogAssertion("bad");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, "[14:05:09] [Exception] boom");
    EXPECT_EQ(lines[0].trace, "at Frame()");
    EXPECT_EQ(lines[0].level, 4);
    EXPECT_EQ(lines[1].line, "[14:05:09] [Assert] bad");
    EXPECT_EQ(Log::Cache(), "[14:05:09] [Exception] boom\nat Frame()\n[14:05:09] [Assert] bad\n\n");
    // Destroy ends the recording of engine messages, but direct calls still reach the callbacks.
    Log::Destroy();
    engine::Debug::LogError("after destroy");
    EXPECT_EQ(lines.size(), 2u);
    Log::Info("print still works");
    EXPECT_EQ(lines.size(), 3u);
}

// The name joins the product name with a two-digit year, unpadded month and day, and a padded
// twelve-hour time, so 13:07 becomes 01_07. Clock and product name must be set before the first
// SetWriteLog, which fixes the name.
TEST_F(LogTest, LogFileNameAndContent) {
    EnableAll();
    clock().Set({2024, 3, 5, 13, 7, 0, 0});
    options_.productName = "MyTGame";
    Restart();
    clock().Set({2024, 3, 5, 13, 7, 0, 0});
    std::filesystem::path expected = dataDir() / "MyTGame_game_log_24_3_5_01_07.txt";
    {
        // A file of the same name already exists; its text must be gone once the logger opens it.
        std::ofstream old(expected);
        old << "old content";
    }
    Log::Initialize();
    Log::SetCacheSize(1024);
    Log::SetWriteLog(true);
    EXPECT_EQ(Log::LogFileName(), "MyTGame_game_log_24_3_5_01_07.txt");
    EXPECT_EQ(Log::LogFilePath(), expected.string());
    Log::Info("to the file");
    Log::SetWriteLog(true);  // a second switch-on keeps the open file
    Log::Info("second");
    EXPECT_EQ(Log::Cache(), "") << "the cache goes to the file";
    // Writing is switched off before the file is read, so the finished content is compared.
    Log::SetWriteLog(false);
    std::stringstream content;
    content << std::ifstream(expected).rdbuf();
    EXPECT_EQ(content.str(), "[13:07:00] [Info] to the file\n[13:07:00] [Info] second\n");

    // Switching on again reuses the resolved name (the product's "T" stays) and starts the file anew.
    clock().Set({2024, 3, 6, 9, 0, 0, 0});
    // A day later the first name is still used. Nothing is logged before Destroy closes the file,
    // so it ends up empty.
    Log::SetWriteLog(true);
    EXPECT_EQ(Log::LogFilePath(), expected.string());
    Log::Destroy();
    EXPECT_FALSE(Log::WriteLog());
    std::stringstream again;
    again << std::ifstream(expected).rdbuf();
    EXPECT_EQ(again.str(), "");
}

// Before the bootstrap starts the logger every switch is off, yet what goes wrong then (a table that cannot
// be read) must reach the person running the game: such lines are kept for the cache and the file, and
// warnings and errors are copied to standard error at once when the engine echoes there.
TEST_F(LogTest, LinesLoggedBeforeTheStartAreKeptAndEchoed) {
    engine::LogStream::SetEcho(true);
    // The capture surrounds only the three early calls, so the comparison also proves that the
    // info line is not echoed.
    testing::internal::CaptureStderr();
    Log::Info("info early");
    Log::Waring("warning early");
    Log::Error("error early");
    const std::string echoed = testing::internal::GetCapturedStderr();
    engine::LogStream::SetEcho(false);
    EXPECT_EQ(echoed, "[14:05:09] [Warring] warning early\n[14:05:09] [Error] error early\n");
    EXPECT_TRUE(lines.empty()) << "callbacks get only the levels switched on";

    // The bootstrap's order: the file, the switches (here without info), then the start.
    Log::SetWriteLog(true);
    // The level switches are applied to the kept lines when the logger starts: info is off here,
    // so "info early" reaches neither the file nor the cache.
    Log::SetEnabledWaring(true);
    Log::SetEnabledError(true);
    Log::SetCacheSize(4096);
    Log::Initialize();
    Log::Error("after the start");
    Log::SetWriteLog(false);
    std::stringstream content;
    content << std::ifstream(dataDir() / Log::LogFileName()).rdbuf();
    EXPECT_EQ(content.str(),
              "[14:05:09] [Warring] warning early\n[14:05:09] [Error] error early\n"
              "[14:05:09] [Error] after the start\n");
    Log::SetEnabledInfo(true);
    Log::Info("late");
    EXPECT_EQ(Log::Cache(), "[14:05:09] [Info] late\n") << "kept lines are written once";
}

// Logs 1005 lines: numbers 0 to 999 are kept, and 1000 to 1004 appear only as a count in the note
// that follows them.
TEST_F(LogTest, TheFirstThousandLinesBeforeTheStartAreKept) {
    for (size_t i = 0; i < Log::kMaxEarlyLines + 5; ++i)
        Log::Error("early " + std::to_string(i));
    Log::SetEnabledError(true);
    // Large enough for all kept lines; a smaller cache would be emptied on the way and lose "early
    // 0".
    Log::SetCacheSize(1 << 20);
    Log::Initialize();
    const std::string cache = Log::Cache();
    EXPECT_EQ(cache.rfind("[14:05:09] [Error] early 0\n", 0), 0u);
    EXPECT_NE(cache.find("early 999\n(5 more lines logged before the logger started were not kept)\n"),
              std::string::npos);
    EXPECT_EQ(cache.find("early 1000"), std::string::npos);
}

TEST_F(LogTest, MidnightIsTwelveOnTheFileClock) {
    clock().Set({2024, 12, 31, 0, 30, 0, 0});
    Log::SetWriteLog(true);
    EXPECT_EQ(Log::LogFileName(), "minecastle_game_log_24_12_31_12_30.txt");
}

TEST_F(LogTest, UncreatableFileFailsAndStaysClosed) {
    Log::SetLogFileName("no_such_folder/x.txt");
    EXPECT_THROW(Log::SetWriteLog(true), std::system_error);
    EXPECT_FALSE(Log::WriteLog());
}

// A callback that logs would otherwise call itself without end or wait on the logger's own lock.
// Both inner messages are dropped, so it runs once.
TEST_F(LogTest, CallbackThatLogsDoesNotDeadlock) {
    EnableAll();
    Log::Initialize();
    Log::SetCacheSize(1 << 20);
    int calls = 0;
    Log::RegisterLogCallback([&](const std::string&, const std::string&, int) {
        ++calls;
        Log::Info("from inside");  // dropped, not deadlocked
        engine::Debug::LogError("engine from inside");
    });
    Log::Info("outer");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log::Cache().find("inside"), std::string::npos);
}

// Four threads write 200 lines each. The fixture's callback appends to a plain vector without a
// lock, so the logger must run callbacks one at a time for the 800 to add up.
TEST_F(LogTest, LinesFromManyThreadsNeverInterleave) {
    EnableAll();
    Log::Initialize();
    Log::SetCacheSize(1 << 24);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (auto& th : threads)
        th.join();
    std::istringstream cache(Log::Cache());
    std::string line;
    int count = 0;
    while (std::getline(cache, line)) {
        ++count;
        EXPECT_EQ(line.rfind("[14:05:09] [Info] thread ", 0), 0u) << line;
    }
    EXPECT_EQ(count, 800);
    EXPECT_EQ(lines.size(), 800u);
}

}  // namespace
