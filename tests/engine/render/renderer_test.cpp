// Materials, property blocks, sorting layers and render textures.
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/texture.h"
#include "engine/render/sorting_layer.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::Material;
using engine::MaterialPropertyBlock;
using engine::Matrix4x4;
using engine::RenderTexture;
using engine::SortingLayer;
using engine::SpriteRenderer;
using engine::Vector3;
using engine::Vector4;

// Checks what a renderer reports about itself: its tint, bounds, sorting layer and visibility,
// along with the property blocks, materials and temporary textures it works with. Sprites are made
// through GameObject::Create and AddComponent and are mostly asked directly; visibility alone
// needs a Step, because it is answered from the views of the last camera step. Materials are
// loaded by path through Resources, so the expected colours and values depend on those asset
// files. Errors and warnings are counted in the fixture's log by a fragment of their text.
class RendererTest : public testing_support::EngineTest {};

TEST_F(RendererTest, APropertyBlockKeepsOneValueANameOfEveryKind) {
    MaterialPropertyBlock b;
    EXPECT_TRUE(b.isEmpty());
    auto* texture = RenderTexture::GetTemporary(4, 4);
    Matrix4x4 m = Matrix4x4::Scale({1, 2, 3});
    b.SetFloat("_Cutoff", 0.5f);
    b.SetColor("_Emission", {1, 0, 0, 1});
    b.SetTexture("_MainTex", texture);
    b.SetVector("_Offset", {1, 2, 3, 4});
    b.SetMatrix("_Shape", m);
    // Five names of five different kinds share one block and count as one entry each.
    EXPECT_EQ(b.size(), 5u);
    EXPECT_EQ(b.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(b.GetColor("_Emission"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.GetTexture("_MainTex"), texture);
    EXPECT_EQ(b.GetVector("_Offset"), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(b.GetMatrix("_Shape"), m);
    // A name set again takes the new value and kind; names it lacks answer zero.
    b.SetFloat("_Emission", 2);
    // The float has replaced the colour under the same name. Asking for the old kind now answers
    // clear, as if the name had never been set.
    EXPECT_FALSE(b.HasColor("_Emission"));
    EXPECT_EQ(b.GetColor("_Emission"), Color::clear());
    EXPECT_EQ(b.GetFloat("_Nothing"), 0);
    EXPECT_EQ(b.GetTexture("_Nothing"), nullptr);
    EXPECT_EQ(b.GetMatrix("_Nothing"), Matrix4x4::zero());
    b.Clear();
    EXPECT_TRUE(b.isEmpty());
}

TEST_F(RendererTest, TheRendererKeepsACopyOfItsBlockUntilNullRemovesIt) {
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock b;
    b.SetColor("_Emission", {0.25f, 0.5f, 0, 1});
    r->SetPropertyBlock(&b);
    b.SetColor("_Emission", {1, 1, 1, 1});  // the renderer's copy stays
    MaterialPropertyBlock out;
    // Put there to show that GetPropertyBlock replaces the contents and does not merge: the size
    // of 1 below would otherwise be 2.
    out.SetFloat("_Stale", 1);
    r->GetPropertyBlock(out);
    EXPECT_TRUE(r->HasPropertyBlock());
    EXPECT_EQ(out.GetColor("_Emission"), (Color{0.25f, 0.5f, 0, 1}));
    EXPECT_EQ(out.size(), 1u);
    r->SetPropertyBlock(nullptr);
    EXPECT_FALSE(r->HasPropertyBlock());
    // Without a block on the renderer, the read empties the target, which still held _Emission
    // from the read before.
    r->GetPropertyBlock(out);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(RendererTest, ColourIsTheRenderersTimesTheMaterialsPlusTheBlocksEmission) {
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    Color base{0.5f, 0.5f, 1, 1};
    // Without a material and a block, the colour comes back unchanged.
    EXPECT_EQ(r->TintOf(base), base);
    r->material = engine::Resources::Load<Material>("Material/Tint");
    ASSERT_TRUE(r->material);
    // Multiplied channel by channel, alpha included. The material's colour is (0.5, 1, 0.25, 0.5),
    // so (0.5, 0.5, 1, 1) becomes (0.25, 0.5, 0.25, 0.5).
    EXPECT_EQ(r->TintOf(base), (Color{0.25f, 0.5f, 0.25f, 0.5f}));
    MaterialPropertyBlock b;
    b.SetColor("_Emission", {0.5f, 0.25f, 0, 1});
    r->SetPropertyBlock(&b);
    // Emission is added after the multiplication and to red, green and blue only: 0.25 + 0.5 =
    // 0.75 and 0.5 + 0.25 = 0.75. Alpha stays 0.5 although the emission has an alpha of 1.
    EXPECT_EQ(r->TintOf(base), (Color{0.75f, 0.75f, 0.25f, 0.5f}));
}

TEST_F(RendererTest, MaterialsReadTheirColourAndNamedValuesAndBadFilesGiveNone) {
    const auto* m = engine::Resources::Load<Material>("Material/Tint");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFloat("_Gray"), 1);
    EXPECT_EQ(m->GetColor("_Rim"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FALSE(m->HasProperty("_None"));
    // A named value _Gray of 1, as read above, does not by itself make this material grayscale.
    EXPECT_FALSE(m->grayscale);
    const auto* gray = engine::Resources::Load<Material>("Material/Gray");
    ASSERT_NE(gray, nullptr);
    EXPECT_TRUE(gray->grayscale);
    EXPECT_EQ(gray->color, Color::white());
    const auto* grey = engine::Resources::Load<Material>("Material/produceLineGray");
    ASSERT_NE(grey, nullptr);
    // This material is grey through its colour: red and green are equal and below 1.
    EXPECT_LT(grey->color.r, 1);
    EXPECT_EQ(grey->color.r, grey->color.g);
    for (const char* bad : {"Material/Broken", "Material/BadColor", "Material/BadGray"}) {
        EXPECT_EQ(engine::Resources::Load<Material>(bad), nullptr);
        // The fragment runs on past the closing quote, as in "Material 'Material/Broken' (", so it
        // matches the whole name. One error is expected for each bad file.
        EXPECT_EQ(log().Count(LogType::Error, std::string("Material '") + bad + "' ("), 1) << bad;
    }
    EXPECT_EQ(engine::Resources::Load<Material>("Material/Missing"), nullptr);
}

TEST_F(RendererTest, SortingLayersByNameAndIdInDrawingOrder) {
    struct Case {
        const char* name;
        int id;
        int order;
    };
    // Id and drawing order are different numbers: Background has id 1 but is drawn first, while
    // Default has id 0 and comes second.
    const Case cases[] = {
        {"Background", 1, 0}, {"Default", 0, 1}, {"Mine", 2, 2}, {"Units", 3, 3}, {"Effect", 4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(SortingLayer::NameToID(c.name), c.id) << c.name;
        EXPECT_EQ(SortingLayer::IDToName(c.id), c.name);
        EXPECT_EQ(SortingLayer::GetLayerValueFromID(c.id), c.order);
        EXPECT_TRUE(SortingLayer::IsValid(c.id));
    }
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    // Setting by id changes the name, and reading the id gives 3 again, so the two stay in step.
    r->SetSortingLayerID(3);
    EXPECT_EQ(r->sortingLayerName, "Units");
    EXPECT_EQ(r->sortingLayerID(), 3);
    // Known names and ids must pass without a warning, or the single warnings expected in the next
    // test would mean little.
    EXPECT_EQ(log().Count(LogType::Warning), 0);
}

TEST_F(RendererTest, AnUnknownSortingLayerIsDefaultWithOneWarning) {
    // An unknown name answers 0, which is also the id of Default, so the result alone does not
    // show that the lookup failed.
    EXPECT_EQ(SortingLayer::NameToID("Clouds"), 0);
    EXPECT_EQ(SortingLayer::NameToID("Clouds"), 0);
    EXPECT_EQ(SortingLayer::IDToName(77), "Default");
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->SetSortingLayerID(77);
    EXPECT_EQ(r->sortingLayerName, "Default");
    // IsValid is the way to tell an unknown id from Default, since the lookups fall back to it.
    EXPECT_FALSE(SortingLayer::IsValid(77));
    EXPECT_EQ(log().Count(LogType::Warning, "\"Clouds\""), 1);
    // Id 77 has been used three times by now, yet it is reported once. The same holds for the name
    // asked for twice.
    EXPECT_EQ(log().Count(LogType::Warning, "id 77"), 1);
}

TEST_F(RendererTest, SpriteBoundsFollowSizeScaleAndTurn) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* go = GameObject::Create("s", parent->transform());
    go->transform()->SetLocalPosition({1, 1, 0});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->size = {2, 1};
    Bounds b = s->bounds();
    // The parent's scale of 2 also moves the child: local (1, 1) becomes (2, 2) in the world.
    EXPECT_EQ(b.center, (Vector3{2, 2, 0}));
    // Extents are half sizes: 2 by 1 scaled by 2 is 4 by 2, which gives 2 and 1. The quarter turn
    // below swaps them.
    EXPECT_NEAR(b.extents.x, 2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1, 1e-5f);
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    b = s->bounds();
    EXPECT_NEAR(b.extents.x, 1, 1e-5f);
    EXPECT_NEAR(b.extents.y, 2, 1e-5f);
    auto* line = GameObject::Create("l")->AddComponent<engine::LineRenderer>();
    const Vector3 points[] = {{0, 0, 0}, {4, -2, 0}, {1, 3, 0}};
    line->SetPositions(points);
    b = line->bounds();
    // The bounds reach 0.05 beyond the outermost points: the smallest x is 0 and the largest y is
    // 3, which gives -0.05 and 3.05.
    EXPECT_NEAR(b.min().x, -0.05f, 1e-5f);
    EXPECT_NEAR(b.max().y, 3.05f, 1e-5f);
}

TEST_F(RendererTest, VisibilityAsksTheViewsOfTheLastCameraStep) {
    // A camera showing x within 2.8125 and y within 5 of the origin, every layer but 8.
    auto* camGo = GameObject::Create("cam");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    // Clears bit 8 and leaves the other bits set, so layer 8 is the one this camera does not draw.
    cam->cullingMask = ~(1 << 8);
    auto sprite = [](const char* name, Vector3 at, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        return go->AddComponent<SpriteRenderer>();
    };
    SpriteRenderer* inside = sprite("inside", {0, 0, 0});
    // The centre lies 0.2875 beyond the edge at 2.8125, but part of the sprite reaches back into
    // view. Visibility therefore has to go by the bounds and not by the position.
    SpriteRenderer* straddling = sprite("straddling", {3.1f, 0, 0});
    SpriteRenderer* outside = sprite("outside", {10, 0, 0});
    SpriteRenderer* masked = sprite("masked", {0, 0, 0}, 8);
    SpriteRenderer* disabled = sprite("disabled", {0, 0, 0});
    disabled->SetEnabled(false);
    SpriteRenderer* inactive = sprite("inactive", {0, 0, 0});
    inactive->gameObject()->SetActive(false);
    // No view has been recorded yet, so even a sprite in front of the camera is not visible.
    EXPECT_FALSE(inside->isVisible()) << "before any camera step";
    Step();
    struct Case {
        const char* what;
        SpriteRenderer* renderer;
        bool visible;
    };
    const Case cases[] = {
        {"inside", inside, true},
        {"straddling the edge", straddling, true},
        {"outside", outside, false},
        {"on a layer the mask lacks", masked, false},
        {"a disabled renderer", disabled, false},
        {"an inactive object", inactive, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.renderer->isVisible(), c.visible) << c.what;
    // A second camera that shows layer 8 over there.
    auto* other = GameObject::Create("other");
    other->transform()->SetPosition({10, 0, -10});
    other->AddComponent<Camera>()->cullingMask = 1 << 8;
    masked->transform()->SetPosition({10, 0, 0});
    // Neither the new camera nor the move counts until the next step: the answer still comes from
    // the view of the first camera alone.
    EXPECT_FALSE(masked->isVisible()) << "the step before the camera came";
    Step();
    EXPECT_TRUE(masked->isVisible());
    // It stands at x 10, within the second camera's view, so only the mask keeps it out.
    EXPECT_FALSE(outside->isVisible()) << "layer 0 is not in the other camera's mask";
    // A disabled camera takes no part in the next step.
    cam->SetEnabled(false);
    Step();
    // Layer 0 was shown by the first camera alone. With that one off, the sprite in its view is no
    // longer visible.
    EXPECT_FALSE(inside->isVisible());
}

TEST_F(RendererTest, TemporaryRenderTexturesAreCountedWhileOutAndReleasedOnce) {
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 0);
    RenderTexture* a = RenderTexture::GetTemporary(800, 600);
    RenderTexture* b = RenderTexture::GetTemporary(800, 600);
    // Both have the same size but are out at the same time, so they must be two textures.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->width, 800);
    EXPECT_EQ(a->height, 600);
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 2);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 1);
    RenderTexture::ReleaseTemporary(a);  // twice: an error, no change
    // A texture made directly is not counted as a temporary one: the count below stays at 1.
    RenderTexture own(8, 8);
    RenderTexture::ReleaseTemporary(&own);  // never handed out
    RenderTexture::ReleaseTemporary(nullptr);
    // The three errors are the second release of a, the release of own and the release of null.
    EXPECT_EQ(log().Count(LogType::Error, "RenderTexture.ReleaseTemporary"), 3);
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 1);
    // A released one of the size is handed out again; another size is a new one.
    EXPECT_EQ(RenderTexture::GetTemporary(800, 600), a);
    EXPECT_NE(RenderTexture::GetTemporary(64, 64), a);
    // b was still out, and a and the 64 by 64 texture came on top: 1 + 2 = 3.
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 3);
}

}  // namespace
