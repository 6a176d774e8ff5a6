// The effect player: placement, life on game time, hand-back, missing resources.
#include "world/presentation/effect_help.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "foundation/utility/resources_builder.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using game::EffectHelp;

constexpr const char* kSpark = "Effect/TestSpark";
// Exact in binary: 640 steps reach 10.0 without rounding, which the exact time comparisons below
// depend on.
constexpr double kStep = 1.0 / 64.0;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The same turn, whichever sign the quaternion carries.
void ExpectSameTurn(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is the cosine of half the angle between the two turns,
    // and q and -q are the same turn, so both 1 and -1 count as equal. The tolerance of 1e-4 lets
    // through a difference of about 1.6 degrees.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
}

class EffectHelpTest : public testing_support::GameTest {
protected:
    EffectHelpTest() {
        auto* go = GameObject::Create("EffectHelp");
        help = go->AddComponent<EffectHelp>();
    }
    // Whether the effect is out and on its record.
    bool Live(Transform* node) const {
        // The records decide first: a node without one counts as not live even when its object is
        // active. The node is only compared until a record matches, and asked for its object after
        // that.
        for (const auto& info : help->effects) {
            if (info.effect.get() == node) return node->gameObject()->activeSelf();
        }
        return false;
    }
    EffectHelp* help = nullptr;
};

TEST_F(EffectHelpTest, ALifeOfThreeAtTenIsHandedBackAtTheFirstEndOfFrameAtThirteenOrLater) {
    // The effect is started at a time other than zero, so that its recorded end has to be start
    // plus life, 10 + 3, and not the life alone.
    while (runtime().time() < 10)
        Step(1, kStep);
    ASSERT_DOUBLE_EQ(runtime().time(), 10.0);
    Transform* fx = help->PlayEffect(kSpark, Vector3{1, 2, 0}, 3.0f);
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(help->effects.back().recycleTime, 13.0f);
    double handedBackAt = -1;
    // The life of 3 s takes 192 frames. The limit of 400 only keeps the loop from running for ever
    // if the effect is never handed back, in which case the time stays -1 and the check fails.
    for (int i = 0; i < 400 && handedBackAt < 0; ++i) {
        Step(1, kStep);
        if (!Live(fx)) handedBackAt = runtime().time();
    }
    // A frame ends at exactly 13.0, and reaching the recorded time is enough; a strict comparison
    // would hand the effect back one frame later.
    EXPECT_DOUBLE_EQ(handedBackAt, 13.0);
    EXPECT_TRUE(help->effects.empty());
    EXPECT_FALSE(fx->gameObject()->activeSelf());  // parked in its pool
}

TEST_F(EffectHelpTest, APausedGameKeepsItsEffects) {
    Transform* fx = help->PlayEffect(kSpark, Vector3::zero(), 0.5f);
    // Ten times the effect's life passes in frames, but no game time does, so nothing may be
    // handed back.
    runtime().SetTimeScale(0);
    StepSeconds(5, kStep);
    EXPECT_TRUE(Live(fx));
    runtime().SetTimeScale(1);
    // Game time runs again and goes past the 0.5 s of life, which was still whole after the pause.
    StepSeconds(0.6, kStep);
    EXPECT_FALSE(Live(fx));
}

TEST_F(EffectHelpTest, RecycleHandsBackAtOnceAndLeavesANodeWithoutARecordAlone) {
    Transform* fx = help->PlayEffect(kSpark, Vector3::zero(), 10.0f);
    // A second effect from the same path, so that recycling has to find its record by the node and
    // not by the resource.
    Transform* other = help->PlayEffect(kSpark, Vector3::zero(), 10.0f);
    help->Recycle(fx);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    ASSERT_EQ(help->effects.size(), 1u);
    EXPECT_EQ(help->effects.front().effect.get(), other);

    auto* stranger = GameObject::Create("stranger");
    stranger->transform()->SetPosition({4, 5, 6});
    // The player has no record of this node, so it must neither switch it off nor move it.
    help->Recycle(stranger->transform());
    help->Recycle(fx);  // already back: nothing more
    Step(1, kStep);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->position(), (Vector3{4, 5, 6}));
    EXPECT_EQ(help->effects.size(), 1u);
}

TEST_F(EffectHelpTest, TheFiveOverloadsPlaceAndNeverApplyTheParent) {
    auto* parentObj = GameObject::Create("parent");
    Transform* parent = parentObj->transform();
    // The parent is moved and turned away from the origin, so an effect placed in the parent's
    // space by mistake would end up visibly elsewhere.
    parent->SetPosition({1, 2, 3});
    parent->SetEulerAngles({0, 0, 30});
    const Vector3 at{-2, 4, 0.5f};
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda converts to only if it captures nothing. The
        // player, the parent and the position are therefore handed in as arguments.
        Transform* (*play)(EffectHelp*, Transform*, Vector3);
        Vector3 position;
        Quaternion rotation;
    };
    const Case cases[] = {
        {"position", [](EffectHelp* h, Transform*, Vector3 p) { return h->PlayEffect(kSpark, p, 1.0f); }, at,
         Quaternion::identity()},
        {"position and rotation",
         [](EffectHelp* h, Transform* par, Vector3 p) {
             // The parent goes along for the record only: the result is the given rotation as it
             // stands, without the parent's 30 degrees added.
             return h->PlayEffect(kSpark, p, Quaternion::Euler(10, 20, 30), 1.0f, par);
         },
         at, Quaternion::Euler(10, 20, 30)},
        {"parent node",
         [](EffectHelp* h, Transform* par, Vector3) { return h->PlayEffect(kSpark, par, 1.0f); },
         Vector3{1, 2, 3}, Quaternion::Euler(0, 0, 30)},
        {"position with the node's rotation",
         [](EffectHelp* h, Transform* par, Vector3 p) { return h->PlayEffect(kSpark, p, par, 1.0f); }, at,
         Quaternion::Euler(0, 0, 30)},
        {"direction up: 90 about z",
         [](EffectHelp* h, Transform* par, Vector3 p) {
             // The turn about z brings the x axis onto the direction: for (0, 1) the angle is 90
             // degrees.
             return h->PlayEffect(kSpark, p, Vector3{0, 1, 0}, 1.0f, par);
         },
         at, Quaternion::AngleAxis(90, Vector3::forward())},
        {"direction left: 180 about z",
         [](EffectHelp* h, Transform* par, Vector3 p) {
             // Directly opposite to the x axis, where a shortest turn has no single axis.
             // Expecting z keeps the effect's forward on +z instead of flipping it over.
             return h->PlayEffect(kSpark, p, Vector3{-1, 0, 0}, 1.0f, par);
         },
         at, Quaternion::AngleAxis(180, Vector3::forward())},
        {"direction with depth: its x-y part",
         [](EffectHelp* h, Transform* par, Vector3 p) {
             // The depth of 5 is dropped before the angle is taken, and (1, 1) gives 45 degrees.
             // The effect stays flat in the x-y plane.
             return h->PlayEffect(kSpark, p, Vector3{1, 1, 5}, 1.0f, par);
         },
         at, Quaternion::AngleAxis(45, Vector3::forward())},
        {"zero direction: no turn",
         [](EffectHelp* h, Transform* par, Vector3 p) {
             // A zero vector has no angle, so this input has to end in the identity rotation and
             // not in an invalid one.
             return h->PlayEffect(kSpark, p, Vector3::zero(), 1.0f, par);
         },
         at, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* fx = c.play(help, parent, at);
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->gameObject()->activeInHierarchy());
        ExpectNear(fx->position(), c.position);
        ExpectSameTurn(fx->rotation(), c.rotation);
        ExpectNear(fx->forward(), c.rotation * Vector3::forward());
        // The parent serves as a source of position and rotation or as a note on the record, but
        // the effect is not attached below it.
        EXPECT_FALSE(fx->IsChildOf(parent));
    }
    // Every record keeps the parent it was given (the first played without one).
    EXPECT_FALSE(help->effects.front().parent);
    EXPECT_EQ(help->effects.back().parent.get(), parent);
    // Moving the parent leaves the effects where they were placed.
    Vector3 before = help->effects.back().effect->position();
    parent->SetPosition({50, 50, 50});
    // Compared exactly, because nothing may have written to the position since it was read.
    EXPECT_EQ(help->effects.back().effect->position(), before);
}

TEST_F(EffectHelpTest, AMissingPathAnswersNoneAndRecordsNothing) {
    EXPECT_EQ(help->PlayEffect("Effect/NoSuchEffect", Vector3::zero(), 1.0f), nullptr);
    // The direction overload builds a rotation on the way and has to pass the missing resource on
    // as null, just like the plain one.
    EXPECT_EQ(help->PlayEffect("Effect/NoSuchEffect", Vector3::zero(), Vector3{0, 1, 0}, 1.0f), nullptr);
    EXPECT_TRUE(help->effects.empty());
    // The builder's line is the report, one a call.
    EXPECT_EQ(log().Count(engine::LogType::Error, "Effect/NoSuchEffect 资源不存在!"), 2);
    // A frame with no records, to show that the missing effect left nothing behind for the
    // end-of-frame pass to trip over.
    Step(1, kStep);
}

TEST_F(EffectHelpTest, EveryFixedEffectPathPlaysOnItsLayer) {
    struct Case {
        const char* path;
        int layer;
        // True when the effect carries a Text on itself or on a child; without one it has to have
        // a SpriteRenderer on its root.
        bool text;
    };
    const Case cases[] = {
        {"Effect/UiEffect/P_Effect_UnlockLine_01", 8, false},
        {"Effect/UiEffect/P_Effect_kuangdaoBlast", 8, false},
        {"Effect/UiEffect/P_UiEffect_LineLeveUp_01", 8, false},
        {"Effect/SkillsEffect/P_Effect_JiaSu_02", 8, false},
        {"Prefabs/machine/P_Effect_LineGlod_01", 8, true},
        {"Prefabs/UiPanel/BubblePanel", 8, true},
        {"Effect/UiEffect/P_FlyWord_01", 0, true},
        {"Effect/SkillsEffect/P_Effect_BigBigBlast_01", 0, false},
        {"Effect/UiEffect/P_Effect_GoldBlast_03", 5, false},
        {"Effect/UiEffect/P_Effect_GoldBlast_05", 5, false},
        {"Effect/UiEffect/P_Effect_UiLeveUp_02", 5, false},
        {"Effect/UiEffect/P_UiEffect_TimeTunnel_01", 5, false},
        {"Effect/UiEffect/P_UiEffect_CushOut_01", 5, false},
        {"Effect/UiEffect/P_Effect_ZuanShiBlast_01", 5, false},
        {"Effect/UiEffect/P_Effect_ExpBall_01", 5, false},
        {"Effect/UiEffect/P_Effect_ExpBall_Blast", 5, false},
        {"Effect/UiEffect/P_Effect_ExpBall_Blast02", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // No frame is stepped inside the loop, so none of the effects is handed back and all paths
        // are out at the same time.
        Transform* fx = help->PlayEffect(c.path, Vector3::zero(), 1.0f);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->gameObject()->layer(), c.layer);
        auto* text = fx->gameObject()->GetComponentInChildren<engine::Text>();
        EXPECT_EQ(text != nullptr, c.text);
        if (text) {
            // A layer belongs to each object and is not inherited, so the text's own object is
            // checked besides the root.
            EXPECT_EQ(text->gameObject()->layer(), c.layer);
        } else {
            EXPECT_NE(fx->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);
        }
    }
    // Checked once after the loop, so it covers the loading of every path in the table.
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
    EXPECT_EQ(log().Count(engine::LogType::Warning), 0);
}

TEST_F(EffectHelpTest, AnEffectDestroyedFromOutsideDropsOut) {
    Transform* fx = help->PlayEffect(kSpark, Vector3::zero(), 10.0f);
    // The effect has 10 s to live and only two frames follow, so its record can go only because
    // the node behind it is gone.
    engine::Object::Destroy(fx->gameObject());
    Step(2, kStep);
    EXPECT_TRUE(help->effects.empty());
}

}  // namespace
