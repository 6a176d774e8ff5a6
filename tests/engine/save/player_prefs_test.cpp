// Preferences reach the disk through the save writer's thread.
#include "engine/save/player_prefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::PlayerPrefs;

// Which threads touched which files through the engine's file helpers while it lives.
class FileCallLog {
public:
    FileCallLog() {
        engine::SetFileCallObserver([this](std::string_view, const std::filesystem::path& file) {
            std::lock_guard lock(mutex_);
            calls_.push_back({std::this_thread::get_id(), file});
        });
    }
    ~FileCallLog() { engine::SetFileCallObserver({}); }
    FileCallLog(const FileCallLog&) = delete;
    FileCallLog& operator=(const FileCallLog&) = delete;

    int Count(std::thread::id thread, bool onThread) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& c : calls_)
            n += (c.thread == thread) == onThread;
        return n;
    }
    int CountOf(const std::filesystem::path& file) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& c : calls_)
            n += c.file == file;
        return n;
    }

private:
    struct Call {
        std::thread::id thread;
        std::filesystem::path file;
    };
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// The int stored under `key` in the preferences file on disk, -1 when there is none.
int StoredInt(const std::filesystem::path& file, const std::string& key) {
    auto text = engine::ReadTextFile(file);
    if (!text) return -1;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains(key)) return -1;
    return j[key].value("v", -1);
}

class PlayerPrefsTest : public testing_support::EngineTest {
protected:
    std::filesystem::path prefsFile() const { return options_.dataDir / "prefs.json"; }
};

TEST_F(PlayerPrefsTest, AFrameThatChangesAPreferenceLeavesTheDiskToTheWriterThread) {
    const auto game = std::this_thread::get_id();
    FileCallLog calls;
    for (int frame = 1; frame <= 30; ++frame) {
        PlayerPrefs::Get().SetInt("volume", frame);
        Step();
    }
    EXPECT_EQ(calls.Count(game, true), 0);
    FlushSaves();
    EXPECT_GE(calls.CountOf(prefsFile()), 1);
    EXPECT_EQ(calls.Count(game, false), calls.CountOf(prefsFile()));  // every write is the writer's
    EXPECT_EQ(StoredInt(prefsFile(), "volume"), 30);                  // the last value wins
}

TEST_F(PlayerPrefsTest, QuittingAndPausingLeaveTheLastValueOnDisk) {
    struct Case {
        const char* name;
        void (*leave)(engine::Runtime&);
    };
    const Case cases[] = {
        {"quit", [](engine::Runtime& rt) { rt.Quit(); }},
        {"pause", [](engine::Runtime& rt) { rt.SetPaused(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(prefsFile());
        Restart();
        auto& prefs = PlayerPrefs::Get();
        prefs.SetInt("level", 1);
        Step();
        prefs.SetInt("level", 2);  // changed after the frame's end: only the leaving writes it
        c.leave(runtime());
        EXPECT_EQ(StoredInt(prefsFile(), "level"), 2);
    }
    Restart();
    EXPECT_EQ(PlayerPrefs::Get().GetInt("level"), 2);
}

TEST_F(PlayerPrefsTest, ANumberItsTypeCannotHoldReadsAsTheDefault) {
    struct Case {
        const char* stored;
        bool isInt;
        double want;  // what the default 7 becomes, or the stored value when it fits
    };
    const Case cases[] = {
        {R"({"t": "int", "v": 2147483647})", true, 2147483647.0},
        {R"({"t": "int", "v": -2147483648})", true, -2147483648.0},
        {R"({"t": "int", "v": 2147483648})", true, 7},
        {R"({"t": "int", "v": -2147483649})", true, 7},
        {R"({"t": "int", "v": 18446744073709551615})", true, 7},
        {R"({"t": "float", "v": 0.25})", false, 0.25},
        {R"({"t": "float", "v": 3})", false, 3},
        {R"({"t": "float", "v": 1e300})", false, 7},
        {R"({"t": "float", "v": -1e39})", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        std::ofstream(prefsFile(), std::ios::trunc) << R"({"k": )" << c.stored << "}";
        Restart();
        auto& prefs = PlayerPrefs::Get();
        if (c.isInt) {
            EXPECT_EQ(prefs.GetInt("k", 7), static_cast<int>(c.want));
        } else {
            EXPECT_EQ(prefs.GetFloat("k", 7), static_cast<float>(c.want));
        }
    }
}

TEST_F(PlayerPrefsTest, AFolderThatCannotBeWrittenIsLoggedOnceUntilAWriteSucceeds) {
    // A path under a regular file cannot be made, whoever asks.
    const auto blocker = dataDir() / "blocker";
    const auto block = [&] {
        std::filesystem::remove_all(blocker);
        std::ofstream(blocker) << "a file, not a folder";
    };
    const auto changeOverFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            PlayerPrefs::Get().SetInt("tries", i);
            Step();
            FlushSaves();
        }
        Step();  // the writer thread's lines reach the log in the next frame
    };
    block();
    options_.dataDir = blocker / "data";
    Restart();
    changeOverFrames(5);
    runtime().SetPaused(true);  // tried again, still failing
    runtime().SetPaused(false);
    Step();
    EXPECT_EQ(log().Count(engine::LogType::Error, "Preferences not saved"), 1);

    std::filesystem::remove(blocker);  // the folder can be made now
    changeOverFrames(2);
    EXPECT_EQ(StoredInt(prefsFile(), "tries"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Preferences not saved"), 1);

    block();  // failing again after a success is worth a line again
    changeOverFrames(3);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Preferences not saved"), 2);
}

}  // namespace
