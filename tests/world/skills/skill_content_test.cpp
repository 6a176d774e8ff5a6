// Our skill data as the game loads it: each skill-table row's asset as its user's class, what every kind
// needs of its asset, the effects and clips the assets name, and the battle templates against the scene
// values.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/tables/game_data_help.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/event_system.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "world/run/camera_control.h"
#include "world/skills/skill_data.h"
#include "world/skills/skill_handle.h"
#include "world/skills/skill_manager.h"

namespace {

using game::EventType;
using game::FlyMethod;
using game::SkillData;

// Tests content, not logic: a broken table row, asset or template fails here before a battle needs
// it. The first test walks the skill table once, checks each asset on the spot and gathers the
// effect and clip paths, types and flights in sets, which it checks after the loop. The second
// compares two battle templates with the exported scene values, JSON against JSON. The scene tests
// at the end load the real World scene and send pointer events to its swipe area.
class SkillContentTest : public testing_support::GameTest {
protected:
    // The asset of a row as its user asks for it: the swipe (25) a plain one, the meteor (26) a buff
    // skill's, the rest main skills'.
    static const SkillData* AssetOf(const game::SkillConfig& row) {
        // Each row is loaded under the class its user asks for, so an asset of the wrong class is
        // caught by the null check in the test.
        if (row.id == 25) return engine::Resources::Load<SkillData>(row.res);
        if (row.id == 26) return engine::Resources::Load<game::BuffSkillData>(row.res);
        return engine::Resources::Load<game::MainSkillData>(row.res);
    }
    // The flights that move at the row's speed. Static and Arrow are left out, so their rows may
    // have any speed.
    static bool Flies(FlyMethod m) {
        return m == FlyMethod::Line || m == FlyMethod::LineDown || m == FlyMethod::Follow;
    }
};

TEST_F(SkillContentTest, EveryRowsAssetLoadsAsItsUsersClassAndHoldsWhatItsKindNeeds) {
    const auto& rows = game::GameDataHelp::Instance().Config().skillConfig;
    // An exact count: adding or removing a skill row means changing this number too.
    ASSERT_EQ(rows.size(), 39u);
    // Sets, because several skills may share an effect or a clip; each path is then loaded once
    // after the loop.
    std::set<std::string> effects, clips;
    std::set<int> types, cycles, flights;
    for (const game::SkillConfig* row : rows) {
        SCOPED_TRACE(row->res);
        const SkillData* a = AssetOf(*row);
        ASSERT_NE(a, nullptr);
        types.insert(static_cast<int>(a->type));
        // Null for the swipe and the meteor, which are not main skills and have no animation cycle
        // to check.
        if (const auto* main = dynamic_cast<const game::MainSkillData*>(a)) {
            cycles.insert(static_cast<int>(main->aniType));
            ASSERT_FALSE(main->aniList.empty());
            // The Sing cycle plays a wind-up, a loop and a release, and takes a name for each from
            // this list.
            if (main->aniType == game::AnimationType::Sing) {
                EXPECT_GE(main->aniList.size(), 3u);
            }
        }
        if (!a->hitEffect.empty()) effects.insert(a->hitEffect);
        if (!a->hitSound.empty()) clips.insert(a->hitSound);
        // A plain damage skill spawns nothing, so the checks on sub data below do not apply. Its
        // own effect and sound have already been gathered above.
        if (a->type == EventType::Damage) continue;
        EXPECT_FALSE(a->subRes.empty());
        // An ASSERT, since the pointer is followed in the lines below.
        ASSERT_TRUE(a->subData);
        effects.insert(a->subRes);
        const SkillData* s = a->subData.get();
        flights.insert(static_cast<int>(s->flyMethod));
        if (!s->hitEffect.empty()) effects.insert(s->hitEffect);
        if (!s->hitSound.empty()) clips.insert(s->hitSound);
        if (a->type == EventType::SubLink) {
            EXPECT_FALSE(s->useRepeatSelect);
            EXPECT_EQ(s->flyMethod, FlyMethod::Static);
        }
        // A sub skill flies with its parent's row, so a speed of 0 would leave it hanging where it
        // was spawned.
        if (Flies(s->flyMethod)) {
            EXPECT_GT(row->speed, 0);
        }
        // The buff skill's target point is zero: only a standing or falling sub skill suits it.
        if (row->id == 26) {
            EXPECT_TRUE(s->flyMethod == FlyMethod::Static || s->flyMethod == FlyMethod::Arrow);
        }
    }
    // Equality works both ways: a value outside the set fails, and so does removing the last asset
    // that uses one of these types, cycles or flights.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(cycles, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(flights, (std::set<int>{0, 1, 2, 3, 4}));
    // Arrows land only under a pull down.
    const nlohmann::json tuning =
        testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/GameOtherConfig.json");
    EXPECT_LT(tuning["GameOtherConfig"]["gravity"].get<float>(), 0);
    for (const std::string& e : effects)
        EXPECT_NE(engine::Resources::Load<engine::Prefab>(e), nullptr) << e;
    for (const std::string& c : clips)
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(c), nullptr) << c;
    // This effect is loaded by its literal path, whether or not a row names it.
    const auto* chain = engine::Resources::Load<engine::Prefab>("Effect/SkillsEffect/P_Lightning_01");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(SkillContentTest, TheBattleTemplatesHoldTheSceneValues) {
    const nlohmann::json links =
        testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/SceneLinks.json");
    const nlohmann::json swipe =
        testing_support::ReadJsonFile(engine::Resources::Get().assetsDir() / "Prefabs/Battle/SwipeArea.json");
    // Points into the parsed swipe document above, which therefore has to stay alive and unchanged
    // while the pointer is used.
    const nlohmann::json* handle = nullptr;
    for (const auto& c : swipe["components"])
        if (c["type"] == "SkillHandle") handle = &c["fields"];
    ASSERT_NE(handle, nullptr);
    for (const char* key : {"skillID", "threshold", "soundInterval"})
        EXPECT_EQ((*handle)[key], links["SkillHandle"][key]) << key;
    const nlohmann::json bar =
        testing_support::ReadJsonFile(engine::Resources::Get().assetsDir() / "Prefabs/Battle/BuffBar.json");
    // Reads the first component by position, so the bar's component has to stay first in the
    // template.
    const nlohmann::json& items = bar["components"][0]["fields"]["items"];
    const nlohmann::json& wanted = links["ActiveSkillHandle"]["items"];
    // The sizes are settled first because the loop indexes both arrays with the same i.
    ASSERT_EQ(items.size(), wanted.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]["id"], wanted[i]["id"]);
        EXPECT_EQ(items[i]["describe"], wanted[i]["describe"]);
    }
}

}  // namespace

namespace {

// Runs on the World scene itself, so object paths and anchors are tested as they are laid out
// there.
class SkillSceneTest : public testing_support::GameTest {
protected:
    SkillSceneTest() {
        engine::EventSystem::Get().mouseActsAsTouch = true;
        engine::SceneManager::LoadSceneNow("World");
        // One frame passes before a test looks anything up, so that the new scene has been through
        // an update.
        Step(1, 1.0 / 64.0);
    }
};

TEST_F(SkillSceneTest, TheWorldHoldsTheSkillManagerAndASwipeReceiverOverTheBattleStripDownToTheBoundary) {
    EXPECT_NE(engine::FindObjectOfType<game::SkillManager>(), nullptr);
    engine::GameObject* area = engine::GameObject::Find("HUDManager/BattleStrip/SwipeArea");
    ASSERT_NE(area, nullptr);
    auto* handle = area->GetComponent<game::SkillHandle>();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->skillID, 25);
    const engine::Camera* main = engine::Camera::main();
    ASSERT_NE(main, nullptr);
    // The boundary is a point in the world and the swipe area is measured in pixels, so the point
    // goes through the main camera first. Screen y grows upwards, hence the strip is the part
    // above this value.
    const float boundary = main->WorldToScreenPoint(game::CameraControl::Instance()->boundary->position()).y;
    auto& events = engine::EventSystem::Get();
    // The probes keep 2 pixels away from each edge, so that rounding does not decide which side
    // they fall on.
    EXPECT_EQ(events.ObjectAt({360, boundary + 2}), area);
    EXPECT_EQ(events.ObjectAt({360, static_cast<float>(engine::Screen::height()) - 2}), area);
    EXPECT_NE(events.ObjectAt({360, boundary - 2}), area);
    // The swipe skill comes with the first press, without an error.
    events.PointerDown({360, boundary + 100});
    events.PointerMove({400, boundary + 100});
    // The press and move above are called directly on the event system, so the skill must exist
    // here without a frame having run.
    EXPECT_NE(handle->skill.get(), nullptr);
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
