// Box searches: the nearest attackable object by |dx|, whatever the order the physics answers in.
#include "world/battle/base_object.h"

#include <gtest/gtest.h>

#include "tests/support/battle_fixture.h"

namespace {

using game::ObjectGroup;
using testing_support::TestFighter;

class SearchTest : public testing_support::BattleTest {
protected:
    static constexpr float kY = kGround.y;
};

TEST_F(SearchTest, TheNearestByDxIsFoundWhateverTheOverlapOrder) {
    // Each case on its own stretch of the field; the first placed is enabled (and answered) first.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near enabled first" : "far enabled first");
        const float x = nearFirst ? 0.0f : 100.0f;
        TestFighter* hero = PlaceFighter({x, kY, 1}, ObjectGroup::Hero);
        TestFighter* near = nullptr;
        TestFighter* far = nullptr;
        if (nearFirst) near = PlaceFighter({x - 1, kY, 1});
        far = PlaceFighter({x + 3, kY, 1});
        if (!nearFirst) near = PlaceFighter({x - 1, kY, 1});
        EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), near);
        // Each side searches the other's layer.
        EXPECT_EQ(far->FindAroundObject(10, 10, ObjectGroup::Hero), hero);
    }
}

TEST_F(SearchTest, ThoseThatCannotBeAttackedOrAreDyingArePassedOver) {
    TestFighter* hero = PlaceFighter({0, kY, 1}, ObjectGroup::Hero);
    TestFighter* near = PlaceFighter({1, kY, 1});
    TestFighter* far = PlaceFighter({-3, kY, 1});
    near->attackable = false;
    EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), far);
    near->attackable = true;
    ASSERT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), near);
    // A dying creature's collider is on layer 0 for its whole death animation.
    near->Dead();
    for (int frame = 0; frame < 40; ++frame) {
        EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), far);
        Frames(1);
    }
    EXPECT_FALSE(near->IsDestroy);  // still playing "die"
    EXPECT_EQ(near->collider->gameObject()->layer(), 0);
}

TEST_F(SearchTest, TheBoxIsRadiusWideAndHalfTheWidthDeep) {
    TestFighter* hero = PlaceFighter({0, kY, 1}, ObjectGroup::Hero);
    TestFighter* deep = PlaceFighter({0.5f, kY, 1.4f});  // its body reaches from z 1.3
    EXPECT_EQ(hero->FindAroundObject(10, 0.5f, ObjectGroup::Monster), nullptr);
    EXPECT_EQ(hero->FindAroundObject(10, 0.7f, ObjectGroup::Monster), deep);
    EXPECT_EQ(hero->FindAroundObject(0.1f, 10, ObjectGroup::Monster), nullptr);  // its body starts at 0.2
    EXPECT_EQ(hero->FindAroundObject(0.3f, 10, ObjectGroup::Monster), deep);
}

TEST_F(SearchTest, OfMoreThanTwentyOverlapsOnlyTheFirstTwentyAreLookedAt) {
    TestFighter* hero = PlaceFighter({0, kY, 1}, ObjectGroup::Hero);
    std::vector<TestFighter*> first;
    first.reserve(game::BaseObject::kResultCount);
    for (int i = 0; i < game::BaseObject::kResultCount; ++i)
        first.push_back(PlaceFighter({2 + 0.1f * static_cast<float>(i), kY, 1}));
    TestFighter* nearest = PlaceFighter({0.5f, kY, 1});  // the 21st overlap
    EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), first[0]);
    first[5]->attackable = false;
    first[0]->attackable = false;
    EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), first[1]);
    // With one of the first twenty gone, the last one comes into the buffer.
    first[0]->Dead();
    EXPECT_EQ(hero->FindAroundObject(10, 10, ObjectGroup::Monster), nearest);
}

TEST_F(SearchTest, TheFrontSearchTakesTheFirstHitAheadAttackableOrNot) {
    TestFighter* hero = PlaceFighter({0, kY, 1}, ObjectGroup::Hero);
    TestFighter* behind = PlaceFighter({-1, kY, 1});
    EXPECT_EQ(hero->FindFrontObject(2, 1, ObjectGroup::Monster), nullptr);
    TestFighter* ahead = PlaceFighter({1.5f, kY, 1});
    ahead->attackable = false;
    EXPECT_EQ(hero->FindFrontObject(2, 1, ObjectGroup::Monster), ahead);
    hero->transform()->SetRight(engine::Vector3::left());
    EXPECT_EQ(hero->FindFrontObject(2, 1, ObjectGroup::Monster), behind);
}

}  // namespace
