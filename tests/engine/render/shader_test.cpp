// Shaders as data and the materials made from them (at run time, or named by a material file).
#include "engine/render/shader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::LogType;
using engine::Material;
using engine::Shader;
using testing::ElementsAre;

class ShaderTest : public testing_support::EngineTest {};

TEST_F(ShaderTest, AMaterialFromAShaderCarriesItsQueueDefaultsAndKeywords) {
    Shader* shader = Shader::Find("TestFade");
    ASSERT_NE(shader, nullptr);
    auto made = Material::Create(*shader);
    // The material refers to the very shader object that Find returned, not to a copy.
    EXPECT_EQ(made->shader.get(), shader);
    EXPECT_EQ(made->renderQueue, 2450);
    EXPECT_EQ(made->GetFloat("_Alpha"), 1);
    EXPECT_EQ(made->GetFloat("_Cutout"), 0.5f);
    EXPECT_FALSE(made->HasProperty("_Other"));
    // ElementsAre checks the count and the order too, so _SOFT has to be the one keyword that is
    // on at the start.
    EXPECT_THAT(made->shaderKeywords(), ElementsAre("_SOFT"));
    EXPECT_EQ(made->mainTexture.get(), nullptr);
    EXPECT_EQ(made->mainTextureScale, (engine::Vector2{1, 1}));

    made->SetFloat("_Cutout", 0.75f);
    made->SetFloat("_New", 2);
    made->EnableKeyword("_CLIP");
    made->DisableKeyword("_SOFT");
    // Turning off a keyword that was not on must pass quietly; the checks below cover the ones
    // that did change.
    made->DisableKeyword("_NEVER_ON");
    EXPECT_EQ(made->GetFloat("_Cutout"), 0.75f);
    EXPECT_TRUE(made->HasProperty("_New"));
    EXPECT_TRUE(made->IsKeywordEnabled("_CLIP"));
    EXPECT_FALSE(made->IsKeywordEnabled("_SOFT"));
    // Built after made was changed, so a SetFloat that wrote through to the shared shader would
    // show up here as 0.75.
    EXPECT_EQ(Material::Create(*shader)->GetFloat("_Cutout"), 0.5f) << "the shader's defaults stay";

    // A renderer of any kind points at it; the handle reads null once its maker lets it go.
    auto* renderer = engine::GameObject::Create("Wall")->AddComponent<engine::MeshRenderer>();
    // The renderer does not keep the material alive. Once made is reset the material is gone, and
    // the handle has to notice that by itself.
    renderer->material = made.get();
    EXPECT_EQ(renderer->material.get(), made.get());
    made.reset();
    EXPECT_EQ(renderer->material.get(), nullptr);
}

TEST_F(ShaderTest, AMaterialFileStartsFromItsShaderAndOverridesIt) {
    const auto* m = engine::Resources::Load<Material>("Material/FromShader");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->renderQueue, 2999);
    EXPECT_EQ(m->GetFloat("_Alpha"), 1);
    EXPECT_EQ(m->GetFloat("_Cutout"), 0.25f);
    // ElementsAre is strict about order, so a change in how a material lists its keywords breaks
    // this line.
    EXPECT_THAT(m->shaderKeywords(), ElementsAre("_CLIP", "_SOFT"));
    EXPECT_EQ(m->mainTextureScale, (engine::Vector2{2, 3}));
    EXPECT_EQ(m->mainTextureOffset, (engine::Vector2{0.5f, 0.25f}));
    EXPECT_EQ(engine::Resources::Load<Material>("Material/Tint")->renderQueue, 2000) << "without a shader";
}

TEST_F(ShaderTest, MissingAndBrokenShadersGiveNone) {
    EXPECT_EQ(Shader::Find("Nowhere"), nullptr);
    EXPECT_EQ(Shader::Find(""), nullptr);
    // This has to run before the BadQueue lookup, which does log an error. A plain miss returns
    // null in silence, while a shader that cannot be used returns null and is named in the log.
    EXPECT_EQ(log().Count(LogType::Error, ""), 0) << "a shader that is not there is the caller's to name";
    EXPECT_EQ(Shader::Find("BadQueue"), nullptr);
    EXPECT_EQ(log().Count(LogType::Error, "Shader 'Shaders/BadQueue' ("), 1);
    EXPECT_EQ(engine::Resources::Load<Material>("Material/NoShader"), nullptr);
    // The expected text stops at the bracket: it pins which material failed and leaves the wording
    // of the reason free.
    EXPECT_EQ(log().Count(LogType::Error, "Material 'Material/NoShader' ("), 1);
}

}  // namespace
