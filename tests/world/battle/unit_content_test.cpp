// Our unit models as the game loads them: every monster and every hero star model, with the nodes, the
// hit flash, the collider and the animations the fighters and their skills play.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/tables/game_data_help.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/resources/resources.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"
#include "world/presentation/hit_effect.h"
#include "world/skills/main_skill.h"

namespace {

using engine::GameObject;
using game::GameDataHelp;

// Both tests walk a config table and hand each row's model path to CheckUnit, so a new table row
// is covered without a new test.
class UnitContentTest : public testing_support::GameTest {
protected:
    // The animations a skill plays: its asset's list, "attack" without an asset.
    static std::vector<std::string> StrikesOf(int skillId) {
        // A missing row is recorded as a failure but does not stop the helper, so the row is
        // tested again before it is read. An asset with an empty list gives an empty result, not
        // "attack".
        const game::SkillConfig* row = GameDataHelp::Instance().GetSkillConfig(skillId);
        EXPECT_NE(row, nullptr) << "skill " << skillId;
        const game::MainSkillData* asset =
            row && !row->res.empty() ? engine::Resources::Load<game::MainSkillData>(row->res) : nullptr;
        return asset ? asset->aniList : std::vector<std::string>{"attack"};
    }

    // An ASSERT here returns from this helper only, so the calling loop goes on with the next
    // unit. The trace adds the model path to each failure.
    void CheckUnit(const std::string& path, const std::vector<int>& skillIds, bool boss) {
        SCOPED_TRACE(path);
        GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(path);
        ASSERT_NE(go, nullptr);
        const engine::Transform* unit = go->transform();
        for (const char* node : {"root", "root/shoot", "root/hud", "hit"})
            EXPECT_NE(unit->Find(node), nullptr) << node;
        EXPECT_NE(go->GetComponentInChildren<game::HitEffect>(true), nullptr);
        const auto* box = go->GetComponentInChildren<engine::BoxCollider>(true);
        ASSERT_NE(box, nullptr);
        // Comparing the parent also rejects a collider on the unit's own object or two levels
        // down.
        EXPECT_EQ(box->transform()->parent(), unit) << "the collider sits on a direct child";
        auto* skeleton = go->GetComponentInChildren<engine::SkeletonAnimation>(true);
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(skeleton->skeletonDataAsset);
        // The values point into the loaded asset and are used only within this call.
        std::map<std::string, const engine::SkeletonAnimationData*> animations;
        for (const auto& a : skeleton->skeletonDataAsset->animations)
            animations[a.name] = &a;
        for (const char* name : {"idle", "move", "die"})
            EXPECT_TRUE(animations.count(name)) << name;
        for (int id : skillIds) {
            for (const std::string& strike : StrikesOf(id)) {
                // This has to stop the helper: for an absent name, operator[] below would insert a
                // null pointer and then read through it.
                ASSERT_TRUE(animations.count(strike)) << "skill " << id << " plays " << strike;
                EXPECT_FALSE(animations[strike]->events.empty()) << strike << " strikes at a keyed event";
            }
        }
        if (boss) {
            const auto* sound = go->GetComponentInChildren<engine::AudioSource>(true);
            ASSERT_NE(sound, nullptr);
            EXPECT_TRUE(sound->clip);
        }
    }
};

TEST_F(UnitContentTest, EveryMonsterModelHasItsNodesAnimationsAndForABossItsSound) {
    const auto& monsters = GameDataHelp::Instance().Config().monster;
    // The exact count also keeps an empty table from passing with nothing checked.
    ASSERT_EQ(monsters.size(), 25u);
    for (const game::MonsterCfg* m : monsters)
        CheckUnit(m->res, m->skillIDs, m->type == 1);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(UnitContentTest, EveryHeroStarModelHasItsNodesAndTheAnimationsOfEverySkillItLearns) {
    const auto& heroes = GameDataHelp::Instance().Config().heroConfig;
    ASSERT_EQ(heroes.size(), 12u);
    for (const game::HeroConfig* h : heroes) {
        // Each star model is checked against the skills of the hero's whole growth list, not just
        // those of its own star.
        std::vector<int> skills;
        for (const game::GrowthConfig* g : h->growthConfig)
            skills.push_back(g->skillID);
        ASSERT_EQ(h->res.size(), 5u);
        // The set drops repeats: five paths with one used twice would leave 4.
        std::set<std::string> models(h->res.begin(), h->res.end());
        EXPECT_EQ(models.size(), 5u) << "a model a star";
        for (const std::string& res : h->res)
            CheckUnit(res, skills, false);
    }
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

}  // namespace
