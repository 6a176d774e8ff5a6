// The battle overlays' data: the star table keeps a 5-star hero's dot quiet, and every boss preview model
// the challenge table names exists.
#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/graphic.h"
#include "tests/ui/hud/hud_fixture.h"

namespace {

// Checks the compiled tables directly, without booting the world or opening a panel: one test goes
// through the heroes' star rows, the other follows each challenge row to its model, its chest and
// the icons of the chest's items.
class HudContentTest : public testing_support::HudTest {};

TEST_F(HudContentTest, EveryHerosFifthStarRowAsksForMoreFragmentsThanAnyoneGathers) {
    int heroes = 0;
    for (const game::HeroConfig* hero : data().GetHeroConfigs()) {
        SCOPED_TRACE(hero->name);
        // Guards the index 4 below, which is the fifth row.
        ASSERT_GE(hero->starConfig.size(), 5u);
        EXPECT_EQ(hero->starConfig[4]->itemNum, 9999);
        ++heroes;
    }
    // An empty hero list would otherwise pass without checking anything.
    EXPECT_GT(heroes, 0);
}

TEST_F(HudContentTest, EveryChallengeRowsPreviewModelLoads) {
    const int rows = data().GetBossLevelNum(1);
    ASSERT_GT(rows, 0);
    for (int level = 1; level <= rows; ++level) {
        const game::ChallengeBossCfg* row = data().GetBossLevelCfg(level);
        // A missing model is only noted, so one run names them all; a null chest or item ends the
        // test because it is dereferenced next.
        EXPECT_NE(engine::Resources::Load<engine::Prefab>(row->bossRes), nullptr) << row->bossRes;
        const game::ItemConfig* chest = data().GetItemConfig(row->bossDropID);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->type, game::ItemType::Chest) << level;
        for (size_t i = 0; i + 1 < chest->values.size(); i += 2) {
            const game::ItemConfig* item = data().GetItemConfig(chest->values[i]);
            ASSERT_NE(item, nullptr);
            EXPECT_NE(engine::Resources::Load<engine::Sprite>(item->icon), nullptr) << item->icon;
        }
    }
    ExpectCleanLog();
}

}  // namespace
