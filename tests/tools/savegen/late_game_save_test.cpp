// The late-game save reads back, through the store, as the player it describes.
#include "tools/savegen/late_game_save.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "tests/support/game_fixture.h"

namespace {

class LateGameSaveTest : public testing_support::GameTest {};

TEST_F(LateGameSaveTest, TheFileOnDiskHoldsTheLateGamePlayer) {
    game::PlayerData::Instance().SetKvsSetting("adult.kvs");
    savegen::WriteLateGameSave();
    FlushSaves();
    ASSERT_TRUE(std::filesystem::exists(dataDir() / "adult.kvs"));
    // A new start reads the file.
    game::SingletonRegistry::ResetAllForTests();
    Restart();
    game::PlayerData& data = game::PlayerData::Instance();
    data.SetKvsSetting("adult.kvs");
    EXPECT_EQ(data.GetHighestUnlockLevel(), 20);
    EXPECT_EQ(data.GetReviveLine(), 1000);
    EXPECT_EQ(data.GetPlayerState(), 0);
    EXPECT_EQ(data.GetSummonerLevel(1), 60);
    EXPECT_EQ(data.GetSummonerLevel(20), 100);
    for (int shaft = 1; shaft <= 20; ++shaft) {
        EXPECT_GE(data.GetSummonerLevel(shaft), 60);
        EXPECT_LE(data.GetSummonerLevel(shaft), 100);
    }
    EXPECT_EQ(data.GetBattlefieldLevel(), 25);
    EXPECT_EQ(data.LoadHeroUseList(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int id = 1; id <= 6; ++id) {
        const game::HeroData* hero = game::HeroDataManager::Instance().GetHero(id);
        ASSERT_NE(hero, nullptr) << id;
        EXPECT_TRUE(hero->is_unlock) << id;
    }
    EXPECT_EQ(game::HeroDataManager::Instance().GetHeroUnlockCount(), 6);
    EXPECT_EQ(data.GetCheckpoint(), 60);
    EXPECT_EQ(data.GetRebornTimes(), 2);
    EXPECT_EQ(data.GetRebornLevel(1), 3);
    EXPECT_EQ(data.GetRebornLevel(5), 1);
    // Levels without ownership left the chooser offering an attribute it could only level, never take.
    EXPECT_EQ(data.GetRebornBuffList({}), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(data.GetPlayerLevel(), 60);
    EXPECT_EQ(data.GetGold().get_str(), "1000000000000000");
    EXPECT_EQ(data.GetDiamond(), 5000);
    EXPECT_EQ(data.GetStory(), 1);
    EXPECT_EQ(data.GetGuides(), 16383);
}

// tests/fixtures/saves/late.kvs is the generator's output, committed: a change of the generator (or of the
// store's format) shows here until the fixture is written again
// (tools/savegen/savegen --out DIR, then DIR/adult.kvs over it).
TEST_F(LateGameSaveTest, TheCommittedFixtureIsWhatTheGeneratorWrites) {
    game::PlayerData::Instance().SetKvsSetting("adult.kvs");
    savegen::WriteLateGameSave();
    FlushSaves();
    const auto written = engine::ReadTextFile(dataDir() / "adult.kvs");
    const auto committed = engine::ReadTextFile("tests/fixtures/saves/late.kvs");
    ASSERT_TRUE(written.has_value());
    ASSERT_TRUE(committed.has_value()) << "tests/fixtures/saves/late.kvs";
    EXPECT_EQ(nlohmann::json::parse(*committed), nlohmann::json::parse(*written));
}

}  // namespace
