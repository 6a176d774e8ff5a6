/*
 * Checks the look-ups and battle formulas of GameDataHelp against small tables written by each
 * test. A test first puts its tables, then calls help(), which builds the facade from GameConfig 1
 * and reads the grouped tables; later calls answer from those records. Tables must therefore be in
 * place before the first help() call, and a test that wants a second set has to reset the
 * singletons and clear the resource cache. The logged errors are part of what is checked: some
 * look-ups past the end answer quietly, while positions outside a group also leave a message.
 */
#include "data/tables/game_data_help.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "data/save/player_data.h"
#include "engine/core/exception.h"
#include "tests/data/tables/table_fixture.h"

namespace {

using game::GameDataHelp;
using game::HeroType;
using nlohmann::json;

class GameDataHelpTest : public testing_support::TableTest {
protected:
    // Asks for the instance on each call instead of keeping a reference, so a test can reset the
    // singletons and get a newly built facade.
    GameDataHelp& help() { return GameDataHelp::Instance(); }

    // Two heroes: a warrior (growth factors 1.1, 1, 75.25; no star rows) and an archer (three star rows).
    void PutHeroes() {
        // The warrior's star key 9 matches no star row on purpose, which shows that star bonuses
        // do not depend on star rows. The slots unlock at levels 1, 1, 3 and 5 and alternate
        // between types 1 and 2; the slot test relies on both.
        PutWorld({{"HeroConfig", json::array({G("HeroConfig", {{"id", 1},
                                                               {"type", 1},
                                                               {"baseAttack", 100},
                                                               {"baseHp", 100},
                                                               {"baseSpeed", 2.5},
                                                               {"starConfig", 9},
                                                               {"growthConfig", 1}}),
                                              G("HeroConfig", {{"id", 2},
                                                               {"type", 2},
                                                               {"baseAttack", 40},
                                                               {"baseHp", 90},
                                                               {"starConfig", 2},
                                                               {"growthConfig", 2}})})},
                  {"GrowthConfig",
                   json::array({G("GrowthConfig", {{"id", 1001}, {"factor", 1.1}, {"skillID", 1}}),
                                G("GrowthConfig", {{"id", 1002}, {"factor", 1.0}, {"skillID", 1}}),
                                G("GrowthConfig", {{"id", 1003}, {"factor", 75.25}, {"skillID", 2}}),
                                G("GrowthConfig", {{"id", 2001}, {"sub_id", 2}, {"factor", 1.0}})})},
                  {"StarConfig", json::array({G("StarConfig", {{"id", 201}, {"sub_id", 2}}),
                                              G("StarConfig", {{"id", 202}, {"sub_id", 2}}),
                                              G("StarConfig", {{"id", 203}, {"sub_id", 2}})})},
                  {"SkillConfig", json::array({G("SkillConfig", {{"id", 1}, {"atk", 7}}),
                                               G("SkillConfig", {{"id", 2}, {"atk", 9}})})},
                  {"BattleFiledPosCfg",
                   json::array({G("BattleFiledPosCfg", {{"id", 1}, {"unlockLV", 1}, {"type", 1}}),
                                G("BattleFiledPosCfg", {{"id", 2}, {"unlockLV", 1}, {"type", 2}}),
                                G("BattleFiledPosCfg", {{"id", 3}, {"unlockLV", 3}, {"type", 1}}),
                                G("BattleFiledPosCfg", {{"id", 4}, {"unlockLV", 5}, {"type", 2}})})}});
    }
};

// Attack is the base times the growth factor of the level, plus 50 for each star above the first;
// hit points work the same way with 100. For hero 1 at level 3 with 5 stars, 100 x 75.25 = 7525,
// which gives 7525 + 200 = 7725 attack and 7525 + 400 = 7925 hit points.
TEST_F(GameDataHelpTest, HeroFiguresAreSinglePrecision) {
    PutHeroes();
    struct Case {
        int hero, level, star, atk, hp;
    } cases[] = {
        {1, 1, 1, 110, 110},  // 1.1f x 100 is 110 in float; widened to double it would be 111
        {1, 1, 3, 210, 310},  // each star adds 50 attack and 100 hit points
        {1, 2, 1, 100, 100}, {1, 3, 5, 7725, 7925}, {2, 1, 2, 90, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level << " star " << c.star);
        EXPECT_EQ(help().GetHeroAtk(c.hero, c.level, c.star), c.atk);
        EXPECT_EQ(help().GetHeroHp(c.hero, c.level, c.star), c.hp);
    }
    // Speed is the hero's base value, unscaled by the growth factor 75.25 or by the stars.
    EXPECT_EQ(help().GetHeroSpeed(1, 3, 5), 2.5f);
    // The skill comes from the growth row of the level: row 3 has skillID 2, and skill 2 has atk
    // 9.
    EXPECT_EQ(help().GetHeroSkill(1, 3, 1), 2);
    EXPECT_EQ(help().GetHeroSkillConfig(1, 3, 1)->atk, 9);
    EXPECT_EQ(help().GetHeroLength(), 2);
    // The highest level is the number of growth rows in the hero's group, three for the warrior.
    EXPECT_EQ(help().GetHeroMaxLevel(1), 3);
    EXPECT_TRUE(help().GetHeroConfig(1)->starConfig.empty());  // its star key matches no row
    EXPECT_EQ(help().GetHeroConfig(2)->starConfig.size(), 3u);
    EXPECT_TRUE(errors.lines().empty());
}

// Fractions round up: 7 x 1 x 0.2 = 1.4 gives 2. In the saturated attack case, 2000000000 x 10 is
// first clamped to the int32 maximum, which is 2^31 as a float; times 0.2f that gives 429496736.
// Scaling the unclamped product would give about 4e9 instead. GetHp with 1000000000 and 1 shows
// the other clamp: the product fits, but three times it does not.
TEST_F(GameDataHelpTest, MonsterAndBossFiguresWithSaturatedProducts) {
    struct Case {
        const char* what;
        // The formulas are static and share one signature, so a plain function pointer lets one
        // loop run them without building the facade or writing tables.
        int (*formula)(int, int);
        int a, b, expected;
    } cases[] = {
        {"GetAtk", &GameDataHelp::GetAtk, 5, 1, 1},  // 5 x 0.2f is exactly 1 in float
        {"GetAtk", &GameDataHelp::GetAtk, 10, 3, 6},
        {"GetAtk", &GameDataHelp::GetAtk, 7, 1, 2},
        {"GetHp", &GameDataHelp::GetHp, 10, 7, 210},
        {"GetExp", &GameDataHelp::GetExp, 7, 2, 42},
        {"GetBossAtk", &GameDataHelp::GetBossAtk, 8, 3, 108},   // ceil(8 x 3 x 4.5) = ceil(108)
        {"GetBossAtk", &GameDataHelp::GetBossAtk, 1, 1, 5},     // ceil(1 x 1 x 4.5) = ceil(4.5)
        {"GetBossAtk", &GameDataHelp::GetBossAtk, 7, 3, 95},    // ceil(7 x 3 x 4.5) = ceil(94.5)
        {"GetBossHp", &GameDataHelp::GetBossHp, 100, 2, 3000},  // ceil(100 x 2 x 2 x 7.5) = ceil(3000)
        {"GetBossHp", &GameDataHelp::GetBossHp, 100, 3, 6750},  // ceil(100 x 3 x 3 x 7.5) = ceil(6750)
        {"GetBossHp", &GameDataHelp::GetBossHp, 60, 1, 450},    // ceil(60 x 1 x 1 x 7.5) = ceil(450)
        {"GetBossHp", &GameDataHelp::GetBossHp, 1, 1, 8},       // ceil(1 x 1 x 1 x 7.5) = ceil(7.5)
        {"GetBossHp", &GameDataHelp::GetBossHp, 3, 3, 203},     // ceil(3 x 3 x 3 x 7.5) = ceil(202.5)
        {"GetBossExp", &GameDataHelp::GetBossExp, 3, 1, 300},   // 3 x (1 + 1) x 50
        {"GetBossExp", &GameDataHelp::GetBossExp, 7, 0, 350},   // 7 x (0 + 1) x 50
        // Products past int32 saturate before they are scaled, and so do results.
        {"GetAtk", &GameDataHelp::GetAtk, 2000000000, 10, 429496736},
        {"GetAtk", &GameDataHelp::GetAtk, -2000000000, 10, -429496736},
        {"GetHp", &GameDataHelp::GetHp, INT_MAX, 2, INT_MAX},
        {"GetHp", &GameDataHelp::GetHp, 1000000000, 1, INT_MAX},
        {"GetBossHp", &GameDataHelp::GetBossHp, 100000, 1000, INT_MAX},  // 100000 x 1000 x 1000 = 1e11
        {"GetBossHp", &GameDataHelp::GetBossHp, INT_MAX, INT_MAX, INT_MAX},
        {"GetExp", &GameDataHelp::GetExp, INT_MAX, INT_MAX, INT_MAX},
        {"GetBossExp", &GameDataHelp::GetBossExp, 50000000, 1, INT_MAX},  // 5e7 x 2 x 50 = 5e9
        {"GetBossExp", &GameDataHelp::GetBossExp, INT_MIN, 3, INT_MIN},   // INT_MIN x 4 x 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << "(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(c.formula(c.a, c.b), c.expected);
    }
}

TEST_F(GameDataHelpTest, CastleSlotsAndModelTiers) {
    PutHeroes();
    // With unlock levels 1, 1, 3 and 5, level 0 opens nothing, level 2 still has the first two
    // slots, level 4 adds the third and level 9 has all four.
    for (auto [level, open] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 2}, {4, 3}, {9, 4}}) {
        EXPECT_EQ(help().GetBattlefieldPosNum(level), open) << "castle level " << level;
    }
    EXPECT_EQ(help().GetBattlefieldMaxPosNum(), 4);
    EXPECT_EQ(help().GetPosType(2), HeroType::Archer);
    EXPECT_FALSE(help().IsLoadHero(1, 2));  // a warrior in an archer slot
    // The restriction works one way: hero 2, an archer, may stand in slot 1, although that slot is
    // of the warrior type.
    EXPECT_TRUE(help().IsLoadHero(2, 1));
    EXPECT_TRUE(help().IsLoadHero(1, 1));

    // Drops the facade and the tables already read, so the next help() call builds from the second
    // set. The cache is cleared further down for the same reason, and both have to happen before
    // that call.
    game::SingletonRegistry::ResetAllForTests();
    json castle = json::array();
    int id = 0;
    // Six castle levels share three models: levels 1 and 2 use A, 3 to 5 use B, and 6 uses C.
    for (const char* res : {"A", "A", "B", "B", "B", "C"}) {
        ++id;
        castle.push_back(G("BattlefieldCfg", {{"id", id}, {"lv", id}, {"res", res}}));
    }
    // A later slot with a lower unlock level than a locked one is not counted.
    json slots = json::array({G("BattleFiledPosCfg", {{"id", 1}, {"unlockLV", 1}}),
                              G("BattleFiledPosCfg", {{"id", 2}, {"unlockLV", 4}}),
                              G("BattleFiledPosCfg", {{"id", 3}, {"unlockLV", 2}})});
    PutWorld({{"BattlefieldCfg", castle}, {"BattleFiledPosCfg", slots}});
    engine::Resources::Get().ClearCache();
    // Counting stops at the first locked slot. At level 3 the first slot is open and the second
    // needs level 4, so the answer is 1 even though the third needs only level 2.
    EXPECT_EQ(help().GetBattlefieldPosNum(3), 1);
    // first is the lowest level with the same model, and next is the level where the model
    // changes. Level 4 shows B, which starts at 3 and gives way to C at 6. Level 6 has no later
    // model, so next is -1.
    struct Case {
        int level, first, next;
    } cases[] = {{4, 3, 6}, {2, 1, 3}, {6, 6, -1}, {1, 1, 3}, {3, 3, 6}};
    for (const Case& c : cases) {
        // Starts at a value no level can have, so a call that failed to write its output argument
        // would be noticed.
        int first = -99;
        EXPECT_EQ(help().GetBattlefieldNextLevel(c.level, first), c.next) << "level " << c.level;
        EXPECT_EQ(first, c.first) << "level " << c.level;
    }
    EXPECT_EQ(help().GetBattlefieldMaxLevel(), 6);
    EXPECT_EQ(help().GetBattlefieldModelConfig(5)->res, "B");
    // Checked before the out-of-range call below: the -1 for level 6 is a normal answer and must
    // not have been logged.
    EXPECT_TRUE(errors.lines().empty());
    int first = -99;
    EXPECT_EQ(help().GetBattlefieldNextLevel(7, first), -1);
    // An invalid level is handed back unchanged as first, so the caller gets a defined value next
    // to the -1.
    EXPECT_EQ(first, 7);
    EXPECT_EQ(errors.Count("GetBattlefieldNextLevel: 7 is outside 1..6"), 1);
}

TEST_F(GameDataHelpTest, StagesRepeatTheLastAndPastTheEndMeansNoNextRow) {
    json stages = json::array(), levels = json::array(), reborn = json::array(), summoners = json::array();
    for (int i = 1; i <= 10; ++i)
        stages.push_back(G("CheckpointConfig", {{"id", i}, {"monsterDropProbability", i}}));
    // Each summoner row produces 4.0 times its level, so the output found later reveals which row
    // was used.
    for (int i = 1; i <= 3; ++i) {
        levels.push_back(G("LevelConfig", {{"id", i}, {"exp", 100 * i}}));
        summoners.push_back(
            G("SummonerCfg", {{"id", 1000 + i}, {"lv", i}, {"minerID", 1}, {"minerOutput", 4.0 * i}}));
    }
    for (int i = 1; i <= 5; ++i)
        reborn.push_back(G("RebornConfig", {{"id", i}, {"title", "b" + std::to_string(i)}}));
    PutWorld({{"CheckpointConfig", stages},
              {"LevelConfig", levels},
              {"RebornConfig", reborn},
              {"SummonerCfg", summoners},
              {"MinerCfg",
               json::array({G("MinerCfg", {{"id", 1}, {"speed", 2.0}, {"workSpeed", 3.0}, {"life", 9.0}})})},
              {"ProduceLineCfg", json::array({G("ProduceLineCfg", {{"id", 1}, {"summoner", 1}})})}});
    // Only stages repeat their last row: 12 is past the ten rows and gives row 10. Summoner,
    // rebirth and player levels answer null one past their end instead, which callers must check
    // for.
    EXPECT_EQ(help().GetCheckpointConfig(12)->id, 10);
    EXPECT_EQ(help().GetCheckpointConfig(3)->monsterDropProbability, 3);
    EXPECT_EQ(help().GetMaxCheckpoint(), 10);
    EXPECT_EQ(help().LineCount(), 1);
    EXPECT_EQ(help().GetLineMaxLevel(1), 3);
    EXPECT_EQ(help().GetSummonerConfig(1, 3)->id, 1003);
    EXPECT_EQ(help().GetSummonerConfig(1, 4), nullptr);
    EXPECT_EQ(help().GetRebornConfig(5)->title, "b5");
    EXPECT_EQ(help().GetRebornConfig(6), nullptr);
    EXPECT_EQ(help().GetPlayerLevelConfig(3)->exp, 300);
    EXPECT_EQ(help().GetPlayerLevelConfig(4), nullptr);
    // Joins two tables: the level 2 summoner row names miner 1 and supplies the output, 4.0 x 2 =
    // 8.0.
    EXPECT_EQ(help().GetSummonerMinerData(1, 2).output, 8.0);
    EXPECT_TRUE(errors.lines().empty());  // past the end is the documented answer, not an error
}

TEST_F(GameDataHelpTest, MinersWalkFasterAndWorkQuickerAfterTheFirstRebirth) {
    PutWorld({{"MinerCfg", json::array({G("MinerCfg", {{"id", 1},
                                                       {"res", "Miner_T1"},
                                                       {"icon", "Icon_T1"},
                                                       {"speed", 2.0},
                                                       {"life", 9.0},
                                                       {"workSpeed", 3.0}})})}});
    game::PlayerData::Instance().SetKvsSetting("adult.kvs");
    // Held by value, so it keeps the figures from before the rebirth while the later call works
    // out new ones.
    game::MinerData before = help().GetMinerData(1);
    EXPECT_EQ(before.id, 1);
    EXPECT_EQ(before.res, "Miner_T1");
    EXPECT_EQ(before.icon, "Icon_T1");
    EXPECT_EQ(before.speed, 2.0f);
    EXPECT_EQ(before.workSpeed, 3.0f);
    EXPECT_EQ(before.life, 9.0f);
    // A miner looked up by its own id has no summoner row behind it, so there is no output to
    // report.
    EXPECT_EQ(before.output, 0.0);
    game::PlayerData::Instance().AddRebornTimes(1);
    game::MinerData after = help().GetMinerData(1);
    EXPECT_EQ(after.speed, 3.0f);
    // 2.1 has no exact float form, so a few units in the last place are allowed here; the other
    // figures are compared exactly.
    EXPECT_FLOAT_EQ(after.workSpeed, 2.1f);
    EXPECT_EQ(after.life, 9.0f);
}

// Positions count from 1, and the message gives the valid range. The hero tables have rows, while
// the stage, summoner, miner and other groups are empty here and so report 1..0. Summoner level 0
// is reported as position 1 because the production line is looked up first and there is none.
TEST_F(GameDataHelpTest, PositionsOutsideTheirGroupAnswerNullAndAreLogged) {
    PutHeroes();
    struct Case {
        const char* what;
        // Wraps each look-up as a yes or no question, because the empty answer differs by return
        // type: null, 0, a default HeroType or a MinerData with id 0.
        std::function<bool()> isEmpty;
        const char* message;
    } cases[] = {
        {"hero 0", [&] { return help().GetHeroConfig(0) == nullptr; }, "GetHeroConfig: 0 is outside 1..2"},
        {"hero 3", [&] { return help().GetHeroConfig(3) == nullptr; }, "GetHeroConfig: 3 is outside 1..2"},
        {"level 4", [&] { return help().GetHeroAtk(1, 4, 1) == 0; }, "GetHeroAtk: 4 is outside 1..3"},
        {"max level", [&] { return help().GetHeroMaxLevel(9) == 0; }, "GetHeroMaxLevel: 9"},
        {"skill", [&] { return help().GetSkillConfig(3) == nullptr; }, "GetSkillConfig: 3 is outside 1..2"},
        {"slot", [&] { return help().GetPosType(5) == HeroType{}; }, "GetPosType: 5 is outside 1..4"},
        {"stage 0", [&] { return help().GetCheckpointConfig(0) == nullptr; },
         "GetCheckpointConfig: 0 is outside 1..0"},
        {"summoner level 0", [&] { return help().GetSummonerConfig(1, 0) == nullptr; },
         "GetSummonerConfig: 1 is outside 1..0"},
        {"miner", [&] { return help().GetMinerData(1).id == 0; }, "GetMinerData: 1 is outside 1..0"},
        {"reborn 0", [&] { return help().GetRebornConfig(0) == nullptr; },
         "GetRebornConfig: 0 is outside 1..0"},
        {"wave group", [&] { return help().GetCreateConfig(-1) == nullptr; },
         "GetCreateConfig: -1 is outside 1..0"},
        {"boss level", [&] { return help().GetBossLevelCfg(1) == nullptr; },
         "GetBossLevelCfg: 1 is outside 1..0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the count of 1 belongs to this look-up alone.
        errors.Clear();
        EXPECT_TRUE(c.isEmpty());
        EXPECT_EQ(errors.Count(c.message), 1);
    }
}

TEST_F(GameDataHelpTest, MissingRootRecordStopsWithAClearError) {
    // The table is present and readable but holds only id 2, so what fails is the look-up of
    // record 1 and not the reading of the file.
    Put("GameConfig", json::array({Row("GameConfig", {{"id", 2}})}));
    for (const auto& t : testing_support::TableSchema().tables) {
        // GameConfig is skipped to keep the row written above. The other tables exist but are
        // empty, so no missing table adds a failure of its own.
        if (t.type != "GameConfig") Put(t.type, json::array());
    }
    try {
        help();
        // Reached only if the build did not throw; it fails the test and returns.
        FAIL() << "the facade was built without GameConfig 1";
    } catch (const engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("GameConfig 1 is missing"), std::string::npos) << e.what();
    }
    // Counted before the second attempt below, so it covers the first build alone.
    EXPECT_EQ(errors.Count("GameConfig 1 is missing"), 1);
    EXPECT_THROW(help(), engine::Exception);  // and stays so: nothing half-built is kept
}

}  // namespace
