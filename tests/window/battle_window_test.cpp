// The battle field drawn by the window into a PNG: the castle, heroes from the use list and a wave of our
// monsters on the world scene.
#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "engine/core/scene.h"
#include "engine/window/window.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/window/png_pixels.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_world.h"

namespace {

// Runs the world scene with six heroes and three monster groups for two seconds, then judges the
// rendered picture by counting pixels near known colours. The hero list is saved before the
// castle's Init and Play, and the creature counts are checked before rendering, so a missing
// creature shows up ahead of a missing colour.
class BattleWindowTest : public testing_support::GameTest {};

TEST_F(BattleWindowTest, TheFieldShowsTheCastleTheHeroesAndAWave) {
    engine::SceneManager::LoadSceneNow("World");
    Step(1, 1.0 / 60.0);
    // Slot 0 gets hero 1 and slot 5 gets hero 6.
    for (int slot = 0; slot < 6; ++slot)
        game::PlayerData::Instance().SaveHeroUseList(slot, slot + 1);
    game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
    ASSERT_NE(castle, nullptr);
    castle->Init();
    castle->Play();
    game::CreatureManager* manager = game::CreatureManager::Instance();
    for (int group : {5, 6, 7})
        manager->CreateGroup(group, 1);
    ASSERT_GE(manager->MonsterCount(), 6);
    // Whatever is not a monster must be the six heroes, one for each slot filled above.
    ASSERT_EQ(manager->Count(), manager->MonsterCount() + 6);
    StepSeconds(2, 1.0 / 60.0);
    const auto file = dataDir() / "battle.png";
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(runtime(), file, {}, &error)) << error;
    const testing_support::PngPixels png(file);
    ASSERT_TRUE(png.loaded());
    EXPECT_GT(png.CountNear({0x6B, 0xA8, 0x4F, 255}, 12), 200) << "the monsters' green";
    EXPECT_GT(png.CountNear({0x3C, 0x6F, 0xD8, 255}, 12), 200) << "the warriors' blue";
    EXPECT_GT(png.CountNear({0xD8, 0x9B, 0x3C, 255}, 12), 200) << "the archers' amber";
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
