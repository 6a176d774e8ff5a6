// The world scene's cameras, camera control, mine-view scroller and effect player, as the game boots them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "tests/support/expected_log.h"
#include "tests/support/game_fixture.h"
#include "tests/support/table_files.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/presentation/effect_help.h"
#include "world/run/camera_control.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"
#include "world/run/input_control.h"
#include "world/run/shaft.h"

namespace {

using engine::Camera;
using nlohmann::json;

json WorldSceneFile() {
    return testing_support::ReadJsonFile(testing_support::ContentDir().parent_path() /
                                         "assets/Scenes/World.json");
}

// A field value of the scene file that names objects or resources: a reference, or a list of them.
bool IsReference(const json& v) {
    if (v.is_object()) return v.contains("ref") || v.contains("res");
    // The empty test matters: all_of is true for an empty list, which names nothing and would
    // otherwise pass as a reference.
    return v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), [](const json& e) {
               return e.is_object() && (e.contains("ref") || e.contains("res"));
           });
}

// The scene file's values as the content files write them: a resource reference as its path.
json AsContent(const json& v) {
    // An object whose single key is "res" collapses to its path; anything else is rebuilt with its
    // values converted in turn. So [{"res": "a"}, {"res": "b"}] becomes ["a", "b"], while {"ref":
    // "x"} stays an object.
    if (v.is_object() && v.size() == 1 && v.contains("res")) return v["res"];
    if (v.is_array()) {
        json out = json::array();
        for (const auto& e : v)
            out.push_back(AsContent(e));
        return out;
    }
    if (v.is_object()) {
        json out = json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = AsContent(it.value());
        return out;
    }
    return v;
}

// Every component of the scene file, with the live object it stands on.
struct SceneComponent {
    std::string path;
    // Points into the parsed scene, so the json passed to SceneObjects must outlive the returned
    // list; callers keep it in a local, not a temporary.
    const json* node;
    // Null when no live object was found under the expected name.
    engine::GameObject* object;
};
void CollectComponents(const json& node, engine::GameObject* object, const std::string& path,
                       std::vector<SceneComponent>& out) {
    // Recorded before its children and even without a live object, so a caller can name the path
    // that is missing.
    out.push_back({path, &node, object});
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
        const std::string name = child.value("name", "");
        // Looked up below the live parent by name. Once a parent is missing, its whole subtree
        // gets null objects, but the paths go on growing.
        engine::Transform* t = object ? object->transform()->Find(name) : nullptr;
        CollectComponents(child, t ? t->gameObject() : nullptr, path + "/" + name, out);
    }
}
std::vector<SceneComponent> SceneObjects(const json& scene) {
    std::vector<SceneComponent> out;
    for (const auto& root : scene["children"]) {
        const std::string name = root.value("name", "");
        // Roots have no parent to search from, so they are found by name in the loaded scene.
        CollectComponents(root, engine::GameObject::Find(name), name, out);
    }
    return out;
}

class WorldSceneTest : public testing_support::GameTest {
protected:
    // The ground is zeroed before the scene loads, so a ground a test sees afterwards was set by
    // the scene and not left by an earlier test. The single step of 1/64 s lets the components
    // start.
    WorldSceneTest() {
        game::GameHelp::SetGround({}, 0);
        engine::SceneManager::LoadSceneNow("World");
        Step(1, 1.0 / 64.0);
    }
};

TEST_F(WorldSceneTest, TheBattleStripIsAboveTheBoundaryAndTheMineYardBelow) {
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    game::CameraControl* control = game::CameraControl::Instance();
    Camera* yard = control->OreYardCam();
    ASSERT_NE(yard, nullptr);
    EXPECT_EQ(control->Main(), main);
    engine::GameObject* ui = engine::GameObject::Find("UIRoot/UICamera");
    ASSERT_NE(ui, nullptr);
    // Comparing whole lists also fixes the order and rules out a fourth camera.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{main, yard, ui->GetComponent<Camera>()}));
    EXPECT_EQ(main->depth, 0);
    EXPECT_EQ(yard->depth, 1);
    // The yard camera has the higher depth and so draws after the main one; clearing nothing, it
    // leaves the picture already there.
    EXPECT_EQ(yard->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_NEAR(yard->rect.height, 0.4f, 1e-3f);
    // Layers 8 and 5 are both absent from the main camera's mask, and layer 8 is the yard camera's
    // whole mask, so no object is drawn by both.
    EXPECT_EQ(main->cullingMask & ((1 << 8) | (1 << 5)), 0);
    EXPECT_EQ(yard->cullingMask, 1 << 8);
    // An orthographic camera sees twice its size in height and that times the aspect in width.
    // Both must come to 10 units across, though their rectangles differ in height: at an aspect of
    // 2.5 the size would be 2.
    EXPECT_NEAR(2 * main->orthographicSize * main->aspect(), 10, 1e-3f);
    EXPECT_NEAR(2 * yard->orthographicSize * yard->aspect(), 10, 1e-3f);
    // The boundary sits at the top of the mine yard's rectangle.
    engine::Vector3 boundary = main->WorldToScreenPoint(control->boundary->position());
    EXPECT_NEAR(boundary.y, yard->pixelRect().yMax(), 0.5f);
    game::InputControl* input = game::InputControl::Instance();
    EXPECT_EQ(input->controlCamera.get(), yard);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    EXPECT_FALSE(control->shake->enabled());
    EXPECT_TRUE(game::EffectHelp::HasInstance());
    for (const auto& e : log().entries()) {
        // Lines about missing panels are let through; any other error or exception fails and
        // prints its message.
        if (testing_support::IsMissingPanelLine(e)) continue;
        EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
    }
}

TEST_F(WorldSceneTest, TheWorldManagerHoldsTheCastleAndSetsTheGroundWhenEnabled) {
    game::GameWorld* world = game::GameWorld::Instance();
    engine::GameObject* castle = engine::GameObject::Find("GameWorld/Castle");
    ASSERT_NE(castle, nullptr);
    ASSERT_NE(world->Battlefield(), nullptr);
    EXPECT_EQ(world->Battlefield(), castle->GetComponent<game::Battlefield>());
    ASSERT_NE(world->ground.get(), nullptr);
    EXPECT_EQ(game::GameHelp::Ground(), world->ground->position());
    // Subtracting the converted origin cancels the ground's own offset and leaves the depth
    // factor: one unit of z raises the drawn y by 0.45.
    EXPECT_FLOAT_EQ(game::GameHelp::ConvertCoord3To2({0, 0, 1}).y - game::GameHelp::ConvertCoord3To2({}).y,
                    0.45f);
    // The ground stands in the battle strip, above the boundary, and the castle on it at the strip's left.
    const float ground = game::GameHelp::GroundHeight();
    EXPECT_GT(ground, game::CameraControl::Instance()->boundary->position().y);
    EXPECT_FLOAT_EQ(castle->transform()->position().y, ground);
    EXPECT_LT(castle->transform()->position().x, -2.5f);
    // Enabled again after the marker moved, it hands over the new ground.
    world->ground->SetPosition({0, 29, 1});
    // The component is already enabled, so it is switched off first to make the next call a real
    // change of state.
    world->SetEnabled(false);
    world->SetEnabled(true);
    EXPECT_EQ(game::GameHelp::Ground(), (engine::Vector3{0, 29, 1}));
}

TEST_F(WorldSceneTest, TheWorldSetsTheCastleUpWhenItStarts) {
    game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
    ASSERT_NE(castle, nullptr);
    ASSERT_NE(castle->castleRoot.get(), nullptr);
    ASSERT_NE(castle->background.get(), nullptr);
    ASSERT_NE(castle->Root(), nullptr);
    // The built model hangs under the scene's own castleRoot marker, so it follows where the scene
    // puts that.
    EXPECT_EQ(castle->Root()->parent(), castle->castleRoot.get());
    EXPECT_EQ(castle->background->sprite, "Sprites/Battle/BattleBg_T1");
    EXPECT_EQ(castle->HP(), castle->MaxHP());
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

TEST_F(WorldSceneTest, TheScenesTuningValuesAreThoseOfTheSceneData) {
    const nlohmann::json data = testing_support::ReadJsonFile(
        testing_support::ContentDir() / "scene/GameOtherConfig.json")["GameOtherConfig"];
    const nlohmann::json scene = testing_support::ReadJsonFile(testing_support::ContentDir().parent_path() /
                                                               "assets/Scenes/World.json");
    // Points into scene and stays null if no direct child of the root carries the component;
    // deeper objects are not searched.
    const nlohmann::json* fields = nullptr;
    for (const auto& child : scene["children"]) {
        if (!child.contains("components")) continue;
        for (const auto& component : child["components"]) {
            if (component["type"] == "GameOtherConfig") fields = &component["fields"];
        }
    }
    ASSERT_NE(fields, nullptr);
    // The whole objects are compared, so a key present on one side alone fails as well as a
    // differing value.
    EXPECT_EQ(*fields, data);
    // And the scene's component is the one the game reads.
    game::GameOtherConfig* config = game::GameOtherConfig::Instance();
    EXPECT_EQ(config->gameObject()->name(), "GameOtherConfig");
    EXPECT_EQ(config->formation.size(), data["formation"].size());
    EXPECT_FLOAT_EQ(config->castleDeadChangeInterval, data["castleDeadChangeInterval"].get<float>());
}

// Every content/scene value of a component the world scene holds is the scene's own.
TEST_F(WorldSceneTest, TheSceneLinksValuesAreThoseOfTheWorldScenesComponents) {
    const json links = testing_support::ReadJsonFile(testing_support::ContentDir() / "scene/SceneLinks.json");
    const json scene = WorldSceneFile();
    // Collects the types that were really compared; without it the loops could match nothing and
    // the test would still pass.
    std::set<std::string> compared;
    for (const SceneComponent& o : SceneObjects(scene)) {
        if (!o.node->contains("components")) continue;
        for (const auto& component : (*o.node)["components"]) {
            const std::string type = component["type"];
            if (!links.contains(type)) continue;
            compared.insert(type);
            // A component without fields counts as an empty object, so a linked key is reported as
            // unset instead of the lookup throwing.
            const json fields = AsContent(component.value("fields", json::object()));
            // The check runs one way: each linked value must be in the scene, but the scene may
            // set fields the links file does not have.
            for (auto it = links[type].begin(); it != links[type].end(); ++it) {
                ASSERT_TRUE(fields.contains(it.key()))
                    << type << "." << it.key() << " is not set in the scene";
                EXPECT_EQ(fields[it.key()], it.value()) << type << "." << it.key();
            }
        }
    }
    for (const char* type : {"SkillHandle", "ProduceLineBuff", "CreatureManager"})
        EXPECT_TRUE(compared.count(type)) << type;
}

// The world scene on our data: every reference the scene file sets is set on the live component, the run
// is built, the stage overlay opens, one GameStart shows shaft 1's lock, and no error is logged.
TEST_F(WorldSceneTest, BootsWholeOnOurData) {
    const json scene = WorldSceneFile();
    int references = 0;
    for (const SceneComponent& o : SceneObjects(scene)) {
        ASSERT_NE(o.object, nullptr) << o.path;
        // Made anew for each object, since the numbering of equal components starts over there.
        std::map<std::string, int> seen;
        if (!o.node->contains("components")) continue;
        for (const auto& component : (*o.node)["components"]) {
            const std::string type = component["type"];
            const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(type);
            ASSERT_NE(info, nullptr) << type;
            // The n-th component of this type on the object.
            const int n = seen[type]++;
            engine::Component* live = nullptr;
            int k = 0;
            for (const auto& c : o.object->components()) {
                // The exact type is compared, so a derived component does not count. k moves on
                // for matching types alone because the && stops earlier: for n = 1 the first match
                // sees k = 0 and is passed over, the second sees 1 and is taken.
                if (std::type_index(typeid(*c)) == info->type && k++ == n) live = c.get();
            }
            ASSERT_NE(live, nullptr) << o.path << " " << type;
            const json fields = component.value("fields", json::object());
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                if (!IsReference(it.value())) continue;
                const engine::FieldInfo* field = info->FindField(it.key());
                ASSERT_NE(field, nullptr) << type << "." << it.key();
                // A field the file fills with references must also be registered as one, or its
                // targets could not be listed below.
                ASSERT_TRUE(field->HasReferences()) << type << "." << it.key();
                for (engine::Object* target : field->GetReferences(*info, info->AddressOf(live))) {
                    EXPECT_NE(target, nullptr) << o.path << " " << type << "." << it.key();
                    // Counts targets, not fields: a list of three adds three. The bound after the
                    // loops keeps the test from passing on a scene where none were found.
                    ++references;
                }
            }
        }
    }
    EXPECT_GT(references, 20);
    // The run: every shaft of our table built, the castle set up, waiting for GameStart.
    game::GameWorld* world = game::GameWorld::Instance();
    EXPECT_EQ(world->LineCount(), game::GameDataHelp::Instance().LineCount());
    EXPECT_EQ(world->LineCount(), 20);
    // Building the shafts and the castle does not start the run; the flag turns with the GameStart
    // message sent next.
    EXPECT_FALSE(world->isInit);
    game::MsgCenter::Instance().SendMsg(game::MsgType::GameStart);
    // 128 steps of 1/64 s, time for the opening to play out to the first lock.
    StepSeconds(2, 1.0 / 64.0);
    EXPECT_TRUE(world->isInit);
    const engine::Transform* lock = world->Line(0)->transform()->Find("Canvas/LockGroup");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->gameObject()->activeInHierarchy()) << "shaft 1 offers its unlock";
    // Showing the lock must not unlock anything: the level is still 0 and no monsters are made.
    EXPECT_EQ(world->curUnlockLevel, 0);
    EXPECT_FALSE(game::CreatureManager::Instance()->monsterCreate) << "the waves wait for shaft 1";
    EXPECT_EQ(log().Count(engine::LogType::Error, "UI创建失败:PassPanel"), 0);
    EXPECT_EQ(testing_support::UnexpectedErrors(log()), 0);
}

}  // namespace
