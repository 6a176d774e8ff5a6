// The hit flash and the material property keeper.
#include "world/presentation/hit_effect.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/sorting_layer.h"
#include "tests/support/game_fixture.h"
#include "world/presentation/material_property_manager.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::MaterialPropertyBlock;
using engine::SpriteRenderer;
using game::HitEffect;
using game::MaterialPropertyManager;

constexpr double kStep = 1.0 / 64.0;

class HitEffectTest : public testing_support::GameTest {};

TEST_F(HitEffectTest, AFlashOfOneSecondLightsTheRendererAndLeavesItWithoutABlock) {
    auto* go = GameObject::Create("unit");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    auto* flash = go->AddComponent<HitEffect>();
    EXPECT_FALSE(flash->enabled());  // off from creation
    flash->color = {1, 0.5f, 0, 0.75f};
    // Falls from 1 to 0 within the second, so the brightness tells how far the flash has run.
    flash->curve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    flash->Play();
    Step(1, kStep);
    ASSERT_TRUE(sprite->HasPropertyBlock());
    MaterialPropertyBlock b;
    sprite->GetPropertyBlock(b);
    Color e = b.GetColor("_Emission");
    // After one frame of 1/64 s the curve stands at 1 - 0.015625 = 0.984375, and red, green and
    // blue are multiplied by it.
    const float k = 1 - static_cast<float>(kStep);
    EXPECT_NEAR(e.r, k, 1e-4f);
    EXPECT_NEAR(e.g, 0.5f * k, 1e-4f);
    EXPECT_EQ(e.b, 0);
    // The curve leaves alpha alone: it is the 0.75 of the flash colour, not 0.75 times k.
    EXPECT_EQ(e.a, 0.75f);
    // With the first frame this makes about 0.92 s, still inside the flash; the 0.2 s after it
    // lead past the end.
    StepSeconds(0.9, kStep);
    EXPECT_TRUE(sprite->HasPropertyBlock());
    StepSeconds(0.2, kStep);
    EXPECT_FALSE(sprite->HasPropertyBlock());
    EXPECT_FALSE(flash->enabled());
    // Played again, it starts over.
    flash->Play();
    Step(1, kStep);
    EXPECT_TRUE(sprite->HasPropertyBlock());
}

TEST_F(HitEffectTest, WithoutARendererItTouchesNothing) {
    auto* go = GameObject::Create("bare");
    auto* flash = go->AddComponent<HitEffect>();
    flash->Play();
    // Longer than the flash, which has to run out and switch itself off even with nothing to
    // light.
    StepSeconds(1.5, kStep);
    EXPECT_FALSE(flash->enabled());
    EXPECT_EQ(log().Count(LogType::Exception), 0);
}

TEST_F(HitEffectTest, TheManagerSortsAtCreationAndKeepsItsProperties) {
    auto* go = GameObject::Create("line");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    // Switched off so that the manager gets its layer and order before it wakes, which is when it
    // passes them to the renderer.
    go->SetActive(false);
    auto* m = go->AddComponent<MaterialPropertyManager>();
    m->sortingLayerID = engine::SortingLayer::NameToID("Units");
    m->sortingOrder = 7;
    go->SetActive(true);  // created now
    EXPECT_EQ(sprite->sortingLayerName, "Units");
    EXPECT_EQ(sprite->sortingOrder, 7);
    EXPECT_TRUE(m->IsEmpty());

    m->SetFloat("_Gray", 1);
    m->SetColor("_Emission", {0.2f, 0, 0, 1});
    ASSERT_TRUE(sprite->HasPropertyBlock());
    EXPECT_EQ(m->GetFloat("_Gray"), 1);
    // Removing one property must not lose the others: the block has to hold the emission colour
    // afterwards, though only "_Gray" was cleared.
    m->ClearProperty("_Gray");
    MaterialPropertyBlock b;
    // Read from the renderer and not from the manager, to see what has really been handed over.
    sprite->GetPropertyBlock(b);
    EXPECT_FALSE(b.HasFloat("_Gray"));
    EXPECT_EQ(b.GetColor("_Emission"), (Color{0.2f, 0, 0, 1}));  // set again
    m->ClearProperty("_Emission");
    EXPECT_FALSE(sprite->HasPropertyBlock());  // an empty block is taken away
    EXPECT_TRUE(m->properties.empty());
}

TEST_F(HitEffectTest, TheManagerWithoutARendererLogsItsObject) {
    auto* go = GameObject::Create("Lonely");
    auto* m = go->AddComponent<MaterialPropertyManager>();
    m->SetFloat("_Gray", 1);
    EXPECT_EQ(log().Count(LogType::Error, "MaterialPropertyManager Render is null!Lonely"), 1);
    EXPECT_EQ(m->GetFloat("_Gray"), 1);  // kept on the block all the same
    // Clearing has to work without a renderer too, since the properties live on the manager's own
    // block.
    m->ClearAll();
    EXPECT_TRUE(m->IsEmpty());
}

}  // namespace
