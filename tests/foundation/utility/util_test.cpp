/*
 * Checks the clock helpers, the searches through a hierarchy, the layer and transform changes, and
 * random positions on a box. The time tests set the fixture's clock before they read it, so
 * results follow from fixed dates. The elapsed time counts from its first read, which makes the
 * order of calls matter there.
 */
#include "foundation/utility/util.h"

#include <gtest/gtest.h>

#include "engine/time/wall_clock.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using engine::LocalDateTime;
using game::Util;

class UtilTest : public testing_support::GameTest {};

TEST_F(UtilTest, CurrentTimeToSecondsCountsLocalSecondsSince2000) {
    constexpr int kDay = 86400;
    struct Case {
        LocalDateTime at;
        // A signed 32-bit count holds 2,147,483,647 seconds, about 68 years, so the row for 2100
        // yields the cap.
        int32_t expected;
    };
    // 29 February comes 31 + 28 = 59 days after 1 January. 1 March is day 60 in 2000, but in 2001
    // it is 366 days for the year before plus 59.
    const Case cases[] = {
        {{2000, 1, 1, 0, 0, 0, 0}, 0},
        {{2000, 1, 2, 0, 0, 30, 0}, 86430},
        {{2000, 1, 1, 0, 0, 1, 999}, 1},       // the fraction is dropped
        {{1999, 12, 31, 23, 59, 59, 0}, -1},   // before 2000
        {{1999, 12, 31, 23, 59, 59, 500}, 0},  // toward zero
        {{2000, 2, 29, 0, 0, 0, 0}, 59 * kDay},
        {{2000, 3, 1, 0, 0, 0, 0}, 60 * kDay},          // 2000 is a leap year
        {{2001, 3, 1, 0, 0, 0, 0}, (366 + 59) * kDay},  // and 2001 is not
        {{2100, 1, 1, 0, 0, 0, 0}, INT32_MAX},          // past 2068 it saturates
    };
    for (const auto& c : cases) {
        clock().Set(c.at);
        EXPECT_EQ(Util::CurrentTimeToSeconds(), c.expected) << c.at.ToString();
    }
    // Across a leap day: two days from noon on 28 February to noon on 1 March.
    clock().Set({2024, 2, 28, 12, 0, 0, 0});
    int32_t before = Util::CurrentTimeToSeconds();
    clock().Set({2024, 3, 1, 12, 0, 0, 0});
    EXPECT_EQ(Util::CurrentTimeToSeconds() - before, 2 * kDay);
}

TEST_F(UtilTest, GetCurrentTimeCountsFromTheFirstUse) {
    clock().Set({2024, 5, 1, 8, 0, 0, 0});
    // This read fixes the start and so returns 0; the clock has to be set before it.
    EXPECT_FLOAT_EQ(Util::GetCurrentTime(), 0.0f);
    double begin = Util::BeginTime();
    clock().Advance(2.5);
    EXPECT_FLOAT_EQ(Util::GetCurrentTime(), 2.5f);
    EXPECT_EQ(Util::BeginTime(), begin);
    // The start is held in ticks divided by 10,000, whereas GetCurrentTime returns seconds.
    EXPECT_NEAR(begin, static_cast<double>(engine::TicksFromDateTime({2024, 5, 1, 8, 0, 0, 0})) / 1e4, 0.1);
}

// root
//   a
//     x        <- depth-first match below a
//   b
//     x (layer test)
//       x      <- below a match: not collected by GetAllChild
//   x          <- direct child
TEST_F(UtilTest, ChildSearchesFollowTheirOwnOrder) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    auto* ax = GameObject::Create("x", a->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* bx = GameObject::Create("x", b->transform());
    auto* bxx = GameObject::Create("x", bx->transform());
    auto* x = GameObject::Create("x", root->transform());

    // Direct children are compared before the search goes deeper. A plain depth-first walk would
    // return the x under a, since a comes before this one.
    EXPECT_EQ(Util::FindChildRecursive(root->transform(), "x"), x->transform()) << "a direct child first";
    // The transform the search starts from can itself match.
    EXPECT_EQ(Util::FindChildRecursive(root->transform(), "root"), root->transform());
    EXPECT_EQ(Util::FindChildRecursive(a->transform(), "x"), ax->transform());
    EXPECT_EQ(Util::FindChildRecursive(root->transform(), "none"), nullptr);
    // Looks at direct children alone, so one of the four objects named x is returned.
    EXPECT_EQ(Util::FindAllChild(root->transform(), "x"), (std::vector<engine::Transform*>{x->transform()}));
    // Walks down in child order and does not go below a match, which leaves out bxx under bx.
    EXPECT_EQ(Util::GetAllChild(root->transform(), "x"),
              (std::vector<engine::Transform*>{ax->transform(), bx->transform(), x->transform()}));

    // The change reaches the whole subtree, here two levels down to bxx, but not the parent.
    Util::ChangeLayer(b, 9);
    EXPECT_EQ(b->layer(), 9);
    EXPECT_EQ(bxx->layer(), 9);
    EXPECT_EQ(root->layer(), 0);

    x->transform()->SetLocalPosition({1, 2, 3});
    x->transform()->SetLocalScale({2, 2, 2});
    x->transform()->SetLocalEulerAngles({0, 90, 0});
    // On a plain transform this resets the local position, scale and rotation, each set to
    // something else above.
    Util::Normalize(x);
    EXPECT_EQ(x->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(x->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(x->transform()->localRotation(), engine::Quaternion::identity());
}

TEST_F(UtilTest, RandomPositionsLieOnTheBoxArea) {
    auto* go = GameObject::Create("ground");
    go->transform()->SetPosition({10, 2, -4});
    auto* box = go->AddComponent<engine::BoxCollider>();
    // Centred on (10, 2, -4), this spans x from 10 - 2 to 10 + 2 and z from -4 - 1 to -4 + 1.
    box->size = {4, 1, 2};
    float minX = 100, maxX = -100;
    for (int i = 0; i < 200; ++i) {
        engine::Vector3 p = Util::GetRandomPos(*box);
        EXPECT_TRUE(p.x >= 8 && p.x <= 12 && p.z >= -5 && p.z <= -3) << p.x << "," << p.z;
        // The height is that of the object's position, not of the box's top face at 2.5.
        EXPECT_FLOAT_EQ(p.y, 2);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // A result stuck at the centre would pass the range checks above, so the draws must also reach
    // the outer quarters of the 4-unit width. With 200 even draws, missing one is practically
    // impossible.
    EXPECT_LT(minX, 9) << "spread over the area";
    EXPECT_GT(maxX, 11);
}

}  // namespace
