// The tutorial's fixture saves: each leaves only its own sequence to play, and the committed files under
// tests/fixtures/saves/ are what savegen writes (tools/savegen/savegen --fixture NAME --out DIR, then
// DIR/adult.kvs over tests/fixtures/saves/NAME.kvs).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "tests/support/game_fixture.h"
#include "tools/savegen/fixture_saves.h"
#include "tools/savegen/late_game_save.h"

namespace {

class GuideFixturesTest : public testing_support::GameTest {};

TEST_F(GuideFixturesTest, EachLeavesOnlyItsSequenceAndMatchesTheCommittedFile) {
    // ASSERT, here and in the loop, ends the whole test, so the fixtures after a failing one go
    // unchecked; an EXPECT lets the loop go on.
    ASSERT_EQ(savegen::GuideFixtures().size(), 14u);
    int bits = 0;
    for (const savegen::GuideFixture& g : savegen::GuideFixtures()) {
        SCOPED_TRACE(g.name);
        // The bits seen so far must not overlap the new one: after 1 and 2 the mask is 3, and a
        // second fixture with bit 2 would give 2 here.
        EXPECT_EQ(bits & g.bit, 0) << "two fixtures for one sequence";
        bits |= g.bit;
        const savegen::FixtureSave* fixture = savegen::FindFixtureSave(g.name);
        ASSERT_NE(fixture, nullptr);
        // Singletons and the save file outlive a loop pass, so both are cleared before the
        // restart; otherwise values of the previous fixture could end up in this one's save.
        game::SingletonRegistry::ResetAllForTests();
        std::filesystem::remove(dataDir() / "adult.kvs");
        Restart();
        clock().Set(fixture->lastOnline);
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        savegen::WriteFixtureSave(*fixture);
        FlushSaves();

        // A second reset drops what the writer left in memory, so the getters below answer from
        // the flushed file.
        game::SingletonRegistry::ResetAllForTests();
        Restart();
        game::PlayerData& pd = game::PlayerData::Instance();
        pd.SetKvsSetting("adult.kvs");
        // A set bit is a sequence already played: if all were 7 and this fixture's bit 4, the save
        // would hold 3.
        EXPECT_EQ(pd.GetGuides(), savegen::kAllGuides & ~g.bit);
        // Only the fixture for bit 1 starts with the story unseen.
        EXPECT_EQ(pd.GetStory(), g.bit == 1 ? 0 : 1);
        EXPECT_EQ(pd.GetPlayerLevel(), g.level);
        EXPECT_EQ(pd.GetHighestUnlockLevel(), g.shafts);
        EXPECT_EQ(pd.GetBattlefieldLevel(), g.castle);
        EXPECT_EQ(pd.GetDiamond(), g.diamonds);
        EXPECT_EQ(pd.GetPlayerState(), g.fallen ? -1 : 0);
        EXPECT_FALSE(pd.IsSign());
        const game::HeroData* hero = game::HeroDataManager::Instance().GetHero(1);
        ASSERT_NE(hero, nullptr);
        EXPECT_FALSE(hero->is_unlock);
        EXPECT_EQ(hero->unlock_debris, g.heroFragments);

        const auto written = engine::ReadTextFile(dataDir() / "adult.kvs");
        const std::string path = std::string("tests/fixtures/saves/") + g.name + ".kvs";
        const auto committed = engine::ReadTextFile(path);
        ASSERT_TRUE(written.has_value());
        ASSERT_TRUE(committed.has_value()) << path;
        // Comparing parsed JSON ignores whitespace and the order of object keys, so only a
        // difference in content fails.
        EXPECT_EQ(nlohmann::json::parse(*committed), nlohmann::json::parse(*written)) << path;
    }
    // Together with the overlap check, this shows that the fixtures cover each sequence exactly
    // once.
    EXPECT_EQ(bits, savegen::kAllGuides);
}

}  // namespace
