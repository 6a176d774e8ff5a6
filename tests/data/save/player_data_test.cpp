/*
 * Checks the rules PlayerData applies between the game and its save: defaults, clamping, damaged
 * values, dates and the survival of the file. Tests change values through the setters, or put raw
 * values under their keys with Save to get past those rules. Reopen then replaces the store, so
 * the next getter works from stored data. Day changes are made with the fake clock, and the daily
 * reset is reached through the start-up component. One test kills the writer at random moments,
 * and the last fixture uses a larger shaft table.
 */
#include "data/save/player_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>

#include "data/save/global_center.h"
#include "data/tables/game_data_help.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "tests/data/tables/table_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/kill_harness.h"

namespace {

using game::PlayerData;

class PlayerDataTest : public testing_support::GameTest {
protected:
    // Looked up on every call, because Reopen replaces the instance and a reference kept across it
    // would refer to the old one.
    PlayerData& pd() { return PlayerData::Instance(); }
    // A store whose cache holds exactly what a test put into the file.
    void Reopen() {
        // The order matters: unsaved changes would go with the old instance, and the new one reads
        // nothing of the file until it is chosen again.
        pd().SaveAllData();
        game::SingletonRegistry::ResetAllForTests();
        pd().SetKvsSetting("adult.kvs");
    }
    void SetUp() override { pd().SetKvsSetting("adult.kvs"); }
};

// Runs on an empty data folder, so every value comes from a getter's fallback. Later tests lean on
// these, such as gold starting at 1000 and today's cash-out count at 1.
TEST_F(PlayerDataTest, FreshInstallDefaults) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    const Case cases[] = {
        {"gold", pd().GetGold2(), 1000},
        {"player level", double(pd().GetPlayerLevel()), 1},
        {"highest level", double(pd().GetPlayerHighestLevel()), 1},
        {"experience", double(pd().GetPlayerExp()), 0},
        {"diamonds", double(pd().GetDiamond()), 0},
        {"castle level", double(pd().GetBattlefieldLevel()), 1},
        {"castle hit points", double(pd().GetBattlefieldHP()), 2147483647},
        {"revive line", double(pd().GetReviveLine()), 1000},
        {"stage", double(pd().GetCheckpoint()), 1},
        {"boss level", double(pd().GetChallengeBossLevel()), 1},
        {"monster all batch", double(pd().GetMonsterAllBatch()), 1},
        {"highest unlocked shaft", double(pd().GetHighestUnlockLevel()), 0},
        {"summoner level", double(pd().GetSummonerLevel(3)), 1},
        {"last online", double(pd().GetLastOnlineTime()), -1},
        {"cash-out uses today", double(pd().GetDollarEveUsetime()), 1},
        {"install day", double(pd().GetInstallDay()), 0},
        {"role", double(static_cast<int>(pd().GetRole())), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(pd().LoadHeroUseList(), std::vector<int>(6, 0));
    EXPECT_TRUE(pd().LoadHeroList().empty());
    EXPECT_TRUE(pd().IsNextDay());
    EXPECT_TRUE(pd().IsSign());
    EXPECT_EQ(pd().GetPlayerName(), "player");
    EXPECT_FALSE(pd().GetTasks("DailyTask").has_value());
    EXPECT_EQ(pd().GetRebornBuffList({7}), std::vector<int>{7});
}

// The amount is cut towards zero before it is added, so 7 - 3.5 becomes 7 - 3 = 4. A result below
// zero is stored as 0.
TEST_F(PlayerDataTest, GoldRules) {
    struct Case {
        const char* start;
        bool stopEarning;
        double amount;
        const char* want;
    };
    const Case cases[] = {
        {"1000", false, -1500, "0"},                            // a payment above the balance empties it
        {"1000", false, -999.9, "1"},                           // the whole part only: -999
        {"1000", false, 2.7, "1002"}, {"7", false, -3.5, "4"},  // a free revive of 7 gold
        {"50", true, 100, "50"},                                // earnings stop...
        {"50", true, -30, "20"},                                // ...spending does not
        {"0", true, 100, "100"},                                // an empty balance still earns
        {"12", false, -12, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.amount));
        // Writes the text under the key directly, so the starting balance does not pass through
        // AddGold's own rules.
        pd().Save("key_gold_num", std::string(c.start));
        Reopen();
        // Has to follow Reopen, since the flag belongs to the instance that Reopen throws away.
        pd().StopEarning = c.stopEarning;
        pd().AddGold(c.amount);
        EXPECT_EQ(pd().Load("key_gold_num", std::string()), c.want);
        EXPECT_EQ(pd().GetGold().get_str(), c.want);
        EXPECT_EQ(pd().GetGold2(), std::strtod(c.want, nullptr));
    }
}

// A double holds about 17 significant digits and this balance has 25. The exact checks therefore
// compare GetGold's text, and GetGold2 is compared as an approximation.
TEST_F(PlayerDataTest, ALongBalanceKeepsEveryDigitThroughAddSaveAndLoad) {
    pd().Save("key_gold_num", std::string("1234567890123456789012345"));
    Reopen();
    pd().AddGold(10);
    EXPECT_EQ(pd().GetGold().get_str(), "1234567890123456789012355");
    EXPECT_DOUBLE_EQ(pd().GetGold2(), 1.234567890123456789012355e24);
    Reopen();
    EXPECT_EQ(pd().GetGold().get_str(), "1234567890123456789012355");
    // The rebirth's trick: pay more than the balance, then start again with 1000.
    pd().AddGold(-(pd().GetGold2() + 10000));
    pd().AddGold(1000);
    EXPECT_EQ(pd().GetGold().get_str(), "1000");
}

// Each text breaks the plain whole-number form in its own way. Even 1e9, which a floating-point
// parser would accept, must count as damage.
TEST_F(PlayerDataTest, DamagedGoldCountsAsZeroAndNonFiniteAmountsAreIgnored) {
    for (const char* bad : {"12x4", "", "1e9", "--3"}) {
        SCOPED_TRACE(bad);
        pd().Save("key_gold_num", std::string(bad));
        Reopen();
        log().Clear();
        EXPECT_EQ(pd().GetGold2(), 0.0);
        // Exactly one error: the damage must be reported, but not several times for one read.
        EXPECT_EQ(log().Count(engine::LogType::Error, "gold"), 1);
    }
    // The last damaged text still counts as zero here, so adding 500 gives exactly 500, and any
    // effect of the three amounts below would show.
    pd().AddGold(500);
    pd().AddGold(std::nan(""));
    pd().AddGold(INFINITY);
    pd().AddGold(-INFINITY);
    EXPECT_EQ(pd().GetGold().get_str(), "500");
    EXPECT_EQ(log().Count(engine::LogType::Error, "non-finite"), 3);
}

TEST_F(PlayerDataTest, CountersAddIn64BitsAndStayInRange) {
    pd().AddDiamond(30);
    // 30 - 50 would be -20, and the counter stops at 0.
    EXPECT_EQ(pd().AddDiamond(-50), 0);
    pd().AddDiamond(INT_MAX);
    // The true sum is 4294967294, which does not fit an int. It has to be formed in a wider type
    // and then cut to INT_MAX.
    EXPECT_EQ(pd().AddDiamond(INT_MAX), INT_MAX);
    pd().StopEarning = true;
    EXPECT_EQ(pd().AddDiamond(5), INT_MAX);
    EXPECT_EQ(pd().AddDiamond(-5), INT_MAX - 5);
    EXPECT_EQ(pd().AddPlayerExp(7, false), 0);  // refused
    EXPECT_EQ(pd().AddPlayerExp(0, true), 0);   // the rebirth's reset still works
    pd().StopEarning = false;
    pd().AddPlayerExp(INT_MAX, false);
    EXPECT_EQ(pd().AddPlayerExp(INT_MAX, false), INT_MAX);
    // With true the amount replaces the experience instead of being added: from INT_MAX an
    // addition would give INT_MAX - 1, not -1. The replacing form also lets a negative value
    // through.
    EXPECT_EQ(pd().AddPlayerExp(-1, true), -1);
    pd().AddItem(7, 2);
    EXPECT_EQ(pd().GetItem(9), 2);  // one counter for every Prop item
    pd().AddItem(7, -5);
    EXPECT_EQ(pd().GetItem(7), 0);
}

// The highest player level only follows upward, so going back to 1 leaves it at 12. The unlocked
// shaft ignores a lower number unless the second argument forces it.
TEST_F(PlayerDataTest, LevelsAndUnlocks) {
    pd().SetPlayerLevel(12);
    pd().SetPlayerLevel(1);
    EXPECT_EQ(pd().GetPlayerLevel(), 1);
    EXPECT_EQ(pd().GetPlayerHighestLevel(), 12);

    pd().SetHighestUnlockLevel(5);
    pd().AddLineUnlockAdTimes(2);
    pd().SetHighestUnlockLevel(3, false);
    EXPECT_EQ(pd().GetHighestUnlockLevel(), 5);
    // The refused call must leave the ad count alone too. Only a change that takes effect starts
    // it again from 0.
    EXPECT_EQ(pd().GetLineUnlockAdTimes(), 2);
    pd().SetHighestUnlockLevel(0, true);
    EXPECT_EQ(pd().GetHighestUnlockLevel(), 0);
    EXPECT_EQ(pd().GetLineUnlockAdTimes(), 0);
    // The forced reset to 0 does not touch the historic maximum, which keeps what the player once
    // reached.
    EXPECT_EQ(pd().GetHistoryHighestUnlockLevel(), 5);
}

TEST_F(PlayerDataTest, CastleSlotsAreAlwaysSixLong) {
    // A short list is filled up with zeros and a long one is cut after the sixth entry, so callers
    // can index slots 0 to 5 without checking the length.
    pd().Save("key_hero_use_list", std::vector<int>{4, 0, 4});
    EXPECT_EQ(pd().LoadHeroUseList(), (std::vector<int>{4, 0, 4, 0, 0, 0}));
    // Removal empties the first slot that holds the hero and moves nothing. The second 4 stays at
    // its index, so hero 4 still counts as in use.
    pd().RemoveHeroUseList(4);
    EXPECT_EQ(pd().LoadHeroUseList(), (std::vector<int>{0, 0, 4, 0, 0, 0}));
    // An empty slot holds 0, so asking for hero 0 is true as long as a slot is free.
    EXPECT_TRUE(pd().IsHeroUse(0));
    EXPECT_TRUE(pd().IsHeroUse(4));
    pd().Save("key_hero_use_list", std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(pd().LoadHeroUseList(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    pd().SaveHeroUseList(6, 9);  // no such slot
    pd().SaveHeroUseList(-1, 9);
    EXPECT_FALSE(pd().IsHeroUse(9));
    EXPECT_EQ(log().Count(engine::LogType::Error, "Castle slot"), 2);
    pd().SaveHeroUseList(5, 9);
    EXPECT_EQ(pd().LoadHeroUseList()[5], 9);
}

// Valid ids run from 1 to the number of rows in the shaft table. Anything else gets an empty key,
// and neither a read nor a write may go through to the store with it.
TEST_F(PlayerDataTest, DiamondProgressPerShaftAndIdsOutsideTheShaftTable) {
    pd().SetDiamodLevel(3, 0.75f);
    EXPECT_EQ(pd().GetDiamodLevel(3), 0.75f);
    EXPECT_EQ(pd().Load("key_available_diamod_3", 0.0f), 0.75f);
    EXPECT_EQ(pd().GetDiamodKey(3), "key_available_diamod_3");

    const int lines = game::GameDataHelp::Instance().LineCount();
    ASSERT_GT(lines, 0);
    // Taken before the refused calls, so that a value stored under a wrong or empty key shows up
    // as an additional key.
    const auto keysBefore = pd().cache().Keys();
    for (int id : {0, -1, lines + 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(id);
        log().Clear();
        EXPECT_EQ(pd().GetDiamodKey(id), "");
        pd().SetDiamodLevel(id, 2.5f);
        EXPECT_EQ(pd().GetDiamodLevel(id), 0.0f);
        // One error for each of the three calls above, since all of them look up the key.
        EXPECT_EQ(log().Count(engine::LogType::Error, "GetDiamodKey: shaft " + std::to_string(id) +
                                                          " is outside 1.." + std::to_string(lines)),
                  3);
    }
    EXPECT_EQ(pd().cache().Keys(), keysBefore) << "a refused id writes nothing";
}

TEST_F(PlayerDataTest, CashOutCountsAndTheDailyReset) {
    // Each start goes through the start-up component, on a fresh runtime over the same data folder.
    auto startUp = [&](engine::LocalDateTime at) {
        // Progress must reach the disk before the restart, because the next start sees nothing but
        // the file.
        pd().SaveAllData();
        FlushSaves();
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        clock().Set(at);
        auto* go = engine::GameObject::Create("GlobalCenter");
        go->SetActive(false);
        go->AddComponent<game::GlobalCenter>();
        go->SetActive(true);
    };
    startUp({2024, 3, 5, 9, 0, 0, 0});
    EXPECT_TRUE(pd().IsFirstLogin);
    pd().AddDollarEveUsetime(1);
    pd().AddDollarEveUsetime(1);
    // Both counts start at 1, so two cash-outs make 3.
    EXPECT_EQ(pd().GetDollarEveUsetime(), 3);
    EXPECT_EQ(pd().GetDollarAllUsetime(), 3);

    startUp({2024, 3, 5, 21, 0, 0, 0});  // the same day: nothing is reset
    EXPECT_FALSE(pd().IsFirstLogin);
    EXPECT_EQ(pd().GetDollarEveUsetime(), 3);
    EXPECT_EQ(pd().GetDollarAllUsetime(), 3);

    startUp({2024, 3, 6, 8, 0, 0, 0});  // the first start of the next day renews today's count only
    EXPECT_TRUE(pd().IsFirstLogin);
    EXPECT_EQ(pd().GetDollarEveUsetime(), 1);
    // Taking today's count from 3 back to 1 is a step of -2, and the all-time count must not
    // follow it down.
    EXPECT_EQ(pd().GetDollarAllUsetime(), 3);
    pd().AddDollarEveUsetime(1);
    EXPECT_EQ(pd().GetDollarEveUsetime(), 2);
    EXPECT_EQ(pd().GetDollarAllUsetime(), 4);
}

// The comparison is by calendar date, not by 24 hours: 23:59:59 is still the same day, and one
// second later midnight makes it the next.
TEST_F(PlayerDataTest, DayComparisonOnTheWallClock) {
    clock().Set({2024, 3, 5, 23, 59, 0, 0});
    pd().SetLastLoginTime();
    EXPECT_FALSE(pd().IsNextDay());
    clock().Advance(59);
    EXPECT_FALSE(pd().IsNextDay());
    clock().Advance(1);
    EXPECT_TRUE(pd().IsNextDay());
    // A clock set back also counts as another day.
    clock().Set({2024, 3, 1, 12, 0, 0, 0});
    EXPECT_TRUE(pd().IsNextDay());
    pd().Save("key_last_login_time", std::string("last tuesday"));
    // A date that cannot be read counts as another day, so a damaged value cannot hold back the
    // daily reset.
    EXPECT_TRUE(pd().IsNextDay());
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "last tuesday"));
    // Without a stored date it reads as a year ago (Feb 29 has no twin).
    clock().Set({2024, 2, 29, 8, 0, 0, 0});
    pd().DeleteForTest("key_last_login_time");
    EXPECT_EQ(pd().GetLastLoginTime(), "2023-02-28 08:00:00");
}

// From 30 January 22:00 to 2 February 01:00 is 51 hours, just over two full days, yet the answer
// is 3 because dates are counted.
TEST_F(PlayerDataTest, InstallDayCountsWholeDays) {
    clock().Set({2024, 1, 30, 22, 0, 0, 0});
    pd().RecordInstallTime();
    clock().Set({2024, 2, 2, 1, 0, 0, 0});
    // If this call replaced the first record, the install day would be 0.
    pd().RecordInstallTime();  // kept from the first time
    EXPECT_EQ(pd().GetInstallDay(), 3);
}

TEST_F(PlayerDataTest, TheProvisionalFileIsWrittenWhenSavedBeforeAFileIsChosen) {
    // Undoes the file choice made in SetUp, so the store is back in its state before any file is
    // chosen.
    game::SingletonRegistry::ResetAllForTests();
    pd().SetPlayerLevel(4);
    pd().SaveAllData();
    FlushSaves();
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "if_this_exist_too_earyly_to_save_data.kvs"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "adult.kvs"));
    pd().SetKvsSetting("adult.kvs");
    EXPECT_EQ(pd().GetPlayerLevel(), 1);  // the provisional cache is dropped
}

// No list and an empty list mean different things: nullopt must come back as nullopt, while a list
// without tasks must still have a value.
TEST_F(PlayerDataTest, TaskListsDistinguishNullFromEmpty) {
    pd().SaveTasks("DailyTask", std::vector<game::TaskData>{game::TaskData(3)});
    Reopen();
    // The stored names are the record's own.
    auto text = engine::ReadTextFile(dataDir() / "adult.kvs").value();
    // The field names in the file are part of the save format. Renaming them would leave lists in
    // existing saves unread.
    EXPECT_NE(text.find("\"task_count\""), std::string::npos);
    EXPECT_NE(text.find("\"completeNum\""), std::string::npos);
    auto tasks = pd().GetTasks("DailyTask");
    ASSERT_TRUE(tasks.has_value());
    ASSERT_EQ(tasks->size(), 1u);
    EXPECT_EQ((*tasks)[0].id, 3);
    pd().SaveTasks("DailyTask", std::nullopt);
    Reopen();
    EXPECT_FALSE(pd().GetTasks("DailyTask").has_value());
    pd().SaveTasks("AchievementTask", std::vector<game::TaskData>{});
    EXPECT_TRUE(pd().GetTasks("AchievementTask").has_value());
}

TEST_F(PlayerDataTest, LeaderboardRowsAreGeneratedNotSaved) {
    auto rows = pd().GetRankData();
    ASSERT_EQ(rows.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(rows[static_cast<size_t>(i)].id, i);
        EXPECT_FALSE(rows[static_cast<size_t>(i)].name.empty());
        EXPECT_GE(rows[static_cast<size_t>(i)].score, 10);
        EXPECT_LE(rows[static_cast<size_t>(i)].score, 10000);
    }
    // Asking for the rows must not leave a trace in the store, or the generated table would be
    // written with the next save.
    EXPECT_TRUE(pd().cache().Keys().empty());
}

TEST_F(PlayerDataTest, AHeroIsDeadUpToAndIncludingItsReviveSecond) {
    // 16 minutes and 40 seconds are 960 + 40 = 1000 seconds, the same as reviveTime. The hero is
    // still dead at that second and alive at 1001.
    clock().Set({2000, 1, 1, 0, 16, 40, 0});  // second 1000 since 2000-01-01
    game::HeroData h;
    h.reviveTime = 1000;
    EXPECT_TRUE(h.IsDead());
    clock().Advance(1);
    EXPECT_FALSE(h.IsDead());
}

}  // namespace

namespace {

// The save store's periodic write, killed at random moments: the file always holds a complete save.
TEST_F(PlayerDataTest, KilledDuringSavesTheFileStaysComplete) {
    int level = 1;
    auto writeOnce = [&] {
        // The level rises before every write, so the number found on disk tells which save it came
        // from.
        pd().SetPlayerLevel(++level);
        pd().AddGold(1);
        // Twelve heroes add bulk to the file, and their number shows later whether the list
        // arrived whole.
        pd().SaveHeroList(std::vector<game::HeroData>(12));
        pd().SaveAllData();
        FlushSaves();  // the harness counts a round's first write once it is on disk
    };
    int last = 0;
    auto check = [&](int round) {
        log().Clear();
        engine::KvFile kv(dataDir() / "adult.kvs");
        // A torn file would be moved aside on opening and the keys would read as defaults, so this
        // tells damage from a merely old save.
        EXPECT_TRUE(kv.movedAside().empty()) << "round " << round;
        int stored = kv.Load("key_player_level", 0);
        // Every round must get at least one new save onto the disk, otherwise a round that wrote
        // nothing would pass as well.
        EXPECT_GT(stored, last) << "round " << round;
        EXPECT_EQ(kv.Load("key_hero_list", std::vector<game::HeroData>{}).size(), 12u);
        last = stored;
        level = stored;  // the next child starts from what is on disk
    };
    ASSERT_TRUE(testing_support::KillDuringWrites(40, writeOnce, check, 7));
}

}  // namespace

namespace {

// A shaft table longer than the key cache's first 40 entries, so that asking for later shafts grows it.
class DiamondKeyCacheTest : public testing_support::TableTest {
protected:
    DiamondKeyCacheTest() {
        // The table has to hold 100 shafts because the store gives keys only for ids within it.
        // Without these rows, asking for shaft 45 would be refused instead of growing the cache.
        nlohmann::json lines = nlohmann::json::array();
        for (int id = 1; id <= 100; ++id)
            lines.push_back(G("ProduceLineCfg", {{"id", id}}));
        PutWorld({{"ProduceLineCfg", lines}});
        PlayerData::Instance().SetKvsSetting("adult.kvs");
    }
};

// GetDiamodKey's results are held by reference while 55 more keys are asked for. If growing the
// cache moved its strings, first and later would dangle, so the entries must keep their addresses.
TEST_F(DiamondKeyCacheTest, AKeyHandedOutStaysValidWhileTheCacheGrows) {
    auto& pd = PlayerData::Instance();
    const std::string& first = pd.GetDiamodKey(1);
    const std::string& later = pd.GetDiamodKey(45);
    for (int id = 46; id <= 100; ++id)
        pd.GetDiamodKey(id);
    EXPECT_EQ(first, "key_available_diamod_1");
    EXPECT_EQ(later, "key_available_diamod_45");
    pd.SetDiamodLevel(100, 1.5f);
    EXPECT_EQ(pd.Load("key_available_diamod_100", 0.0f), 1.5f);
    // One past the last row is refused, which shows that the limit follows the table and not the
    // size the cache has grown to.
    EXPECT_EQ(pd.GetDiamodKey(101), "");
    EXPECT_TRUE(errors.lines().empty()) << "the table loaded cleanly";
}

}  // namespace
