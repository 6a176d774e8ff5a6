// The boss preview, built from its real template: the model it places, the figures at the challenge level,
// the chest's entries, and what every hide and show gives back.
#include "ui/hud/boss_info_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/utility/resources_builder.h"
#include "tests/ui/hud/hud_fixture.h"
#include "world/battle/monster.h"
#include "world/run/panels.h"

namespace {

using game::BossInfoPanel;

// Every test boots the world, opens the panel through the panel manager and compares its public
// fields with values worked out from the same tables. Order matters: UseContent restarts the game
// on freshly compiled tables, so it comes before Boot, and the challenge level goes into the
// player data before Open, because the panel takes it up when shown. Tests that set no level rely
// on a fresh save standing at level 1. The helpers read the entries and the switched-on models, so
// that something left behind by an earlier show is noticed.
class BossInfoPanelTest : public testing_support::HudTest {
protected:
    // Gives null when the show fails or the panel is of another class, so callers assert on the
    // result before using it.
    BossInfoPanel* Open() {
        return dynamic_cast<BossInfoPanel*>(game::Panels::Show("BossInfoPanel", 4, true));
    }
    // The texts of the entries shown, in order.
    static std::vector<std::string> Entries(const BossInfoPanel* p) {
        std::vector<std::string> out;
        for (const auto& h : p->itmes) {
            const engine::GameObject* e = h.get();
            EXPECT_TRUE(e->activeSelf());
            out.push_back(e->transform()->Find("num")->gameObject()->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    // Models under the panel's root that are switched on.
    static int ShownModels(const BossInfoPanel* p) {
        // Switched-off children are skipped, so a model that was given back but still hangs under
        // the root does not count.
        int n = 0;
        for (int i = 0; i < p->root->childCount(); ++i)
            n += p->root->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
    // Ids must be unique, since the value is moved into the first match. An id that is not found
    // changes nothing and reports nothing.
    static void SetRow(nlohmann::json& rows, int id, const char* column, nlohmann::json value) {
        for (auto& r : rows) {
            if (r["id"] == id) r[column] = std::move(value);
        }
    }
};

TEST_F(BossInfoPanelTest, ThePreviewShowsTheChallengeBossItsFiguresAndItsChest) {
    Boot();
    pd().SetChallengeBossLevel(3);
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    const game::ChallengeBossCfg* row = data().GetBossLevelCfg(3);
    const game::MonsterCfg* boss = data().GetMonsterConfig(row->bossID);
    EXPECT_EQ(p->level, 3);
    EXPECT_EQ(p->cfg, row);
    EXPECT_EQ(p->boosName->text, row->name);
    // The expected figures come from GameDataHelp too, so this checks that the right base value
    // and level reach the formula, not the formula itself.
    EXPECT_EQ(p->hp->text, std::to_string(game::GameDataHelp::GetBossHp(boss->baseHP, 3)));
    EXPECT_EQ(p->atk->text, std::to_string(game::GameDataHelp::GetBossAtk(boss->baseAtk, 3)));
    ASSERT_NE(p->model(), nullptr);
    EXPECT_EQ(p->model()->transform()->parent(), p->root.get());
    EXPECT_EQ(p->model()->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(ShownModels(p), 1);
    // The chest's pairs, each with its item's icon.
    const game::ItemConfig* chest = data().GetItemConfig(row->bossDropID);
    ASSERT_EQ(chest->type, game::ItemType::Chest);
    std::vector<std::string> wanted;
    // Values run as item id, count, item id, count. Writing the bound as i + 1 keeps an empty list
    // from wrapping the unsigned size and leaves out an id without a count.
    for (size_t i = 0; i + 1 < chest->values.size(); i += 2)
        wanted.push_back(std::to_string(chest->values[i + 1]));
    EXPECT_EQ(Entries(p), wanted);
    const auto* icon = p->itmes[0]->transform()->Find("icon")->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(icon->sprite.get(),
              engine::Resources::Load<engine::Sprite>(data().GetItemConfig(chest->values[0])->icon));
    ExpectCleanLog();
}

TEST_F(BossInfoPanelTest, HideAndShowGiveOneModelAndOnlyTheNewEntries) {
    Boot();
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    const size_t entries = p->itmes.size();
    // With no entries the count comparisons below would hold trivially.
    ASSERT_GT(entries, 0u);
    engine::GameObject* first = p->model();
    ASSERT_NE(first, nullptr);
    // A show while shown gives back what the last one placed first.
    game::Panels::Show("BossInfoPanel", 4, true);
    EXPECT_EQ(ShownModels(p), 1);
    EXPECT_EQ(p->itmes.size(), entries);
    // The list's size alone would miss entries dropped from the list but never returned to the
    // pool; the used count would then be twice as high.
    EXPECT_EQ(p->pool.UsedCount(), entries);
    p->Hide();
    EXPECT_EQ(p->model(), nullptr);
    EXPECT_TRUE(p->itmes.empty());
    EXPECT_EQ(p->pool.UsedCount(), 0u);
    EXPECT_EQ(ShownModels(p), 0);
    // The next level's boss: one model, the new entries only.
    pd().SetChallengeBossLevel(2);
    // The result is not needed: p stays valid over a hide, and the same panel is shown again.
    Open();
    EXPECT_EQ(ShownModels(p), 1);
    EXPECT_EQ(p->boosName->text, data().GetBossLevelCfg(2)->name);
    EXPECT_EQ(p->pool.UsedCount(), p->itmes.size());
    ExpectCleanLog();
}

TEST_F(BossInfoPanelTest, ALevelPastTheTableShowsTheLastRowsBossAtThatLevel) {
    Boot();
    const int rows = data().GetBossLevelNum(1);
    // The row stops at the last one while the figures keep growing with the level: with 10 rows,
    // level 60 shows row 10 with the hit points of level 60.
    pd().SetChallengeBossLevel(rows + 50);
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    const game::ChallengeBossCfg* last = data().GetBossLevelCfg(rows);
    EXPECT_EQ(p->cfg, last);
    EXPECT_EQ(p->boosName->text, last->name);
    const game::MonsterCfg* boss = data().GetMonsterConfig(last->bossID);
    EXPECT_EQ(p->hp->text, std::to_string(game::GameDataHelp::GetBossHp(boss->baseHP, rows + 50)));
    EXPECT_NE(p->model(), nullptr);
    ExpectCleanLog();
}

TEST_F(BossInfoPanelTest, AChestOfSevenTwoNineShowsOneEntry) {
    UseContent([](const std::string& type, nlohmann::json& rows) {
        // The callback runs once for each table, so the type has to be checked before a row is
        // touched.
        if (type == "ItemConfig") SetRow(rows, 31, "values", {7, 2, 9});
    });
    Boot();
    // Makes sure the changed chest is the one level 1 drops; otherwise the entries below would
    // come from another item.
    ASSERT_EQ(data().GetBossLevelCfg(1)->bossDropID, 31);
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    // 7 is the item and 2 its count; at i = 2 the bound 3 < 3 fails, so the 9 gets no entry.
    EXPECT_EQ(Entries(p), std::vector<std::string>{"2"});
    const auto* icon = p->itmes[0]->transform()->Find("icon")->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(icon->sprite.get(), engine::Resources::Load<engine::Sprite>(data().GetItemConfig(7)->icon));
}

TEST_F(BossInfoPanelTest, ADropThatIsNoChestIsLoggedAndShowsNone) {
    UseContent([](const std::string& type, nlohmann::json& rows) {
        if (type == "ChallengeBossCfg") SetRow(rows, 1, "bossDropID", 1);  // gold
    });
    Boot();
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->itmes.empty());
    // The error is expected here, which is why this test does not end with ExpectCleanLog. The
    // model is still placed.
    EXPECT_EQ(log().Count(engine::LogType::Error, BossInfoPanel::kNotChest), 1);
    EXPECT_NE(p->model(), nullptr);
}

TEST_F(BossInfoPanelTest, AMissingModelShowsNoneAndTheHideGivesBackOnlyWhatWasPlaced) {
    UseContent([](const std::string& type, nlohmann::json& rows) {
        if (type == "ChallengeBossCfg") SetRow(rows, 1, "bossRes", "Prefabs/UiModel/NoSuchBoss");
    });
    Boot();
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->model(), nullptr);
    EXPECT_EQ(log().Count(engine::LogType::Error, "资源不存在"), 1);
    EXPECT_EQ(ShownModels(p), 0);
    // The failed model load must not stop the show before the chest's entries are laid out.
    EXPECT_FALSE(p->itmes.empty());
    // Something else parked under the root is not the panel's to give back.
    engine::GameObject* stranger = engine::GameObject::Create("Stranger", p->root.get());
    // The stranger is now the only switched-on child of the root, so a hide that cleared whatever
    // it found there, not just its own model, would fail below.
    p->Hide();
    EXPECT_EQ(stranger->transform()->parent(), p->root.get());
    EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(BossInfoPanelTest, TheChallengeButtonStartsTheFightAndCloses) {
    Boot();
    BossInfoPanel* p = Open();
    ASSERT_NE(p, nullptr);
    engine::GameObject* button = p->transform()->Find("Window/challengeBtn")->gameObject();
    engine::EventSystem::Get().Click(button);
    EXPECT_EQ(creatures()->BossCount(), 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->model(), nullptr);
    // The close button only closes.
    Open();
    engine::EventSystem::Get().Click(p->transform()->Find("Window/closeBtn")->gameObject());
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // No frame has run since the first click, so its boss is still counted, and a second one would
    // make this 2.
    EXPECT_EQ(creatures()->BossCount(), 1);
    ExpectCleanLog();
}

}  // namespace
