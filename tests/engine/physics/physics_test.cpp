/*
 * Places colliders in a scene and checks what overlap queries, rays, polygon tests and trigger
 * contacts report about them. Expected results are worked out from positions and sizes, and their
 * order counts as well: box overlaps come in enable order, ray hits from near to far. Queries
 * answer at once, while trigger contacts are found only when a frame is stepped, so those tests
 * move a body, step, and then read what the listeners recorded. Shapes that merely touch count as
 * overlapping throughout.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::BoxCollider;
using engine::BoxCollider2D;
using engine::Collider;
using engine::Collider2D;
using engine::GameObject;
using engine::Physics;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Vector2;
using engine::Vector3;

class PhysicsTest : public testing_support::EngineTest {
protected:
    // The returned collider is already enabled, so the order of calls to this helper is the order
    // the overlap tests expect.
    BoxCollider* Box(const std::string& name, Vector3 at, int layer, Vector3 size = {1, 1, 1}) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs)
            out.push_back(c->gameObject()->name());
        return out;
    }
};

TEST_F(PhysicsTest, BoxOverlapFiltersByLayerMaskInEnableOrder) {
    Box("castle", {0, 0, 0}, 9, {2, 2, 2});
    Box("hero", {3, 0, 0}, 10);
    Box("monster", {5, 0, 0}, 11);
    Box("far monster", {50, 0, 0}, 11);
    Box("monster behind", {4, 0, 3}, 11);
    struct Case {
        const char* what;
        Vector3 center, half;
        int mask;
        std::vector<std::string> expected;
    };
    // A mask has one bit for each layer: -1 takes them all and 1 takes layer 0 alone. The first
    // box spans x -2 to 6 and z -0.5 to 0.5, which leaves out the monster behind, whose near face
    // is at z 2.5. The box at 6.01 begins at 5.51, just beyond the monster's face at 5.5.
    const std::vector<Case> cases = {
        {"everything near", {2, 0, 0}, {4, 10, 0.5f}, -1, {"castle", "hero", "monster"}},
        {"monsters only", {2, 0, 0}, {4, 10, 0.5f}, 1 << 11, {"monster"}},
        {"heroes and castle", {2, 0, 0}, {4, 10, 0.5f}, (1 << 9) | (1 << 10), {"castle", "hero"}},
        {"deep box reaches behind", {4, 0, 0}, {1, 10, 5}, 1 << 11, {"monster", "monster behind"}},
        // The monster spans 4.5..5.5 on x and -0.5..0.5 on y and z: boxes that only touch one of its faces.
        {"touching its right face", {6, 0, 0}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"touching its left face", {4, 0, 0}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"touching its top face", {5, 1, 0}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"touching its bottom face", {5, -1, 0}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"touching its back face", {5, 0, 1}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"touching its front face", {5, 0, -1}, {0.5f, 0.5f, 0.5f}, 1 << 11, {"monster"}},
        {"just apart", {6.01f, 0, 0}, {0.5f, 0.5f, 0.5f}, 1 << 11, {}},
        {"nothing on layer 0", {2, 0, 0}, {100, 100, 100}, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(Physics::OverlapBox(c.center, c.half, c.mask)), c.expected) << c.what;
}

TEST_F(PhysicsTest, ResultBufferIsCappedAndOffCollidersAreLeftOut) {
    // The 25 boxes stand at x 0 to 2.4, well inside the query, so only the buffer's 20 places
    // limit the count. The first ones enabled are kept, which puts m19 last.
    for (int i = 0; i < 25; ++i)
        Box("m" + std::to_string(i), {static_cast<float>(i) * 0.1f, 0, 0}, 11);
    Collider* results[20] = {};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {10, 10, 10}, results, 1 << 11), 20);
    EXPECT_EQ(results[19]->gameObject()->name(), "m19");

    // One collider is switched off itself and the other through its object; both must stay out of
    // the answer, and the second returns once its object is active again.
    auto* off = Box("off", {0, 0, 0}, 11);
    off->SetEnabled(false);
    auto* hidden = Box("hidden", {0, 0, 0}, 11);
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {10, 10, 10}, 1 << 11).size(), 25u);
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {10, 10, 10}, 1 << 11).size(), 26u);
}

TEST_F(PhysicsTest, BoundsFollowTheTransform) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* go = GameObject::Create("child", parent->transform());
    go->transform()->SetLocalPosition({1, 0, 0});
    go->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* c = go->AddComponent<BoxCollider>();
    c->size = {4, 1, 1};
    c->center = {0, 1, 0};
    // The child sits at x 10 + 2 * 1 = 12, and its center offset of 1 doubles to y 2. The half
    // sizes are 4, 1 and 1 after scaling, and the quarter turn about y swaps those of x and z.
    engine::Bounds b = c->bounds();
    EXPECT_NEAR(b.center.x, 12, 1e-4);
    EXPECT_NEAR(b.center.y, 2, 1e-4);
    EXPECT_NEAR(b.extents.x, 1, 1e-4) << "turned a quarter: the long side lies along z";
    EXPECT_NEAR(b.extents.z, 4, 1e-4);
}

TEST_F(PhysicsTest, RaysHitTheNearestBoxOnTheirLayers) {
    Box("wall", {0, 0, 10}, 3, {4, 4, 1});
    Box("near", {0, 0, 5}, 4, {1, 1, 1});
    Box("around the origin", {0, 0, 0}, 3, {1, 1, 1});
    engine::RaycastHit hit;
    // Without a distance or a mask, the ray can reach boxes on both layers. The near box spans z
    // 4.5 to 5.5, hence a distance of 4.5 and a normal facing back along the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "near") << "a box around the origin is not hit";
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    // The mask leaves out the near box but not the one around the origin, which shares layer 3
    // with the wall and is skipped because the ray starts inside it. The wall's front face is at
    // 10 - 0.5 = 9.5, so the limit of 9 further down falls short.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100, 1 << 3));
    EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
    EXPECT_FLOAT_EQ(hit.point.z, 9.5f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 9, 1 << 3)) << "beyond the distance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit, 100, 1 << 4));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction";

    // Starting at z -5 the ray is outside the box around the origin, which now counts as a hit.
    // The boxes were created in the opposite order, so the result shows sorting by distance.
    engine::RaycastHit hits[4];
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, -5}, {0, 0, 1}, hits), 3);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "around the origin");
    EXPECT_EQ(hits[2].collider->gameObject()->name(), "wall");
}

// The geometry functions work on plain lists of points, so this test needs no engine fixture.
TEST(PolygonGeometry, PointsAndOverlapsOfConcaveShapes) {
    // An L: the notch at the top right is outside.
    const std::vector<Vector2> ell = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    struct PointCase {
        Vector2 p;
        bool inside;
    };
    // The point (3, 3) lies within the shape's outer rectangle but in the notch, so a test of
    // bounds alone would get it wrong. The point (4, 1) lies on the right edge, and the edge
    // counts as inside.
    for (const auto& c : std::vector<PointCase>{{{1, 1}, true},
                                                {{3, 1}, true},
                                                {{1, 3}, true},
                                                {{3, 3}, false},
                                                {{5, 1}, false},
                                                {{4, 1}, true}}) {
        EXPECT_EQ(engine::geometry::PointInPolygon(c.p, ell), c.inside) << c.p.x << "," << c.p.y;
    }
    auto square = [](float x, float y, float s) {
        return std::vector<Vector2>{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    };
    struct OverlapCase {
        const char* what;
        std::vector<Vector2> other;
        bool overlap;
    };
    // The square in the notch lies within the outer rectangle without touching the shape. For the
    // squares wholly inside and wholly around, no edges cross, so a test for crossing edges alone
    // would miss them.
    const std::vector<OverlapCase> cases = {
        {"apart", square(10, 10, 1), false},
        {"in the notch", square(2.5f, 2.5f, 1), false},
        {"crossing an edge", square(3.5f, 1, 1), true},
        {"wholly inside", square(0.5f, 0.5f, 0.5f), true},
        {"wholly around", square(-1, -1, 10), true},
        {"touching an edge", square(4, 0, 1), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::geometry::PolygonsOverlap(ell, c.other), c.overlap) << c.what;
}

// Records its trigger contacts.
class Sensor : public engine::Component, public engine::TriggerListener2D {
public:
    std::vector<std::string> events;
    // The other side can be null, when the partner was destroyed during the contact, so its name
    // is read only after a check.
    void OnTriggerEnter2D(Collider2D* other) override {
        events.push_back("enter " + (other ? other->gameObject()->name() : std::string("null")));
    }
    void OnTriggerExit2D(Collider2D* other) override {
        events.push_back("exit " + (other ? other->gameObject()->name() : std::string("null")));
    }
};

class TriggerTest : public PhysicsTest {
protected:
    GameObject* Body2D(const std::string& name, Vector2 at, bool trigger) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider2D>()->isTrigger = trigger;
        return go;
    }
};

TEST_F(TriggerTest, ContactsEnterOnceAndExitWhenApartOrSwitchedOff) {
    GameObject* zone = Body2D("zone", {0, 0}, true);
    GameObject* ball = Body2D("ball", {5, 0}, false);
    auto* zs = zone->AddComponent<Sensor>();
    auto* bs = ball->AddComponent<Sensor>();
    using Events = std::vector<std::string>;

    Step();
    EXPECT_TRUE(zs->events.empty());
    // Three frames pass with the bodies overlapping, yet one enter is expected: a contact that
    // goes on is not reported again.
    ball->transform()->SetPosition({0.5f, 0});
    Step(3);
    EXPECT_EQ(zs->events, Events{"enter ball"});
    EXPECT_EQ(bs->events, Events{"enter zone"}) << "both sides hear of it";
    ball->transform()->SetPosition({5, 0});
    Step();
    EXPECT_EQ(zs->events, (Events{"enter ball", "exit ball"}));

    ball->transform()->SetPosition({0, 0});
    Step();
    // Only the collider is switched off and the ball does not move, so the exit comes from the
    // collider leaving the world and not from distance.
    ball->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Step();
    EXPECT_EQ(zs->events, (Events{"enter ball", "exit ball", "enter ball", "exit ball"}));

    // Two solid bodies make no trigger contact.
    GameObject* rock = Body2D("rock", {5, 0}, false);
    auto* rs = rock->AddComponent<Sensor>();
    ball->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Step();
    EXPECT_TRUE(rs->events.empty());

    // A destroyed partner ends the contact with a null other side.
    ball->transform()->SetPosition({0, 0});
    Step();
    // Drops the enter reported since the ball's collider was switched on again, so that only the
    // effect of the destruction remains.
    zs->events.clear();
    engine::Object::Destroy(ball);
    Step(2);
    EXPECT_EQ(zs->events, Events{"exit null"});
    EXPECT_EQ(engine::PhysicsWorld::Get().ContactCount(), 0u);
}

TEST_F(TriggerTest, PointQueriesFindPolygons) {
    auto* go = GameObject::Create("shape");
    go->transform()->SetPosition({10, 0});
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // The points are local to the object at x 10: the world point (11, 3) is (1, 3) in the shape's
    // upright arm, and (13, 3) is (3, 3) in the notch.
    poly->points = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    EXPECT_TRUE(poly->OverlapPoint({11, 3}));
    EXPECT_FALSE(poly->OverlapPoint({13, 3}));
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1}), poly);
    // The object keeps its default layer, so a mask with only bit 5 set does not find it.
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1}, 1 << 5), nullptr);
    engine::Rect r = poly->bounds();
    // The rectangle is a corner with a width and a height: the points span 0 to 4 on both axes,
    // moved by 10 on x.
    EXPECT_EQ(r, (engine::Rect{10, 0, 4, 4}));
}

}  // namespace
