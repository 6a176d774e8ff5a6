// The model preview: its camera draws into a temporary texture a raw image shows.
#include "world/presentation/show_modle.h"

#include <gtest/gtest.h>

#include "engine/core/texture.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using engine::RenderTexture;
using engine::Vector3;
using game::ShowModle;

constexpr const char* kHero = "Models/PreviewHero";

class ShowModleTest : public testing_support::GameTest {
protected:
    // The fixture instantiates the whole template, so the preview comes with its camera and raw
    // image already wired. The root is kept because a test switches off the object above the
    // component as well as the component itself.
    ShowModleTest() {
        auto* prefab = engine::Resources::Load<engine::Prefab>("Templates/ModelPreview");
        root = engine::Instantiate(*prefab);
        preview = root->GetComponentInChildren<ShowModle>();
    }
    GameObject* root = nullptr;
    ShowModle* preview = nullptr;
};

TEST_F(ShowModleTest, ShowsAModelBeforeItsCameraInAnEightHundredBySixHundredTexture) {
    ASSERT_NE(preview, nullptr);
    preview->Show(kHero, {0, -1, 5}, {1, 0, 0}, true);
    RenderTexture* tex = preview->Texture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 800);
    EXPECT_EQ(tex->height, 600);
    EXPECT_TRUE(tex->isTemporary());
    // The count is static, so 1 means that one temporary texture is live in total, not just that
    // this preview holds one.
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 1);
    EXPECT_EQ(preview->camera->targetTexture.get(), tex);
    EXPECT_EQ(preview->graphic->texture.get(), tex);
    GameObject* hero = preview->GetObject(kHero);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->activeInHierarchy());
    // Local to the camera at (1000, 0, -10).
    EXPECT_EQ(hero->transform()->position(), (Vector3{1000, -1, -5}));
    // The third argument becomes the model's forward direction. It passes through a rotation,
    // hence the tolerance.
    EXPECT_NEAR(hero->transform()->forward().x, 1, 1e-5f);
    // Shown again: the same object and texture, placed anew in world values.
    preview->Show(kHero, {1000, 0, 0}, {0, 0, 1}, false);
    EXPECT_EQ(preview->GetObject(kHero), hero);
    EXPECT_EQ(preview->Texture(), tex);
    EXPECT_EQ(hero->transform()->position(), (Vector3{1000, 0, 0}));
    // Hiding clears the object's own active flag, which is why activeSelf is checked. A
    // switched-off parent would also make activeInHierarchy false.
    preview->Hide(kHero);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_EQ(preview->GetObject("Models/Other"), nullptr);
}

TEST_F(ShowModleTest, DisablingHandsEverythingBackAndReleasesTheTextureOnce) {
    preview->Show(kHero, {0, 0, 5}, {0, 0, 1}, true);
    // A handle can be tested after the preview has let go of the model, which shows that disabling
    // parks the object instead of destroying it.
    engine::Handle<GameObject> hero(preview->GetObject(kHero));
    preview->SetEnabled(false);
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 0);
    EXPECT_EQ(preview->Texture(), nullptr);
    EXPECT_EQ(preview->camera->targetTexture.get(), nullptr);
    EXPECT_EQ(preview->graphic->texture.get(), nullptr);
    EXPECT_TRUE(preview->objs.empty());
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->activeSelf());  // parked in its pool
    EXPECT_EQ(game::ResourcesBuilder::Instance()->RecordedCount(), 0u);
    // Off again, and the whole preview switched off: nothing more to release.
    preview->SetEnabled(true);
    preview->SetEnabled(false);
    root->SetActive(false);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
    // Shown after that: a fresh temporary, the pooled model again.
    root->SetActive(true);
    // Activating the root is not enough: the component's own enabled flag is still off from the
    // second SetEnabled(false).
    preview->SetEnabled(true);
    preview->Show(kHero, {0, 0, 5}, {0, 0, 1}, true);
    EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 1);
    // The pool hands back the very same instance, not a second copy of the prefab.
    EXPECT_EQ(preview->GetObject(kHero), hero.get());
}

TEST_F(ShowModleTest, APathWithoutAResourceShowsNothing) {
    preview->Show("Models/Missing", {0, 0, 5}, {0, 0, 1}, true);
    // A failed load must leave no entry behind, or a later lookup would find an empty one.
    EXPECT_TRUE(preview->objs.empty());
    EXPECT_EQ(log().Count(engine::LogType::Error, "Models/Missing 资源不存在!"), 1);
}

}  // namespace
