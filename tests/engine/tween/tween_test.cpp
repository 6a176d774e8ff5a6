/*
 * Checks the tween system against hand-computed values: first the easing curves as plain
 * functions, then live tweens that move, scale or time things on an engine fixture. Tests create a
 * tween, advance frames with a chosen time step, and compare the transform, the callback counters
 * or the handle's active state. Results depend on the order of steps, because a tween reads its
 * start value in its first step after any delay, and callbacks run inside a step. A zero-length
 * step is therefore used to fix the start before larger jumps.
 */
#include "engine/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// One point on a curve: the eased value expected at progress t, where 0 is the start and 1 the
// end.
struct EaseSample {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, SampledAtFixedTimes) {
    const EaseSample samples[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutCirc, 0.4f, 0.8f},
        // Back overshoots: below 0 early on the way in, above 1 on the way out.
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
    };
    for (const auto& s : samples) {
        // The tolerance covers table entries that are rounded decimals, such as the sine and back
        // samples.
        EXPECT_NEAR(EaseValue(s.ease, s.t), s.expected, 1e-4f)
            << "ease " << static_cast<int>(s.ease) << " at " << s.t;
    }
}

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndClampsProgress) {
    // Walks the enum by number, so it relies on Unset being the first value, InOutBounce the last,
    // and no gaps between them. An ease added after InOutBounce would not be covered here.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-5f) << e;
        // Progress outside 0 to 1 must equal the end value exactly, not just nearly, since
        // clamping happens on the input.
        EXPECT_EQ(EaseValue(ease, -3), EaseValue(ease, 0)) << e;
        EXPECT_EQ(EaseValue(ease, 7), EaseValue(ease, 1)) << e;
    }
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // An unknown name is no error; it falls back to Unset, which the sample table shows acting as
    // OutQuad.
    EXPECT_EQ(EaseFromName("NoSuchEase"), Ease::Unset);
}

class TweenTest : public testing_support::EngineTest {
protected:
    GameObject* go = GameObject::Create("Mover");
    Transform* t = go->transform();
};

TEST_F(TweenTest, MoveFollowsTheEaseAtFixedTimes) {
    auto tw = tween::MoveX(t, 100, 1.0f).SetEase(Ease::Linear);
    Step(1, 0.25);  // the start value is taken in the first step
    EXPECT_FLOAT_EQ(t->position().x, 25);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(t->position().x, 50);
    Step(2, 0.25);
    EXPECT_FLOAT_EQ(t->position().x, 100);
    EXPECT_FALSE(tw.IsActive());

    t->SetPosition({0, 5, 0});
    tween::Move(t, {10, 5, 0}, 1.0f);  // the default ease is OutQuad
    // No time passes, but the start value 0 is captured, so the next step of 0.5 lands exactly at
    // half: 10 * 0.75 = 7.5.
    Step(1, 0);
    Step(1, 0.5);
    EXPECT_NEAR(t->position().x, 7.5f, 1e-4f);
    EXPECT_FLOAT_EQ(t->position().y, 5);
}

TEST_F(TweenTest, PerAxisMovesKeepTheOtherAxes) {
    t->SetPosition({1, 2, 3});
    tween::MoveY(t, 10, 0.5f);
    // Writes the same position while the Y tween is pending; x and z must survive because the
    // tween touches only its own axis.
    t->SetLocalPosition({1, 2, 3});
    StepSeconds(0.6);
    EXPECT_EQ(t->position(), (Vector3{1, 10, 3}));
    tween::LocalMoveZ(t, -4, 0.2f).SetEase(Ease::Linear);
    StepSeconds(0.3);
    EXPECT_EQ(t->localPosition(), (Vector3{1, 10, -4}));
}

TEST_F(TweenTest, CompletionFiresExactlyOnce) {
    int done = 0;
    auto tw = tween::Scale(t, 2.0f, 0.5f).OnComplete([&] { ++done; });
    StepSeconds(1.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
    // The tween has already finished, so completing or killing it through the old handle must
    // change nothing, even with the flag that asks for completion.
    tw.Complete();
    tw.Kill(true);
    Step(3);
    EXPECT_EQ(done, 1);

    // Completing early jumps to the end and calls back once; a plain kill never calls back.
    int early = 0, killed = 0;
    auto a = tween::Scale(t, 5.0f, 10.0f).OnComplete([&] { ++early; });
    auto b = tween::MoveX(t, 5.0f, 10.0f).OnComplete([&] { ++killed; });
    Step(1);
    a.Complete();
    b.Kill();
    StepSeconds(11);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(t->localScale(), (Vector3{5, 5, 5}));

    // A callback that completes its own tween again still runs once.
    int again = 0;
    // Declared before the tween is made, so that the callback can capture it by reference; the
    // assignment is done before any step can run the callback.
    Tween self;
    self = tween::MoveY(t, 1, 0.1f).OnComplete([&] {
        ++again;
        self.Complete();
    });
    StepSeconds(0.5);
    EXPECT_EQ(again, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsWithoutCallingBack) {
    int done = 0, updates = 0;
    auto tw = tween::Move(t, {100, 0, 0}, 1.0f).OnComplete([&] { ++done; }).OnUpdate([&] { ++updates; });
    StepSeconds(0.5);
    // Destruction takes effect at the end of the frame, so one more update may still arrive after
    // this count is taken. That is why the limit below is before + 1.
    int before = updates;
    Object::Destroy(go);
    Step(1);  // destroyed at the end of this frame
    StepSeconds(1.0);
    EXPECT_EQ(done, 0);
    EXPECT_LE(updates, before + 1);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tween::Count(), 0);
    tw.Complete();  // a gone target is never called into
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillByTargetAndKind) {
    auto move = tween::MoveX(t, 10, 1.0f);
    auto scale = tween::Scale(t, 3.0f, 1.0f);
    GameObject* other = GameObject::Create("Other");
    auto otherMove = tween::MoveX(other->transform(), 10, 1.0f);
    Step(1);
    // Kill returns how many tweens it ended. The kind filter takes the move and spares the scale,
    // which the later call on the game object then ends, again counting 1. The tween on the other
    // object is untouched throughout.
    EXPECT_EQ(tween::Kill(t, TweenKind::Move), 1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(scale.IsActive());
    EXPECT_TRUE(tween::IsTweening(t));
    // A game object names the tweens of its transform (a recycled pooled object ends its tweens so).
    EXPECT_EQ(tween::Kill(go), 1);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(tween::IsTweening(t));
    EXPECT_TRUE(otherMove.IsActive());
    EXPECT_EQ(tween::Kill(nullptr), 0);
}

TEST_F(TweenTest, GameTimeStandsStillWhenTimeIsStoppedButRealTimeRuns) {
    GameObject* b = GameObject::Create("RealTime");
    tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on real time, while the one above stays on scaled game time.
    tween::MoveX(b->transform(), 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Step(1, 0);
    runtime().SetTimeScale(0);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_FLOAT_EQ(b->transform()->position().x, 5);
    runtime().SetTimeScale(1);
    // Only now does the game-time tween advance: half of 1 second takes it to 5, with nothing
    // caught up from the stopped step.
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(t->position().x, 5);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItIsOver) {
    t->SetPosition({1, 0, 0});
    auto tw = tween::MoveX(t, 11, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(1, 0.25);
    t->SetPosition({3, 0, 0});  // moved during the delay: the tween starts from here
    // Uses up the rest of the 0.5 second delay, leaving no time for movement.
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(t->position().x, 3);
    Step(1, 0.5);
    // The start is 3, not the 1 held when the tween was made: 3 + (11 - 3) * 0.5 = 7.
    EXPECT_FLOAT_EQ(t->position().x, 7);
    EXPECT_TRUE(tw.IsActive());
}

TEST_F(TweenTest, Loops) {
    auto yoyo = tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Step(1, 0);
    // 1.5 seconds is one full pass to 10 plus half of the return pass.
    Step(1, 1.5);
    EXPECT_FLOAT_EQ(t->position().x, 5);  // half way back
    Step(1, 1.0);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_FALSE(yoyo.IsActive());

    // Incremental passes start where the last one ended. From 0, 2.5 passes of 10 give 25, and the
    // third ends at 30.
    tween::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Step(1, 0);
    Step(1, 2.5);
    EXPECT_FLOAT_EQ(t->position().x, 25);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(t->position().x, 30);

    int done = 0;
    // A loop count of -1 never ends: 3 seconds is 12 passes of 0.25, still active and without a
    // completion call.
    auto forever = tween::Scale(t, 2.0f, 0.25f).SetLoops(-1).OnComplete([&] { ++done; });
    StepSeconds(3);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, DelayedCallsOnEitherClockCanBeCancelled) {
    int game = 0, real = 0, cancelled = 0;
    tween::DelayedCall(1.0f, [&] { ++game; });
    tween::DelayedCall(
        1.0f, [&] { ++real; }, true);
    auto c = tween::DelayedCall(1.0f, [&] { ++cancelled; });
    // At half speed, 1.1 real seconds are only 0.55 game seconds, so just the real-time call is
    // due. After the second 1.1 the game clock stands at 1.1 and the game call fires.
    runtime().SetTimeScale(0.5f);
    StepSeconds(1.1);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    c.Kill();
    StepSeconds(1.1);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, CatmullRomPathPassesThroughEveryPoint) {
    // The curve runs between the two middle points; the outer two only shape its tangents.
    // Progress 0 gives the second point and 1 the third.
    EXPECT_EQ(tween::CatmullRom({-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0), (Vector3{0, 0, 0}));
    Vector3 end = tween::CatmullRom({-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 1);
    EXPECT_NEAR(end.x, 1, 1e-5f);
    EXPECT_NEAR(end.y, 1, 1e-5f);

    std::vector<Vector3> points{{10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    auto tw = tween::Path(t, points, 3.0f).SetEase(Ease::Linear);
    std::vector<Vector3> seen;
    tw.OnUpdate([&] { seen.push_back(t->position()); });
    StepSeconds(3.2, 0.01);
    EXPECT_EQ(t->position(), (Vector3{0, 10, 0}));
    for (const auto& p : points) {
        float best = 1e9f;
        for (const auto& s : seen)
            best = std::min(best, Vector3::Distance(s, p));
        // A step covers roughly 0.1 units (about 30 units in 300 steps), so a path through the
        // point must leave a sample well within 0.3.
        EXPECT_LT(best, 0.3f) << p.x << "," << p.y;
    }
    // Constant speed: equal time steps cover nearly equal distances.
    float first = Vector3::Distance(seen[10], seen[20]);
    // Ten steps early on the first leg against ten in the middle of the second, so both straighter
    // and more curved stretches are compared.
    float later = Vector3::Distance(seen[150], seen[160]);
    EXPECT_NEAR(first, later, first * 0.2f);
}

TEST_F(TweenTest, AnErrorInACallbackIsLoggedAndEndsTheTween) {
    // The exception must not leave Step; it ends up in the log as an Exception entry and the tween
    // is dropped.
    auto tw = tween::MoveX(t, 1, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); });
    Step(2);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(log().Contains(LogType::Exception, "boom"));
}

TEST_F(TweenTest, TweensMadeInACallbackStartInTheNextStep) {
    // A call without delay is due at once: only the step it was made in can hold it back.
    int first = 0, second = 0;
    tween::MoveX(t, 1, 0.1f).OnComplete([&] {
        ++first;
        tween::DelayedCall(0, [&] { ++second; });
    });
    // Stops right after the step in which the move completes, so the check on second sees that
    // same step. The limit of 100 frames keeps a tween that never completes from hanging the test.
    for (int frames = 0; first == 0 && frames < 100; ++frames)
        Step(1);
    ASSERT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "not in the step that made it";
    Step(1);
    EXPECT_EQ(second, 1);
}

}  // namespace
