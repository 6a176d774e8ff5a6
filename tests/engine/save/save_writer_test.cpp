#include "engine/save/save_writer.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/files.h"
#include "engine/save/kv_file.h"
#include "tests/support/engine_fixture.h"

namespace {

class SaveWriterTest : public testing_support::EngineTest {
protected:
    engine::SaveWriter& writer() { return runtime().Service<engine::SaveWriter>(); }
};

TEST_F(SaveWriterTest, WritesOfOneFileLandInOrderAndTheNewestWins) {
    auto file = dataDir() / "a.kvs";
    for (int i = 0; i < 200; ++i)
        writer().WriteAsync(file, "content " + std::to_string(i));
    writer().Flush();
    EXPECT_EQ(engine::ReadTextFile(file).value(), "content 199");
    // A waited write after queued ones is the last word.
    writer().WriteAsync(file, "old");
    EXPECT_TRUE(writer().WriteAndWait(file, "new"));
    EXPECT_EQ(engine::ReadTextFile(file).value(), "new");
}

TEST_F(SaveWriterTest, AFailedWriteIsReportedToItsWaiterAndLogged) {
    EXPECT_FALSE(writer().WriteAndWait("/proc/no/such/dir/x.kvs", "x"));
    writer().WriteAsync("/proc/no/such/dir/y.kvs", "y");
    writer().Flush();
    Step();  // errors from the writer thread reach the game thread's log in the next frame
    EXPECT_EQ(log().Count(engine::LogType::Error, "Save file not written"), 2);
    EXPECT_TRUE(writer().WriteAndWait(dataDir() / "ok.kvs", "fine"));
}

TEST_F(SaveWriterTest, LoadingAFileWaitsForItsWriteAndPauseAndQuitFinishTheSaves) {
    auto file = dataDir() / "adult.kvs";
    engine::KvFile kv(file);
    kv.Save("key_player_level", 9);
    kv.WriteAllAsync();
    EXPECT_EQ(engine::KvFile(file).Load("key_player_level", 1), 9);

    kv.Save("key_player_level", 10);
    kv.WriteAllAsync();
    runtime().SetPaused(true);
    EXPECT_EQ(engine::ReadTextFile(file).value(), kv.Serialize());
    kv.Save("key_player_level", 11);
    kv.WriteAllAsync();
    runtime().Quit();
    EXPECT_EQ(engine::ReadTextFile(file).value(), kv.Serialize());
}

// What the writer last put in each file, and how many writes it finished, written or failed.
TEST_F(SaveWriterTest, ItAnswersTheContentItLastWroteAndTheWritesItFinished) {
    const auto a = dataDir() / "a.kvs";
    const auto b = dataDir() / "b.kvs";
    EXPECT_FALSE(writer().LastWritten(a));
    const uint64_t before = writer().FinishedWrites();
    EXPECT_TRUE(writer().WriteAndWait(a, "one"));
    EXPECT_TRUE(writer().WriteAndWait(b, "bee"));
    EXPECT_TRUE(writer().WriteAndWait(a, "two"));
    EXPECT_EQ(writer().LastWritten(a).value_or(""), "two");
    EXPECT_EQ(writer().LastWritten(b).value_or(""), "bee");
    EXPECT_EQ(writer().FinishedWrites(), before + 3);
    // A failed write counts as finished and leaves the last content that landed.
    EXPECT_FALSE(writer().WriteAndWait("/proc/no/such/dir/a.kvs", "lost"));
    EXPECT_EQ(writer().FinishedWrites(), before + 4);
    EXPECT_FALSE(writer().LastWritten("/proc/no/such/dir/a.kvs"));
    EXPECT_EQ(writer().LastWritten(a).value_or(""), "two");
    Step();
}

TEST_F(SaveWriterTest, ManyThreadsMayAskAtOnce) {
    engine::SaveWriter& w = writer();  // the runtime's services are the game thread's to look up
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                w.WriteAsync(dataDir() / ("t" + std::to_string(t) + ".kvs"), std::to_string(i));
            }
            EXPECT_TRUE(w.WriteAndWait(dataDir() / ("t" + std::to_string(t) + ".kvs"), "done"));
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(engine::ReadTextFile(dataDir() / ("t" + std::to_string(t) + ".kvs")).value(), "done");
}

}  // namespace
