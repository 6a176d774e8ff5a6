// Every picture and model the hero and castle panels read from our tables exists: the cards' and rows'
// portraits, the slots' battle pictures, the detail's models, the castle's pictures and looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "tests/support/game_fixture.h"

namespace {

class PanelAssetsTest : public testing_support::GameTest {};

TEST_F(PanelAssetsTest, EveryPictureAndModelTheTablesNameExists) {
    const game::GameDataHelp& data = game::GameDataHelp::Instance();
    std::vector<std::string> sprites;
    std::vector<std::string> models;
    ASSERT_GT(data.GetHeroLength(), 0);
    for (const game::HeroConfig* h : data.GetHeroConfigs()) {
        EXPECT_EQ(h->icon.size(), 5u) << h->name;
        EXPECT_EQ(h->uiRes.size(), 5u) << h->name;
        EXPECT_FALSE(h->battle_icon.empty()) << h->name;
        sprites.insert(sprites.end(), h->icon.begin(), h->icon.end());
        sprites.insert(sprites.end(), h->battle_icon.begin(), h->battle_icon.end());
        models.insert(models.end(), h->uiRes.begin(), h->uiRes.end());
    }
    for (const game::BattlefieldCfg* b : data.GetBattlefieldConfig()) {
        sprites.push_back(b->icon);
        sprites.push_back(b->zsIcon);
    }
    for (const std::string& path : sprites)
        EXPECT_NE(engine::Resources::Load<engine::Sprite>(path), nullptr) << path;
    for (const std::string& path : models) {
        const auto* model = engine::Resources::Load<engine::Prefab>(path);
        EXPECT_NE(model, nullptr) << path;
    }
    EXPECT_EQ(models.size(), 60u);
}

}  // namespace
