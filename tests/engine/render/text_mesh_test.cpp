// 3D texts: built from templates with every field, and coloured by a colour tween of their own kind.
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class TextMeshTest : public testing_support::EngineTest {};

TEST_F(TextMeshTest, ATemplateSetsEveryFieldAndAColourTweenOfItsKindMovesIt) {
    auto node = TemplateNode::Parse(nlohmann::json::parse(R"({
        "name": "Label", "transform": {"scale": [2, 2, 1]},
        "components": [{"type": "TextMesh", "fields": {"text": "+15", "color": [1, 0, 0, 1], "fontSize": 40,
                        "characterSize": 0.05, "anchor": 4, "sortingOrder": 3}}]
    })"),
                                    "test");
    GameObject* go = Instantiate(node, "test");
    auto* label = go->GetComponent<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+15");
    EXPECT_EQ(label->color, Color::red());
    EXPECT_EQ(label->fontSize, 40);
    // The template gives the anchor as the number 4, which must land on the matching enumerator.
    EXPECT_EQ(label->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(label->sortingOrder, 3);
    // The font size times the character size: 40 * 0.05 = 2.0.
    EXPECT_FLOAT_EQ(label->worldHeight(), 2.0f);
    EXPECT_FALSE(log().Contains(LogType::Error, "test"));

    Handle<TextMesh> h(label);
    // The lambdas copy the handle, so the tween reaches the text through it and not through a raw
    // pointer.
    auto colour = [h](Color c) {
        return tween::To<Color>(
            h.get(), TweenKind::Color, [h] { return h.get()->color; }, [h](Color v) { h.get()->color = v; },
            c, 1.0f);
    };
    colour(Color{1, 1, 0, 1}).SetEase(Ease::Linear);
    Step(1, 0);
    // Half of the one-second tween has now passed. Green runs from 0 to 1, so linear easing gives
    // 0.5; another ease could give another value here.
    Step(1, 0.5);
    EXPECT_EQ(label->color, (Color{1, 0.5f, 0, 1}));
    // Kill returns how many tweens it stopped for this target and kind, so asking for Move finds
    // none and leaves the colour tween running.
    EXPECT_EQ(tween::Kill(label, TweenKind::Move), 0);
    EXPECT_EQ(tween::Kill(label, TweenKind::Color), 1);
    Step(1, 0.5);
    EXPECT_EQ(label->color, (Color{1, 0.5f, 0, 1}));
}

}  // namespace
