// Our castle data as the game loads it: every castle level's models and background, the slots and the box
// the castle needs, and each buff row's effect.
#include <gtest/gtest.h>

#include <string>

#include "data/tables/game_data_help.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/resources/resources.h"
#include "engine/ui/graphic.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"
#include "world/run/game_help.h"

namespace {

using engine::GameObject;
using engine::Transform;
using game::GameDataHelp;
using game::ResourcesBuilder;

// Checks the real castle data against the rules the battle code relies on, with no fight running.
// Each test walks a config table, loads what a row names through the Take helper and measures the
// loaded model. The slot rows and the children under "arms" are paired by order, so the two must
// agree in count and sequence. The loading tests end by checking that no error was logged, which
// catches trouble that still returned an object.
class CastleContentTest : public testing_support::GameTest {
protected:
    // A failed load is reported with its path but null is still returned, so callers must test the
    // result before using it.
    GameObject* Take(const std::string& path) {
        GameObject* go = ResourcesBuilder::Instance()->GetGameObject(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
};

TEST_F(CastleContentTest, EveryCastleLevelLoadsItsModelRuinAndBackground) {
    const auto& levels = GameDataHelp::Instance().Config().battlefield;
    ASSERT_FALSE(levels.empty());
    const int slots = static_cast<int>(GameDataHelp::Instance().Config().battleFiledPos.size());
    ASSERT_EQ(slots, 6);
    for (const game::BattlefieldCfg* row : levels) {
        SCOPED_TRACE(row->lv);
        GameObject* model = Take(row->res);
        EXPECT_NE(Take(row->die), nullptr);
        EXPECT_NE(engine::Resources::Load<engine::Sprite>(row->bgIcon), nullptr) << row->bgIcon;
        // Take has already reported the null; skipping here lets the remaining levels be checked.
        if (!model) continue;
        const Transform* root = model->transform();
        EXPECT_NE(root->Find("hit"), nullptr);
        const Transform* shake = root->Find("shakeEffect");
        ASSERT_NE(shake, nullptr);
        EXPECT_FALSE(shake->gameObject()->activeSelf());
        const Transform* arms = root->Find("arms");
        ASSERT_NE(arms, nullptr);
        EXPECT_EQ(arms->childCount(), slots);
        const auto* box = model->GetComponentInChildren<engine::BoxCollider>(true);
        ASSERT_NE(box, nullptr);
        // The box has to sit on a child, not on the model's root object.
        EXPECT_NE(box->gameObject(), model);
        // The monsters come from the right: "hit" stands at the box's right face or beyond it.
        EXPECT_GE(root->Find("hit")->localPosition().x, box->center.x + box->size.x / 2);
    }
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(CastleContentTest, WarriorSlotsStandOnTheGroundWithinTheCastlesDepthAndArchersOnTheWall) {
    // Sets the shared conversion between drawn and ground positions, which the warrior check below
    // depends on.
    game::GameHelp::SetGround({0, 0, 0}, 0.45f);
    for (const game::BattlefieldCfg* row : GameDataHelp::Instance().Config().battlefield) {
        SCOPED_TRACE(row->lv);
        GameObject* model = Take(row->res);
        ASSERT_NE(model, nullptr);
        model->transform()->SetPosition({0, 0, 0});
        const auto* box = model->GetComponentInChildren<engine::BoxCollider>(true);
        const Transform* arms = model->transform()->Find("arms");
        int slot = 0;
        for (const game::BattleFiledPosCfg* pos : GameDataHelp::Instance().Config().battleFiledPos) {
            // The increment comes before the checks, so failure messages number the slots from 1.
            const engine::Vector3 at = arms->GetChild(slot++)->position();
            if (pos->type == game::HeroType::Warrior) {
                const engine::Vector3 ground = game::GameHelp::ConvertCoord2To3(at.x, at.y);
                // The right face is the centre plus half the size: centre 1 and size 2 put it at
                // 2, and a warrior must stand strictly past it.
                EXPECT_GT(ground.x, box->center.x + box->size.x / 2) << slot;
                EXPECT_GE(ground.z, 0) << slot;
                EXPECT_LE(ground.z, box->center.z + box->size.z / 2) << slot;
            } else {
                // Archers are compared by height as placed, without conversion, since they stand
                // on top of the box.
                EXPECT_GE(at.y, box->center.y + box->size.y / 2) << slot;
            }
        }
        ResourcesBuilder::Instance()->Recycle(model);
    }
    game::GameHelp::SetGround({}, 0);
}

TEST_F(CastleContentTest, EveryBuffRowsFirstEffectLoads) {
    int shown = 0;
    for (const game::BuffConfig* row : GameDataHelp::Instance().Config().buffConfig) {
        // The emptiness test must come first, because front() on an empty list is undefined.
        if (row->effects.empty() || row->effects.front().empty()) continue;
        SCOPED_TRACE(row->id);
        EXPECT_NE(Take(row->effects.front()), nullptr);
        ++shown;
    }
    // Without a minimum, a table whose rows were all skipped above would pass unnoticed.
    EXPECT_GE(shown, 5);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

}  // namespace
