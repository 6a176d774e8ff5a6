// Kept world values under box queries: whatever changes between two queries, the second answers exactly as
// a computation from the local values does.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Bounds;
using engine::BoxCollider;
using engine::GameObject;
using engine::Quaternion;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// The world values from the local ones, walking the parent chain as if nothing were kept.
Quaternion FreshRotation(const Transform* t) {
    // The parent's rotation stands on the left, so the local turn applies first. Results are
    // compared to the bit and float products depend on grouping, so the order of multiplication
    // must stay as it is.
    return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation();
}
// Scales multiply axis by axis and ignore the rotations between levels.
Vector3 FreshScale(const Transform* t) {
    return t->parent() ? Vector3::Scale(FreshScale(t->parent()), t->localScale()) : t->localScale();
}
// The point is scaled, turned and moved into the parent's space, then handed up until a transform
// without a parent returns it as a world point.
Vector3 FreshPoint(const Transform* t, Vector3 local) {
    Vector3 p = t->localRotation() * Vector3::Scale(t->localScale(), local) + t->localPosition();
    return t->parent() ? FreshPoint(t->parent(), p) : p;
}
// A local position is already given in the parent's space, so it passes through the parent's chain
// only; sending it through t as well would apply t's own values twice.
Vector3 FreshPosition(const Transform* t) {
    return t->parent() ? FreshPoint(t->parent(), t->localPosition()) : t->localPosition();
}
Bounds FreshBounds(const BoxCollider* c) {
    const Transform* t = c->transform();
    const Quaternion r = FreshRotation(t);
    const Vector3 s = FreshScale(t);
    // The absolute value keeps half sizes from going negative under a mirrored scale.
    const Vector3 h{std::fabs(c->size.x * s.x) / 2, std::fabs(c->size.y * s.y) / 2,
                    std::fabs(c->size.z * s.z) / 2};
    // The box around a turned box adds up how far each turned half axis reaches along a world
    // axis. For half sizes 0.5, 0.5, 1.5 turned 90 degrees about y, the z axis lies along x, so
    // the extents become 1.5 on x and 0.5 on z.
    const Vector3 ax = r * Vector3::right(), ay = r * Vector3::up(), az = r * Vector3::forward();
    return {FreshPoint(t, c->center),
            {std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
             std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
             std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z}};
}

bool SameBounds(const Bounds& a, const Bounds& b) {
    return engine::detail::SameBits(a.center, b.center) && engine::detail::SameBits(a.extents, b.extents);
}

class KeptBoundsTest : public testing_support::EngineTest {
protected:
    // Army (at x 10) > Squad > four soldiers one apart on layer 9; a scout on layer 9 at the root, enabled
    // after them; a frame
    // of rect transforms holding a badge collider at its top-right corner; an empty camp far away.
    void Build() {
        army = GameObject::Create("Army");
        army->transform()->SetLocalPosition({10, 0, 0});
        squad = GameObject::Create("Squad", army->transform());
        for (int i = 0; i < 4; ++i) {
            // Under the army at x 10 the soldiers stand at world x 10, 11, 12 and 13.
            soldiers.push_back(Collider(std::string("soldier") + std::to_string(i), squad->transform(),
                                        {static_cast<float>(i), 0, 0}));
        }
        soldiers[0]->size = {1, 1, 3};  // long along z: turning shows in the bounds
        scout = Collider("scout", nullptr, {12, 0, 2.5f});
        frame = engine::CreateUIObject("Frame");
        auto* rt = static_cast<RectTransform*>(frame->transform());
        rt->SetSizeDelta({4, 4});
        rt->SetLocalPosition({-20, 0, 0});
        GameObject* slot = engine::CreateUIObject("Slot", frame->transform());
        auto* srt = static_cast<RectTransform*>(slot->transform());
        // Both anchors sit on the frame's top-right corner, so a new frame size moves the slot,
        // and the badge below it, without a call on either.
        srt->SetAnchors({1, 1}, {1, 1});
        srt->SetSizeDelta({1, 1});
        badge = Collider("badge", slot->transform(), {0, 0, 0});
        // The camp lies outside both query boxes, so a soldier moved under it drops out of the
        // answers.
        camp = GameObject::Create("Camp");
        camp->transform()->SetLocalPosition({-40, 0, 0});
    }

    // The collider joins the world when it is added, so the order of these calls is the order in
    // which queries list the colliders.
    BoxCollider* Collider(const std::string& name, Transform* parent, Vector3 local) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(9);
        go->transform()->SetLocalPosition(local);
        return go->AddComponent<BoxCollider>();
    }

    // The query as the engine answers it, with a buffer of `room`.
    static std::vector<std::string> Query(Vector3 center, Vector3 half, size_t room) {
        std::vector<engine::Collider*> buffer(room);
        // Only the first n entries are filled; the rest of the buffer stays null and must not be
        // read.
        int n = engine::Physics::OverlapBoxNonAlloc(center, half, buffer, 1 << 9);
        std::vector<std::string> names;
        names.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            names.push_back(buffer[static_cast<size_t>(i)]->gameObject()->name());
        return names;
    }

    // The same query from fresh bounds, in enable order, cut at `room`.
    static std::vector<std::string> FreshQuery(Vector3 center, Vector3 half, size_t room) {
        const Bounds box{center, half};
        std::vector<std::string> names;
        // The list and its order come from the engine, and only the bounds and the layer test are
        // done afresh. This checks kept bounds, not whether the right colliders are listed.
        for (const auto& e : engine::PhysicsWorld::Get().colliders()) {
            // Stopping at a full buffer, before the next test, yields the same leading part of the
            // list that a small engine buffer should hold.
            if (names.size() == room) break;
            if (e.owner->layer() != 9) continue;
            if (FreshBounds(e.box).Intersects(box)) names.push_back(e.owner->name());
        }
        return names;
    }

public:  // the table's changes reach them
    GameObject* army = nullptr;
    GameObject* squad = nullptr;
    GameObject* frame = nullptr;
    GameObject* camp = nullptr;
    std::vector<BoxCollider*> soldiers;
    BoxCollider* scout = nullptr;
    BoxCollider* badge = nullptr;
};

TEST_F(KeptBoundsTest, EachChangeBetweenTwoQueriesIsAnsweredAsAfresh) {
    struct Case {
        const char* what;
        std::function<void(KeptBoundsTest&)> change;
    };
    const std::vector<Case> cases = {
        {"move an ancestor",
         [](KeptBoundsTest& t) {
             // The soldiers move to x 11.5, 12.5, 13.5 and 14.5, so the last two leave the first
             // box, which ends at 12.9.
             t.army->transform()->SetLocalPosition({11.5f, 0, 0});
         }},
        {"turn an ancestor",
         [](KeptBoundsTest& t) { t.squad->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"scale an ancestor",
         [](KeptBoundsTest& t) {
             t.army->transform()->SetLocalScale({2, 1, 2});
         }},
        {"re-parent",
         [](KeptBoundsTest& t) { t.soldiers[2]->transform()->SetParent(t.camp->transform(), false); }},
        {"an ancestor off and on",
         [](KeptBoundsTest& t) {
             // Switching off and on enables the soldiers anew, behind the scout. The same
             // colliders are found, but in another order, and that is what has to show.
             t.squad->SetActive(false);
             t.squad->SetActive(true);
         }},
        {"the layer", [](KeptBoundsTest& t) { t.soldiers[1]->gameObject()->SetLayer(10); }},
        {"the center",
         [](KeptBoundsTest& t) {
             // The center is assigned straight into the collider and no transform changes, so kept
             // bounds must also be checked against the collider's own values.
             t.soldiers[3]->center = {0, 0, 6};
         }},
        {"the size",
         [](KeptBoundsTest& t) {
             // The last soldier shrinks from 12.5..13.5 to 12.95..13.05 on x and so slips just
             // past the box's edge at 12.9.
             t.soldiers[3]->size = {0.1f, 1, 1};
         }},
        {"a rect-transform ancestor",
         [](KeptBoundsTest& t) {
             // The badge is carried along by its anchored slot out of the second box, which spans
             // x -19 to -1.
             static_cast<RectTransform*>(t.frame->transform())->SetSizeDelta({40, 4});
         }},
    };
    // A box over the squad and the scout, another over the frame's right side; a small buffer cuts.
    const Vector3 centers[] = {{11.5f, 0, 1.5f}, {-10, 0, 0}};
    // The first box spans x 10.1 to 12.9 and z -0.1 to 3.1, so as built it meets the four soldiers
    // and then the scout. With room for two, only soldier0 and soldier1 are returned.
    const Vector3 halves[] = {{1.4f, 1, 1.6f}, {9, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // Build() appends, so without this soldiers[0] to soldiers[3] would still be those of the
        // case before.
        soldiers.clear();
        Build();
        Step();
        // These queries do more than record answers: they make the engine work out the bounds
        // before the change, so that stale ones could show up afterwards.
        std::vector<std::vector<std::string>> before;
        for (int q = 0; q < 2; ++q) {
            for (size_t room : {size_t{2}, size_t{16}})
                before.push_back(Query(centers[q], halves[q], room));
        }
        c.change(*this);
        std::vector<std::vector<std::string>> after;
        for (int q = 0; q < 2; ++q) {
            for (size_t room : {size_t{2}, size_t{16}}) {
                after.push_back(Query(centers[q], halves[q], room));
                EXPECT_EQ(after.back(), FreshQuery(centers[q], halves[q], room))
                    << "box " << q << " room " << room;
            }
        }
        // Guards the table itself: a change that altered no answer would pass the comparison above
        // without testing anything.
        EXPECT_NE(after, before) << "the change should show in the answers";
        // The boxes can miss a collider or hide a small error, so the bounds of each listed
        // collider are compared directly too.
        for (const auto& e : engine::PhysicsWorld::Get().colliders())
            EXPECT_TRUE(SameBounds(e.box->bounds(), FreshBounds(e.box))) << e.owner->name();
    }
}

TEST_F(KeptBoundsTest, KeptWorldValuesFollowEveryKindOfChangeToTheLastBit) {
    Build();
    Transform* leaf = soldiers[1]->transform();
    // The lambda holds leaf by reference and so follows it when it is pointed at another transform
    // below. Its reads also leave fresh values behind for the next change to make stale.
    auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(engine::detail::SameBits(leaf->position(), FreshPosition(leaf)));
        EXPECT_TRUE(engine::detail::SameBits(leaf->rotation(), FreshRotation(leaf)));
        EXPECT_TRUE(engine::detail::SameBits(leaf->lossyScale(), FreshScale(leaf)));
    };
    expectFresh("as built");
    army->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));
    expectFresh("a turned root");
    squad->transform()->SetLocalScale({0.5f, 3, 1.25f});
    expectFresh("a scaled parent");
    // The stamp serves as a sign of change: it must stay equal after a set to the same value and
    // differ after the re-parenting, even though that aims to keep the world values.
    uint64_t stamp = leaf->worldStamp();
    leaf->SetLocalPosition(leaf->localPosition());
    EXPECT_EQ(leaf->worldStamp(), stamp) << "setting the same value keeps what was kept";
    squad->transform()->SetParent(camp->transform(), true);
    expectFresh("a re-parented parent, world values kept");
    EXPECT_NE(leaf->worldStamp(), stamp);
    GameObject* go = leaf->gameObject();
    go->ReplaceTransform<RectTransform>();
    // The old transform has been replaced, so the pointer must be fetched again before it is used.
    leaf = go->transform();
    expectFresh("a replaced transform");
    // The squad now hangs under the camp, so the army's move must not reach the leaf while the
    // camp's must.
    army->transform()->SetPosition({1, 2, 3});
    camp->transform()->SetPosition({-1, -2, -3});
    expectFresh("a moved grandparent");
}

}  // namespace
