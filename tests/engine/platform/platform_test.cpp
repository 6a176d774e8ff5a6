// Preferences, atomic files and the wall clock.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/files.h"
#include "engine/platform/application.h"
#include "engine/save/player_prefs.h"
#include "engine/time/random.h"
#include "engine/time/wall_clock.h"
#include "tests/support/engine_fixture.h"

namespace {

class PlatformTest : public testing_support::EngineTest {};

TEST_F(PlatformTest, PreferencesSurviveARestartWithTheirTypes) {
    auto& prefs = engine::PlayerPrefs::Get();
    // Three types are stored so that the restart has to bring back the type of each value as well
    // as the value itself.
    prefs.SetInt("key_install_time", 42);
    prefs.SetFloat("EffectVolume", 0.25f);
    prefs.SetString("name", "矿工");
    EXPECT_EQ(prefs.GetFloat("key_install_time", -1), -1);  // an int is not a float
    Step();                                                 // written at the end of the frame
    Restart();
    // Fetched again after Restart instead of reusing prefs, so the values are read through the
    // runtime that is now running.
    auto& again = engine::PlayerPrefs::Get();
    EXPECT_EQ(again.GetInt("key_install_time"), 42);
    EXPECT_FLOAT_EQ(again.GetFloat("EffectVolume"), 0.25f);
    EXPECT_EQ(again.GetString("name"), "矿工");
    // A key that was not stored returns the default given by the caller.
    EXPECT_EQ(again.GetInt("missing", 7), 7);
    again.DeleteAll();
    // No frame runs between DeleteAll and the restart, so the deletion has to be written
    // explicitly; otherwise nothing here would trigger the write that Step did above.
    again.Save();
    Restart();
    EXPECT_FALSE(engine::PlayerPrefs::Get().HasKey("name"));
}

TEST_F(PlatformTest, UnreadablePreferencesStartEmptyWithAnError) {
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before Restart loads the preferences.
    std::ofstream(dataDir() / "prefs.json") << "{not json";
    Restart();
    EXPECT_FALSE(engine::PlayerPrefs::Get().HasKey("x"));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "cannot be read"));
}

TEST_F(PlatformTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaries) {
    // The test does not create "sub" itself; the write has to make the parent folder.
    auto file = dataDir() / "sub" / "save.json";
    ASSERT_TRUE(engine::WriteFileAtomic(file, "first"));
    ASSERT_TRUE(engine::WriteFileAtomic(file, "second"));
    EXPECT_EQ(engine::ReadTextFile(file).value(), "second");
    // After two writes the folder must hold save.json alone. A temporary file left by either write
    // would raise the count above 1.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
    std::string error;
    // The /proc file system does not let ordinary folders be made in it, so this fails even for
    // root. The reason comes back through the optional error argument.
    EXPECT_FALSE(engine::WriteFileAtomic("/proc/no/such/place/file", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PlatformTest, AFolderIsWritableWhenAFileCanBeMadeInIt) {
    // A regular file used as a parent folder below, which makes the path impossible whatever the
    // permissions are.
    std::ofstream(dataDir() / "a-file") << "x";
    struct Case {
        std::filesystem::path folder;
        bool writable;
        const char* reason;
    };
    const Case cases[] = {
        {dataDir(), true, ""},
        {dataDir() / "new" / "deeper", true, ""},                   // made on the way
        {dataDir() / "a-file" / "data", false, "Not a directory"},  // refuses root too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::string error;
        EXPECT_EQ(engine::CanWriteFolder(c.folder, &error), c.writable);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (!c.writable) continue;
        // For a writable result the folder exists afterwards, including "new/deeper", which was
        // not there before the call.
        EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        // The check works by making a probe file, which has to be removed again so that it does
        // not stay among the player's data.
        for (const auto& e : std::filesystem::directory_iterator(c.folder))
            EXPECT_EQ(e.path().filename().string().find(".write-probe"), std::string::npos) << "probe left";
    }
}

TEST_F(PlatformTest, ApplicationSettingsAreRecorded) {
    EXPECT_EQ(engine::Application::persistentDataPath(), dataDir());
    engine::Application::SetTargetFrameRate(30);
    engine::SleepTimeout::Set(engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::SleepTimeout::Get(), -1);
    // Quit only raises a flag here; the process runs on, so the flag can be read afterwards.
    engine::Application::Quit();
    EXPECT_TRUE(engine::Application::isQuitting());
}

TEST(WallClock, TicksRoundTripAcrossLeapDaysAndCenturies) {
    struct Case {
        engine::LocalDateTime t;
        int64_t daysSince0001;
    };
    // Days count from 0 on 1 January of year 1. 29 February 2000 is 31 + 28 = 59 days into its
    // year, and 1 March is 60. The year 2100 has no leap day, so its 1 March is at 59. From 2000
    // to 2100 there are 36500 + 25 = 36525 days, hence 766644.
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0},
        {{2000, 1, 1, 0, 0, 0, 0}, 730119},
        {{2000, 2, 29, 0, 0, 0, 0}, 730119 + 59},
        {{2000, 3, 1, 0, 0, 0, 0}, 730119 + 60},
        {{2100, 3, 1, 0, 0, 0, 0}, 766644 + 59},
        {{2024, 2, 29, 23, 59, 59, 999}, 738944},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t.ToString());
        int64_t ticks = engine::TicksFromDateTime(c.t);
        // Integer division drops the time of day, so 23:59:59.999 still belongs to day 738944 and
        // is not rounded up to the next.
        EXPECT_EQ(ticks / engine::kTicksPerDay, c.daysSince0001);
        EXPECT_EQ(engine::DateTimeFromTicks(ticks), c.t);
    }
    EXPECT_TRUE(engine::IsLeapYear(2000));
    EXPECT_FALSE(engine::IsLeapYear(2100));
    EXPECT_EQ(engine::DaysInMonth(2024, 2), 29);
    // Tuesday as 2 fits a week that counts Sunday as 0; counting from Monday as 0 would give 1.
    EXPECT_EQ((engine::LocalDateTime{2024, 3, 5}).dayOfWeek(), 2);  // a Tuesday
}

TEST_F(PlatformTest, FakeClockJumpsAndCanFollowTheFrames) {
    clock().Set({2024, 12, 31, 23, 59, 0, 0});
    // 90 seconds after 23:59:00 is 00:00:30, so one step carries into the day, the month and the
    // year.
    clock().Advance(90);
    EXPECT_EQ(clock().Now(), (engine::LocalDateTime{2025, 1, 1, 0, 0, 30, 0}));
    clock().AdvanceDays(2);
    EXPECT_EQ(clock().Now().day, 3);
    Step(60);
    EXPECT_EQ(clock().Now().second, 30);  // stands still by default
    clock().SetFollowFrames(true);
    Step(60);
    // Sixty frames move a following clock by one second, from 30 to 31.
    EXPECT_EQ(clock().Now().second, 31);
}

TEST(RandomSource, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    // Seeding again with the same number has to replay the same 50 draws. The source is shared, so
    // a draw made by other code in between would shift the sequence.
    engine::Random::InitState(7);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i)
        a.push_back(engine::Random::Range(0, 3));
    engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(engine::Random::Range(0, 3), a[static_cast<size_t>(i)]);
    for (int v : a) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
    }
    // Equal ends leave no value in between for the integer form, so it returns that end.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        // The float arguments select the other overload, which may return its upper end, while the
        // integer form excludes it.
        float f = engine::Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

}  // namespace
