// Our data set as the build compiled it (the generated assets), read the way the game reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "tests/data/tables/table_fixture.h"

namespace {

using namespace game;
using Vessmark::ConfigMgr;

// No test here writes a table, so a failure points at the shipped data or at how it is read, not
// at a row made up for the test.
class DataSetTest : public testing_support::GameTest {
protected:
    testing_support::FrameworkErrors errors;
};

TEST_F(DataSetTest, TheRootRecordReadsTheGroupedTablesDepthFirstOnce) {
    std::vector<std::string> loads;
    // The observer has to be in place before the first Instance() call, since building the facade
    // is what reads the tables.
    engine::Resources::Get().SetLoadObserver(
        [&](std::string_view path, std::string_view) { loads.emplace_back(path); });
    GameDataHelp& help = GameDataHelp::Instance();
    // A table appears where a group first needs it. HeroConfig, for instance, is followed at once
    // by StarConfig and GrowthConfig, which its rows refer to, and only then by CheckpointConfig.
    // Moving a group column in a record changes this order.
    const std::vector<std::string> expected{
        "Configs/GameConfig",       "Configs/BattlefieldCfg",   "Configs/BattleFiledPosCfg",
        "Configs/MonsterCreateCfg", "Configs/ProduceLineCfg",   "Configs/SummonerCfg",
        "Configs/MinerCfg",         "Configs/MonsterCfg",       "Configs/SkillConfig",
        "Configs/BuffConfig",       "Configs/ItemConfig",       "Configs/RebornConfig",
        "Configs/LevelConfig",      "Configs/StoreConfig",      "Configs/TaskConfig",
        "Configs/TalkConfig",       "Configs/HeroConfig",       "Configs/StarConfig",
        "Configs/GrowthConfig",     "Configs/CheckpointConfig", "Configs/ChallengeBossCfg"};
    EXPECT_EQ(loads, expected);
    // The sign-in table is read on its first direct look-up; nothing is read twice.
    EXPECT_NE(ConfigMgr::Instance().GetConfig<DayRewardConfig>(1), nullptr);
    ConfigMgr::Instance().GetConfig<HeroConfig>(1);
    ConfigMgr::Instance().GetAllConfig<TaskConfig>();
    GameDataHelp::Instance().GetHeroAtk(1, 1, 1);
    // The four look-ups above may add a single load, that of the sign-in table; the others must be
    // answered from memory.
    ASSERT_EQ(loads.size(), expected.size() + 1);
    EXPECT_EQ(loads.back(), "Configs/DayRewardConfig");
    // Groups hold the tables' own records.
    EXPECT_EQ(help.GetHeroConfig(1), ConfigMgr::Instance().GetConfig<HeroConfig>(1));
    EXPECT_EQ(help.GetLineConfig(2)->summoner[0], ConfigMgr::Instance().GetConfig<SummonerCfg>(2001));
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(DataSetTest, EveryGroupOfOurDataSetIsFilled) {
    const GameConfig& root = GameDataHelp::Instance().Config();
    EXPECT_EQ(GameDataHelp::Instance().LineCount(), 20);
    EXPECT_EQ(root.battleFiledPos.size(), 6u);
    EXPECT_EQ(root.rebornConfig.size(), 5u);
    EXPECT_EQ(root.storeConfig.size(), 6u);
    EXPECT_GE(root.talkConfig.size(), 2u);
    for (const HeroConfig* hero : root.heroConfig) {
        SCOPED_TRACE(hero->id);
        // An ASSERT, because the next line indexes the fifth star row.
        ASSERT_EQ(hero->starConfig.size(), 5u);
        // Growth rows are looked up by hero level, so a hero needs at least as many as the
        // levelLimit of its fifth star row. With a limit of 100, 99 growth rows would leave level
        // 100 without one.
        EXPECT_GE(static_cast<int>(hero->growthConfig.size()), hero->starConfig[4]->levelLimit);
    }
    for (const ProduceLineCfg* line : root.produceLine)
        EXPECT_FALSE(line->summoner.empty()) << line->id;
    EXPECT_EQ(ConfigMgr::Instance().GetConfigSize<DayRewardConfig>(), 14);
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(DataSetTest, SceneDataFitsTheTuningComponent) {
    const auto scene =
        testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/GameOtherConfig.json");
    GameOtherConfig* config = GameOtherConfig::Instance();
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find<GameOtherConfig>();
    ASSERT_NE(info, nullptr);
    engine::ReadContext ctx("GameOtherConfig.json", nullptr);
    // Fills the shared instance from the scene's JSON through its registered type information.
    // This must come before the GetFormation calls below, which read the formations loaded here.
    engine::ApplyFields(*info, config, scene.at("GameOtherConfig"), ctx);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
    ASSERT_EQ(config->formation.size(), scene["GameOtherConfig"]["formation"].size());
    EXPECT_EQ(config->show_daily, 4);
    EXPECT_EQ(config->noCanLineUpgrade, "UI/Sprite/Btn_LineUpgrade_Off");
    // Every wave group fits its formation.
    for (const MonsterCreateCfg* group : GameDataHelp::Instance().Config().monsterCreate) {
        SCOPED_TRACE(group->id);
        // The wave group names its formation by id, and an id the scene lacks gives null, which
        // stops the test before grid is used.
        const GridData* grid = config->GetFormation(group->formationID);
        ASSERT_NE(grid, nullptr);
        int monsters = 0;
        for (int n : group->monsterNums)
            monsters += n;
        // The monsters of all kinds in a group share one grid, so their sum counts: monsterNums of
        // 3 and 2 need at least five positions. Spare positions are allowed.
        EXPECT_GE(static_cast<int>(grid->pos.size()), monsters);
    }
}

}  // namespace
