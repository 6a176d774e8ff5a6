/*
 * Drives the start-up component against prepared save files and checks what it makes of them. A
 * test writes adult.kvs directly through KvFile or as raw text, calls Boot, and then reads the
 * outcome from PlayerData, the log or the file on disk. The file must be complete before Boot,
 * because start-up reads it during activation. The fake clock decides how long the player was away
 * and whether a new day has begun, so it has to be set before the save is written.
 */
#include "data/save/global_center.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>

#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "engine/save/kv_file.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/util.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using game::GlobalCenter;
using game::PlayerData;

// Stands in for the loading panel and counts how often it is shown. The counter is static because
// start-up creates the panel itself, so a test that uses it has to zero it first.
class StartupLoadingPanel : public Vessmark::BaseUI {
public:
    static inline int shows = 0;

protected:
    void OnShow(const std::any& arg) override {
        ++shows;
        BaseUI::OnShow(arg);
    }
};
ENGINE_REGISTRATION(StartupTestTypes) {
    engine::TypeRegistry::Get()
        .Component<StartupLoadingPanel>("Tests.StartupLoadingPanel")
        .Base<Vessmark::BaseUI>();
}

class GlobalCenterTest : public testing_support::GameTest {
protected:
    // The early afternoon leaves room to go back 3,600 seconds or 20 minutes without crossing
    // midnight, so time away and change of day can be varied separately.
    void SetUp() override { clock().Set({2024, 3, 5, 14, 0, 0, 0}); }
    std::filesystem::path save() const { return dataDir() / "adult.kvs"; }
    int Now() const { return game::Util::CurrentTimeToSeconds(); }
    // The component is added while the object is inactive, so its start-up work runs at
    // SetActive(true). That work is done when Boot returns: the tests read is_init and the
    // counters without stepping a frame.
    GlobalCenter* Boot() {
        auto* go = GameObject::Create("GlobalCenter");
        go->SetActive(false);
        auto* gc = go->AddComponent<GlobalCenter>();
        go->SetActive(true);
        return gc;
    }
};

// What the save holds before the start, and what start-up must make of it.
struct Scenario {
    const char* name;
    std::optional<int> awaySeconds;       // last online this long ago; none: never stored
    std::optional<int> lastLoginDaysAgo;  // none: never stored
    // These go into the save as they are, while the want fields below hold what the getters must
    // return after Boot.
    int antiOut, anti, dollarToday, spins, sign;
    int wantOffline, wantAntiOut, wantAnti, wantDollarToday, wantSpins, wantSign;
    bool wantFirstLogin;
};

// Whole minutes away are added to the away counter: 2000 s gives 33. Above 300 both it and the
// anti counter go back to 0, so 290 + 20 = 310 clears them, while 280 + 20 = 300 keeps them. A
// clock set back 600 s counts as -10 minutes. A new day puts today's cash-out count at 1 and the
// spins and the sign flag at 0.
const Scenario kScenarios[] = {
    {"same day, 2000 s away", 2000, 0, 0, 50, 3, 2, 1, 2000, 33, 50, 3, 2, 1, false},
    {"same day, away counter just above 300", 20 * 60, 0, 290, 50, 3, 2, 1, 1200, 0, 0, 3, 2, 1, false},
    {"same day, away counter at exactly 300", 20 * 60, 0, 280, 50, 3, 2, 1, 1200, 300, 50, 3, 2, 1, false},
    {"new day resets the day's counters", 3600, 1, 100, 50, 4, 2, 1, 3600, 0, 0, 1, 0, 0, true},
    {"first start with no keys", std::nullopt, std::nullopt, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, true},
    {"clock set back", -600, 0, 0, 50, 3, 2, 1, -600, -10, 50, 3, 2, 1, false},
};

TEST_F(GlobalCenterTest, StartUpScenarios) {
    for (const auto& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // Each scenario needs its own runtime, singletons and file, or the counters of the row
        // before would leak into this start.
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        clock().Set({2024, 3, 5, 14, 0, 0, 0});
        std::filesystem::remove(save());
        {
            // The inner scope ends the life of this KvFile before Boot opens the same path through
            // the store.
            engine::KvFile kv(save());
            if (s.awaySeconds) kv.Save("key_last_online_time", Now() - *s.awaySeconds);
            if (s.lastLoginDaysAgo) {
                // A second clock works out the earlier date, so the clock that start-up will read
                // stays at the present.
                engine::FakeWallClock then(clock().Now());
                then.AdvanceDays(-*s.lastLoginDaysAgo);
                kv.Save("key_last_login_time", then.Now().ToString());
            }
            kv.Save("key_anti_out_time", s.antiOut);
            kv.Save("key_anti_time", s.anti);
            kv.Save("key_dollar_eveyday_usetime", s.dollarToday);
            kv.Save("key_dollar_all_usetime", 9);
            kv.Save("key_turntab_times", s.spins);
            kv.Save("key_sign_flag", s.sign);
            kv.WriteAll();
        }
        auto* gc = Boot();
        auto& pd = PlayerData::Instance();
        EXPECT_TRUE(gc->is_init);
        EXPECT_EQ(pd.GetRole(), game::Role::Adult);
        EXPECT_EQ(pd.OfflineTime, s.wantOffline);
        EXPECT_EQ(pd.GetAntiOutTime(), s.wantAntiOut);
        EXPECT_EQ(pd.GetAntiTime(), s.wantAnti);
        EXPECT_EQ(pd.GetDollarEveUsetime(), s.wantDollarToday);
        EXPECT_EQ(pd.GetDollarAllUsetime(), 9);  // the all-time count never moves back
        EXPECT_EQ(pd.GetTurntabTimes(), s.wantSpins);
        // The flag is inverted: 0 is stored while the sign-in is open.
        EXPECT_EQ(pd.IsSign(), s.wantSign == 0);
        EXPECT_EQ(pd.IsFirstLogin, s.wantFirstLogin);
        EXPECT_FALSE(pd.IsNextDay());  // a new day has been recorded
    }
}

TEST_F(GlobalCenterTest, SavesEveryThreeSecondsAndStampsTheOnlineTimeEverySecond) {
    Boot();
    auto& pd = PlayerData::Instance();
    // A new KvFile is opened on every call, so this reads what is on disk and not the values
    // PlayerData holds in memory.
    auto stored = [&](const char* key, int def) { return engine::KvFile(save()).Load(key, def); };
    // The checks sit 0.1 s to either side of the three-second marks, so rounding in the summed
    // frame times cannot decide them. Flushing before the check rules out a write that is merely
    // still on its way.
    StepSeconds(2.9);
    FlushSaves();
    EXPECT_FALSE(std::filesystem::exists(save()));
    StepSeconds(0.2);
    FlushSaves();
    ASSERT_TRUE(std::filesystem::exists(save()));
    pd.SetPlayerLevel(7);
    StepSeconds(2.8);  // 5.9 s
    EXPECT_EQ(stored("key_player_level", 1), 1);
    StepSeconds(0.2);  // 6.1 s
    EXPECT_EQ(stored("key_player_level", 1), 7);
    pd.SetPlayerLevel(8);
    StepSeconds(3.0);  // 9.1 s
    EXPECT_EQ(stored("key_player_level", 1), 8);

    // Moves the wall clock without running frames. The next one-second stamp must take the new
    // time from the clock, not add up frame time.
    clock().Advance(30);
    StepSeconds(1.1);
    EXPECT_EQ(pd.GetLastOnlineTime(), Now());
}

TEST_F(GlobalCenterTest, BringsInTheGameSceneOnceAndOpensTheLoadingPanel) {
    int loads = 0;
    engine::SceneManager::RegisterScene("SampleScene", [&](engine::Scene&) { ++loads; });
    Vessmark::UIManager::Instance()->_uiPath = "TestUI/Startup";
    StartupLoadingPanel::shows = 0;
    Boot();
    Step(3);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(StartupLoadingPanel::shows, 1);
    auto* panel = Vessmark::UIManager::Instance()->FindUI<StartupLoadingPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(panel), 4);

    // Started from the game scene itself: it is not loaded again.
    Restart();
    game::SingletonRegistry::ResetAllForTests();
    // The direct load below counts as the one expected load, so a second one by start-up would
    // show as 2.
    loads = 0;
    engine::SceneManager::LoadSceneNow("SampleScene");
    Boot();
    Step(3);
    EXPECT_EQ(loads, 1);
}

TEST_F(GlobalCenterTest, ACorruptSaveIsMovedAsideAndTheGameStartsFresh) {
    // The text breaks off where a value should follow, so it cannot be parsed as a whole and no
    // key of it may be used.
    std::ofstream(save()) << "{\"format\": 1, \"values\": {\"key_gold_num\": ";
    auto* gc = Boot();
    EXPECT_TRUE(gc->is_init);
    EXPECT_EQ(PlayerData::Instance().GetGold2(), 1000);
    EXPECT_TRUE(PlayerData::Instance().IsFirstLogin);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "cannot be read"));
    bool aside = false;
    for (const auto& e : std::filesystem::directory_iterator(dataDir())) {
        aside |= e.path().filename().string().rfind("adult.kvs.corrupt-", 0) == 0;
    }
    EXPECT_TRUE(aside);
    // Just past the first periodic write, which has to create a new, readable adult.kvs in place
    // of the one moved away.
    StepSeconds(3.1);
    FlushSaves();
    EXPECT_EQ(engine::KvFile(save()).Load("key_role", game::Role::None), game::Role::Adult);
}

// The day's count read as it was stored would wrap to the smallest int, and the new day's reset would
// overflow on it.
TEST_F(GlobalCenterTest, ACountOutsideItsRangeInTheSaveReadsAsItsDefaultOnANewDay) {
    {
        engine::KvFile kv(save());
        engine::FakeWallClock yesterday(clock().Now());
        yesterday.AdvanceDays(-1);
        kv.Save("key_last_login_time", yesterday.Now().ToString());
        // A nine-digit marker that is easy to find in the text. The value under test, 2147483648,
        // is one above the largest int and could not be passed to Save as an int.
        kv.Save("key_dollar_eveyday_usetime", 123456789);
        kv.WriteAll();
    }
    std::string text = engine::ReadTextFile(save()).value();
    text.replace(text.find("123456789"), 9, "2147483648");
    // The temporary stream is closed at the end of this statement, so the changed text is in the
    // file before Boot reads it.
    std::ofstream(save(), std::ios::trunc) << text;

    auto* gc = Boot();
    EXPECT_TRUE(gc->is_init);
    EXPECT_TRUE(PlayerData::Instance().IsFirstLogin);
    EXPECT_EQ(PlayerData::Instance().GetDollarEveUsetime(), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "key_dollar_eveyday_usetime"), 1);
}

// The smallest int is a stored count in range; taking the day's count back to one must not overflow on it.
TEST_F(GlobalCenterTest, TheSmallestStoredCountIsTakenBackToOneOnANewDay) {
    {
        engine::KvFile kv(save());
        engine::FakeWallClock yesterday(clock().Now());
        yesterday.AdvanceDays(-1);
        kv.Save("key_last_login_time", yesterday.Now().ToString());
        kv.Save("key_dollar_eveyday_usetime", std::numeric_limits<int>::min());
        kv.WriteAll();
    }
    auto* gc = Boot();
    EXPECT_TRUE(gc->is_init);
    EXPECT_EQ(PlayerData::Instance().GetDollarEveUsetime(), 1);
    // Going from -2147483648 to 1 is a step of +2147483649. The all-time count takes steps upward,
    // so it must stop at the largest int instead of wrapping.
    EXPECT_EQ(PlayerData::Instance().GetDollarAllUsetime(), std::numeric_limits<int>::max());
}

TEST_F(GlobalCenterTest, QuitSavesWhatTheLastSecondsChanged) {
    Boot();
    Step();
    PlayerData::Instance().SetPlayerLevel(5);
    runtime().Quit();
    // Nothing flushes between Quit and this read, so quitting must itself have put the level on
    // disk.
    EXPECT_EQ(engine::KvFile(save()).Load("key_player_level", 1), 5);
}

}  // namespace
