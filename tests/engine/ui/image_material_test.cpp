// An image's material: set from its template, and drawn grayscale only when the material says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing::ElementsAre;
using testing::Pair;

namespace {

class ImageMaterialTest : public testing_support::EngineTest {};

TEST_F(ImageMaterialTest, AGrayscaleMaterialMarksTheImagesDrawingOnly) {
    Canvas* canvas = CreateCanvas();
    auto* prefab = Resources::Load<Prefab>("Templates/GrayImage");
    ASSERT_NE(prefab, nullptr);
    GameObject* w = Instantiate(*prefab, canvas->rectTransform());
    auto* locked = w->transform()->Find("Locked")->gameObject()->GetComponent<Image>();
    // Loading the same path again has to give the same Material object, since the pointers are
    // compared and not the contents.
    EXPECT_EQ(locked->material.get(), Resources::Load<Material>("Material/Gray"));
    EXPECT_EQ(w->transform()->Find("Plain")->gameObject()->GetComponent<Image>()->material.get(), nullptr);
    std::vector<std::pair<std::string, bool>> drawn;
    // Keeps only the part of the path after its last slash. A path without a slash is kept whole,
    // because rfind then gives npos and npos + 1 wraps to 0.
    for (const auto& c : CollectUIDrawCommands())
        drawn.emplace_back(c.objectPath.substr(c.objectPath.rfind('/') + 1), c.grayscale);
    EXPECT_THAT(drawn, ElementsAre(Pair("Locked", true), Pair("Tinted", false), Pair("Plain", false)));
    // Back to the default: drawn in colour again.
    locked->material = nullptr;
    // Locked is the first command, as the ordered list above established, so front() is its
    // drawing after the material is cleared.
    EXPECT_FALSE(CollectUIDrawCommands().front().grayscale);
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

}  // namespace
