/*
 * Checks tweens that are given a speed in place of a duration, and the routine that stretches a UI
 * rectangle over its parent. The duration comes from distance and speed, and the resulting engine
 * tween advances as the tests step frames. A refused speed logs an error and gives a duration of
 * 0, so the object goes straight to its end value.
 */
#include "foundation/utility/tween_expand.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "foundation/utility/util.h"
#include "tests/support/game_fixture.h"

namespace {

using game::TweenExpand;

class TweenExpandTest : public testing_support::GameTest {};

TEST_F(TweenExpandTest, DurationIsDistanceOverSpeed) {
    struct Case {
        float from, to, speed, duration;
        bool error;
    };
    // Direction does not matter: 0 to 10 and 10 to 0 both take 10 / 5 = 2 s. Equal ends give 0
    // without an error, unlike a speed that is zero, negative or not a number.
    const Case cases[] = {
        {0, 10, 5, 2, false}, {10, 0, 5, 2, false}, {3, 3, 1, 0, false},
        {0, 10, 0, 0, true},  {0, 10, -2, 0, true}, {0, 10, std::nanf(""), 0, true},
    };
    for (const auto& c : cases) {
        // Without this, the message from one refused speed would still be found in the next row.
        log().Clear();
        EXPECT_FLOAT_EQ(TweenExpand::DurationFor(c.from, c.to, c.speed), c.duration) << c.speed;
        EXPECT_EQ(log().Contains(engine::LogType::Error, "speed must be positive"), c.error) << c.speed;
    }
}

TEST_F(TweenExpandTest, MovesOneAxisAtTheGivenSpeed) {
    auto* go = engine::GameObject::Create("unit");
    go->transform()->SetPosition({0, 5, 1});
    engine::Tween t = TweenExpand::DOMoveXE(go->transform(), 10, 5);
    EXPECT_FLOAT_EQ(t.duration(), 2);
    // With linear easing x is near 5 after 1 of the 2 seconds. The tolerance of 0.5 allows for a
    // tenth of a second at speed 5.
    t.SetEase(engine::Ease::Linear);
    StepSeconds(1.0);
    EXPECT_NEAR(go->transform()->position().x, 5, 0.5);
    StepSeconds(1.2);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(10, 5, 1));
    TweenExpand::DOMoveYE(go->transform(), 0, 0);  // refused speed: straight to the end
    Step(2);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(10, 0, 1));
}

TEST_F(TweenExpandTest, FadesASprite) {
    auto* sprite = engine::GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
    // Alpha starts at 1, so fading to 0 at 2 a second takes 0.5 s.
    engine::Tween t = TweenExpand::DOFadeE(sprite, 0, 2);
    EXPECT_FLOAT_EQ(t.duration(), 0.5f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(sprite->color.a, 0);
    EXPECT_FLOAT_EQ(sprite->color.r, 1);
}

TEST_F(TweenExpandTest, NormalizeMakesARectangleFillItsParent) {
    auto* parent = engine::CreateUIObject("parent");
    auto* child = engine::CreateUIObject("child", parent->transform());
    auto* rt = static_cast<engine::RectTransform*>(child->transform());
    // Position, size and pivot start away from their expected values, so the checks fail if one is
    // left alone.
    rt->SetAnchoredPosition({30, 40});
    rt->SetSizeDelta({10, 10});
    rt->SetPivot({0, 1});
    game::Util::Normalize(child);
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rt->pivot(), engine::Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->sizeDelta(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchoredPosition(), engine::Vector2(0, 0));
    // This follows from anchors, size, pivot and position together: zero puts the lower left
    // corner on the parent's.
    EXPECT_EQ(rt->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->localScale(), engine::Vector3::one());
}

}  // namespace
