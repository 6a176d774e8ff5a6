// The occlusion fader over the test scene: a camera at z -10 looking along +z at an agent at z 10, and five
// fadeable walls on the view line (render queues 2000, 2449, 2450, 2999, 3000 at z 0, 2, 4, 6, 8) beside a
// ground box on a layer the manager leaves alone.
#include "ui/widgets/occlusion_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/texture.h"
#include "engine/physics/physics.h"
#include "engine/resources/prefab.h"
#include "tests/support/game_fixture.h"

using namespace engine;
using game::OcclusionManager;

namespace {

class OcclusionManagerTest : public testing_support::GameTest {
protected:
    // The scene, with the manager's fields changed as given.
    OcclusionManager* Make(const nlohmann::json& fields = nlohmann::json::object()) {
        auto* prefab = Resources::Load<Prefab>("Widgets/Occlusion");
        if (!prefab) return nullptr;
        TemplateNode node = prefab->root();
        node.children[2].components[0].fields.update(fields);
        scene = Instantiate(node, "Widgets/Occlusion");
        return scene->transform()->Find("Buildings")->gameObject()->GetComponent<OcclusionManager>();
    }
    Transform* At(const std::string& path) const { return scene->transform()->Find(path); }
    Renderer* RendererOf(const std::string& name) const {
        return At("Buildings/" + name)->gameObject()->GetComponent<Renderer>();
    }
    Material* Own(const std::string& name) const {
        return Resources::Load<Material>("Widgets/Materials/Queue" + name.substr(name.size() - 4));
    }
    // The alpha the wall's block holds (-1 without a block).
    float Alpha(const std::string& name) const {
        const MaterialPropertyBlock* b = RendererOf(name)->propertyBlock();
        return b ? b->GetFloat("_OcclusionAlpha") : -1;
    }
    // Only the wall `name` hides the agent: the agent stands in its box, the camera looks away.
    void HideOnly(const std::string& name) {
        At("Agent")->SetPosition(At("Buildings/" + name)->position());
        At("Camera")->SetEulerAngles({0, 180, 0});
    }
    // Nothing hides the agent: camera and agent stand aside of every wall.
    void ClearView() {
        At("Camera")->SetPosition({10, 0, -10});
        At("Agent")->SetPosition({10, 0, 10});
    }
    GameObject* scene = nullptr;
};

TEST_F(OcclusionManagerTest, TheRenderQueueChoosesTheFadeMaterial) {
    struct Case {
        const char* wall;
        const char* fadeMaterial;  // "material", "cutoutMaterial" or "" (never faded)
        float cutout;              // copied into the cut-out material
    };
    const Case cases[] = {
        {"Wall2000", "material", 0},
        {"Wall2449", "material", 0},
        {"Fence2450", "cutoutMaterial", 0.25f},
        {"Fence2999", "cutoutMaterial", 0.75f},
        {"Glass3000", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        Restart();
        OcclusionManager* manager = Make();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->material.get(), nullptr);
        ASSERT_NE(manager->cutoutMaterial.get(), nullptr);
        EXPECT_EQ(manager->cutoutMaterial.get()->name(), "cutoutMaterial");
        EXPECT_TRUE(manager->cutoutMaterial.get()->IsKeywordEnabled("_ALPHATEST_ON"));
        EXPECT_FALSE(manager->material.get()->IsKeywordEnabled("_ALPHATEST_ON"));
        EXPECT_EQ(manager->map.size(), 5u) << "the ground is on another layer";
        HideOnly(c.wall);
        Step(1, 0.1);
        Renderer* r = RendererOf(c.wall);
        ASSERT_EQ(manager->record.count(r->transform()), 1u);
        const OcclusionManager::Data& data = manager->record.at(r->transform());
        if (std::string(c.fadeMaterial).empty()) {
            Step(3, 0.1);
            EXPECT_EQ(r->material.get(), Own(c.wall)) << "never faded";
            EXPECT_FALSE(r->HasPropertyBlock());
            EXPECT_TRUE(data.isComplate);
            EXPECT_EQ(data.mat.get(), nullptr) << "its own material is not kept";
            continue;
        }
        Material* fade = std::string(c.fadeMaterial) == "material" ? manager->material.get()
                                                                   : manager->cutoutMaterial.get();
        EXPECT_EQ(r->material.get(), fade);
        EXPECT_EQ(data.mat.get(), Own(c.wall));
        EXPECT_FALSE(data.isComplate);
        EXPECT_NEAR(Alpha(c.wall), 0.9f, 1e-5f);
        if (c.cutout > 0) {
            EXPECT_EQ(manager->cutoutMaterial.get()->GetFloat("_Cutout"), c.cutout);
        }
        for (const char* other : {"Wall2000", "Wall2449", "Fence2450", "Fence2999", "Glass3000", "Ground"}) {
            if (std::string(other) == c.wall) continue;
            EXPECT_FALSE(RendererOf(other)->HasPropertyBlock()) << other;
        }
    }
}

TEST_F(OcclusionManagerTest, AWallFadesDownToTheFloorAndBackWithItsOwnMaterial) {
    Material* own = Own("2000");
    Texture bricks(64, 64);
    own->mainTexture = &bricks;
    OcclusionManager* manager = Make();
    ASSERT_NE(manager, nullptr);
    Step(1, 0.1);
    // All five on the view line hide the agent; the main texture goes into the block.
    for (const char* wall : {"Wall2000", "Wall2449", "Fence2450", "Fence2999"})
        EXPECT_NEAR(Alpha(wall), 0.9f, 1e-5f) << wall;
    EXPECT_FALSE(RendererOf("Ground")->HasPropertyBlock());
    const MaterialPropertyBlock* block = RendererOf("Wall2000")->propertyBlock();
    EXPECT_EQ(block->GetTexture("_MainTex"), &bricks);
    EXPECT_EQ(block->GetVector("_MainTex_ST"), (Vector4{2, 3, 0.5f, 0.25f}));
    Step(9, 0.1);
    EXPECT_FLOAT_EQ(Alpha("Wall2000"), 0.3f) << "not below minAplha";

    ClearView();
    Step(3, 0.1);
    EXPECT_NEAR(Alpha("Wall2000"), 0.6f, 1e-5f);
    EXPECT_EQ(RendererOf("Wall2000")->material.get(), manager->material.get());
    // Hiding the agent again while fading in: down from where it stands.
    At("Camera")->SetPosition({0, 0, -10});
    At("Agent")->SetPosition({0, 0, 10});
    Step(1, 0.1);
    EXPECT_NEAR(Alpha("Wall2000"), 0.5f, 1e-5f);

    ClearView();
    Step(4, 0.1);
    EXPECT_NEAR(Alpha("Wall2000"), 0.9f, 1e-5f);
    Step(2, 0.1);
    for (const char* wall : {"Wall2000", "Wall2449", "Fence2450", "Fence2999", "Glass3000"}) {
        Renderer* r = RendererOf(wall);
        EXPECT_EQ(r->material.get(), Own(wall)) << wall;
        if (std::string(wall) == "Glass3000") {
            EXPECT_FALSE(r->HasPropertyBlock()) << "never touched";
            continue;
        }
        ASSERT_TRUE(r->HasPropertyBlock()) << wall;
        EXPECT_TRUE(r->propertyBlock()->isEmpty()) << wall;
    }
    EXPECT_TRUE(manager->record.empty());
    EXPECT_TRUE(manager->showList.empty());
    EXPECT_TRUE(manager->hideList.empty());
    own->mainTexture = nullptr;
}

TEST_F(OcclusionManagerTest, HitsBeyondTheBufferAndOnOtherObjectsArePassedOver) {
    // A box on the fading layer that is not one of the manager's children, nearest to the camera.
    GameObject* stranger = GameObject::Create("Stranger");
    stranger->SetLayer(8);
    stranger->transform()->SetPosition({0, 0, -5});
    stranger->AddComponent<BoxCollider>();
    stranger->AddComponent<MeshRenderer>();
    OcclusionManager* manager = Make({{"hitsLength", 3}});
    ASSERT_NE(manager, nullptr);
    Step(1, 0.1);
    EXPECT_EQ(manager->hits.size(), 3u);
    EXPECT_FALSE(stranger->GetComponent<Renderer>()->HasPropertyBlock());
    EXPECT_NEAR(Alpha("Wall2000"), 0.9f, 1e-5f);
    EXPECT_NEAR(Alpha("Wall2449"), 0.9f, 1e-5f);
    for (const char* beyond : {"Fence2450", "Fence2999"})
        EXPECT_FALSE(RendererOf(beyond)->HasPropertyBlock()) << beyond;
    // A wall that holds the agent and lies on the view line fades once a frame.
    At("Agent")->SetPosition(At("Buildings/Wall2449")->position());
    Step(1, 0.1);
    EXPECT_NEAR(Alpha("Wall2449"), 0.8f, 1e-5f);
    EXPECT_FALSE(log().Contains(LogType::Exception, ""));
}

TEST_F(OcclusionManagerTest, WithoutItsShaderItSaysSoOnceAndFadesNothing) {
    OcclusionManager* manager = Make({{"shaderName", "NoSuchFade"}});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(log().Count(LogType::Error, "NoSuchFade"), 1);
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    Step(5, 0.1);
    EXPECT_EQ(log().Count(LogType::Error, ""), 1);
    EXPECT_EQ(RendererOf("Wall2000")->material.get(), Own("2000"));
    EXPECT_FALSE(RendererOf("Wall2000")->HasPropertyBlock());
}

TEST_F(OcclusionManagerTest, TheMainCameraServesWhenNoneIsSetAndTheNewestManagerIsCurrent) {
    OcclusionManager* first = Make();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OcclusionManager::Current(), first);
    EXPECT_EQ(first->AgentCamera(), At("Camera")->gameObject()->GetComponent<Camera>());
    GameObject* firstScene = scene;
    OcclusionManager* second = Make();
    EXPECT_EQ(OcclusionManager::Current(), second);
    // Without a camera, and without an agent, nothing happens.
    At("Camera")->gameObject()->SetTag("Untagged");
    Object::DestroyImmediate(firstScene);
    Step(1, 0.1);
    EXPECT_FALSE(RendererOf("Wall2000")->HasPropertyBlock());
    At("Camera")->gameObject()->SetTag("MainCamera");
    second->SetAgent(nullptr);
    Step(1, 0.1);
    EXPECT_FALSE(RendererOf("Wall2000")->HasPropertyBlock());
    second->SetAgent(At("Agent"));
    Step(1, 0.1);
    EXPECT_TRUE(RendererOf("Wall2000")->HasPropertyBlock());
}

}  // namespace
