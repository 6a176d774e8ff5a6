// The battle field drawn by the window into a PNG: the castle, heroes from the use list and a wave of our
// monsters on the world scene.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "engine/core/scene.h"
#include "engine/window/window.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_world.h"

namespace {

class BattleWindowTest : public testing_support::GameTest {};

// Pixels within 12 of the colour in each channel.
int CountNear(SDL_Surface* s, SDL_Color want) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                            static_cast<ptrdiff_t>(x) * 4;
            n += std::abs(p[0] - want.r) <= 12 && std::abs(p[1] - want.g) <= 12 &&
                 std::abs(p[2] - want.b) <= 12;
        }
    return n;
}

TEST_F(BattleWindowTest, TheFieldShowsTheCastleTheHeroesAndAWave) {
    engine::SceneManager::LoadSceneNow("World");
    Step(1, 1.0 / 60.0);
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
    ASSERT_EQ(manager->Count(), manager->MonsterCount() + 6);
    StepSeconds(2, 1.0 / 60.0);
    const auto file = dataDir() / "battle.png";
    std::string error;
    ASSERT_TRUE(engine::RenderToPng(runtime(), file, {}, &error)) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_GT(CountNear(png, {0x6B, 0xA8, 0x4F, 255}), 200) << "the monsters' green";
    EXPECT_GT(CountNear(png, {0x3C, 0x6F, 0xD8, 255}), 200) << "the warriors' blue";
    EXPECT_GT(CountNear(png, {0xD8, 0x9B, 0x3C, 255}), 200) << "the archers' amber";
    SDL_FreeSurface(png);
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
