// Points through the parent chain: each level turns, scales and moves in that order, and levels that only
// move take a shorter road that must give the same bits as the full arithmetic (signed zeros, infinities
// and not-a-numbers included), whatever changed above: parents moved, turned or scaled, re-parenting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class TransformPointTest : public testing_support::EngineTest {
public:
    // The full arithmetic of one level at a time, with no shortcut.
    static Vector3 Up(const Transform* t, Vector3 p) {
        for (; t; t = t->parent())
            p = t->localRotation() * Vector3::Scale(t->localScale(), p) + t->localPosition();
        return p;
    }
    static Vector3 Down(const Transform* t, Vector3 p) {
        std::vector<const Transform*> chain;
        for (; t; t = t->parent())
            chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Transform* level = *it;
            Vector3 v = level->localRotation().Inverse() * (p - level->localPosition());
            const Vector3 s = level->localScale();
            auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            p = {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
        }
        return p;
    }
    static bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    static bool BothNaNWhereEitherIs(Vector3 a, Vector3 b) {
        const float as[] = {a.x, a.y, a.z}, bs[] = {b.x, b.y, b.z};
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(as[i]) != std::isnan(bs[i])) return false;
            if (!std::isnan(as[i]) && std::memcmp(&as[i], &bs[i], sizeof(float)) != 0) return false;
        }
        return true;
    }

    // A world root / a shaft / a row / a point / a figure: translations only, as our scenes build them.
    void Build() {
        root = GameObject::Create("root")->transform();
        shaft = GameObject::Create("shaft", root)->transform();
        row = GameObject::Create("row", shaft)->transform();
        point = GameObject::Create("point", row)->transform();
        figure = GameObject::Create("figure", point)->transform();
        shaft->SetLocalPosition({0.72f, 2.6f, 0});
        row->SetLocalPosition({0, -0.0f, 0});
        point->SetLocalPosition({-1.6f, -0.52f, -0.02f});
        figure->SetLocalPosition({0.3f, 0, 0.02f});
    }
    // Every point of `points` up and down from every level agrees with the full arithmetic to the bit.
    void ExpectSameEverywhere(const char* when) {
        for (const Transform* t : {root, shaft, row, point, figure}) {
            for (Vector3 p : points) {
                EXPECT_TRUE(SameBits(t->TransformPoint(p), Up(t, p))) << when << ": up from " << t->name();
                EXPECT_TRUE(SameBits(t->InverseTransformPoint(p), Down(t, p)))
                    << when << ": down to " << t->name();
            }
        }
        // The kept world values follow the same road.
        for (const Transform* t : {shaft, row, point, figure})
            EXPECT_TRUE(SameBits(t->position(), Up(t->parent(), t->localPosition())))
                << when << ": " << t->name();
    }

    Transform *root = nullptr, *shaft = nullptr, *row = nullptr, *point = nullptr, *figure = nullptr;
    std::vector<Vector3> points = {{0, 0, 0},           {-0.0f, -0.0f, -0.0f},
                                   {1.25f, -3.5f, 0},   {0.02f, 0.52f, -0.0f},
                                   {1e-30f, -1e30f, 7}, {-0.72f, -2.6f, 0}};
};

TEST_F(TransformPointTest, OnlyMovingLevelsGiveTheBitsOfTheFullArithmetic) {
    Build();
    ExpectSameEverywhere("built");

    root->SetLocalPosition({-0.0f, 3, -10});
    ExpectSameEverywhere("root moved");

    // A turned level in the middle (a mirrored figure) and a scaled one (a canvas).
    row->SetRight({-1, 0, 0});
    ExpectSameEverywhere("row turned");
    shaft->SetLocalScale({0.01f, 0.01f, 0.01f});
    ExpectSameEverywhere("shaft scaled");
    shaft->SetLocalScale({0, 1, 1});
    ExpectSameEverywhere("shaft flattened");
    shaft->SetLocalScale({1, 1, 1});
    row->SetLocalRotation(Quaternion::identity());
    ExpectSameEverywhere("back to moves only");

    // A zero axis with negative zeros is no turn either.
    point->SetLocalRotation({-0.0f, 0, -0.0f, 1});
    ExpectSameEverywhere("signed zero axis");

    // Re-parenting keeping the world position, and without.
    figure->SetParent(shaft, true);
    ExpectSameEverywhere("figure under the shaft");
    figure->SetParent(point, false);
    ExpectSameEverywhere("figure back under its point");
}

TEST_F(TransformPointTest, InfinitiesAndNotANumbersTakeTheFullArithmetic) {
    Build();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vector3 p : {Vector3{inf, 1, 0}, Vector3{0, -inf, 2}, Vector3{nan, 0, 0}, Vector3{1, 2, nan}}) {
        EXPECT_TRUE(BothNaNWhereEitherIs(figure->TransformPoint(p), Up(figure, p)));
        EXPECT_TRUE(BothNaNWhereEitherIs(figure->InverseTransformPoint(p), Down(figure, p)));
    }
    // A turn with a zero axis spreads an infinity into every axis: the shortcut must not hide it.
    EXPECT_TRUE(std::isnan(figure->TransformPoint({inf, 1, 0}).y));
}

TEST_F(TransformPointTest, AChainDeeperThanAnyWeBuildStillComposesInOrder) {
    Transform* t = GameObject::Create("level0")->transform();
    t->SetLocalPosition({0.1f, 0, 0});
    for (int i = 1; i < 40; ++i) {
        t = GameObject::Create("level", t)->transform();
        t->SetLocalPosition({0.1f * static_cast<float>(i), -0.0f, 0.01f});
        if (i % 7 == 0) t->SetLocalScale({2, 0.5f, 1});
        if (i % 11 == 0) t->SetLocalEulerAngles({0, 0, 30});
    }
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1.5f, -2, 0.25f}}) {
        EXPECT_TRUE(SameBits(t->TransformPoint(p), Up(t, p)));
        EXPECT_TRUE(SameBits(t->InverseTransformPoint(p), Down(t, p)));
    }
}

}  // namespace
