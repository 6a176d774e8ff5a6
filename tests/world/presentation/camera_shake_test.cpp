// Camera shakes through the view matrix: shares, following the node, several cameras a frame.
#include "world/presentation/camera_shake.h"

#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Vector3;
using game::CameraShake;

// A power of two, so frame times add up without rounding: 64 steps make exactly one second.
constexpr double kStep = 1.0 / 64.0;

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], eps) << "entry " << i;
}

// Answers instead of failing, so a test can demand that two matrices differ. One entry off by more
// than eps is enough for false.
bool Near(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (size_t i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    }
    return true;
}

// What the camera shows when it follows its node.
Matrix4x4 Follow(const Camera* cam) {
    // The scale acts after the world-to-local step and turns z around: a point 10 units in front
    // of the node, at local z 10, gets view z -10.
    return Matrix4x4::Scale({1, 1, -1}) * cam->transform()->worldToLocalMatrix();
}

class CameraShakeTest : public testing_support::GameTest {
protected:
    CameraShakeTest() {
        // The count and the list are static and outlive a test, so they are emptied before and
        // after each one. A shake left over from one test would otherwise be counted in the next.
        CameraShake::refCount = 0;
        CameraShake::shakes.clear();
        cam = NewCamera("Cam", {0, 0, -10});
    }
    ~CameraShakeTest() override {
        CameraShake::refCount = 0;
        CameraShake::shakes.clear();
    }
    Camera* NewCamera(const char* name, Vector3 at) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<Camera>();
    }
    // A shake holding a steady offset of (0, 1, 0) for `duration` seconds.
    CameraShake* Steady(float duration, Camera* on) {
        auto* go = GameObject::Create("shake");
        // Kept inactive while the fields are set, so the shake wakes with its camera, duration and
        // force already in place.
        go->SetActive(false);
        auto* s = go->AddComponent<CameraShake>();
        s->camera = on;
        s->duration = duration;
        s->positionForce = {0, 1, 0};
        // The curve runs from value 1 at time 0 to value 1 at time 1, so the force is never scaled
        // down and the offset stays the same on every frame.
        s->positionCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
        go->SetActive(true);
        return s;
    }
    Camera* cam = nullptr;
};

TEST_F(CameraShakeTest, TwoOverlappingShakesShareTheCameraUntilBothEnd) {
    CameraShake* shortOne = Steady(0.5f, cam);
    CameraShake* longOne = Steady(1.0f, cam);
    Step(2, kStep);
    EXPECT_EQ(CameraShake::refCount, 2);
    EXPECT_FALSE(Near(cam->worldToCameraMatrix(), Follow(cam)));
    // With the two frames before, about 0.63 s have passed: beyond the short shake's 0.5 s, still
    // inside the long one's 1 s.
    StepSeconds(0.6, kStep);
    EXPECT_FALSE(shortOne->enabled());
    EXPECT_EQ(CameraShake::refCount, 1);
    // Still shaken by the other: a move of the node is followed under the remaining offset.
    cam->transform()->SetPosition({3, 0, -10});
    Step(1, kStep);
    EXPECT_FALSE(Near(cam->worldToCameraMatrix(), Follow(cam)));
    // Brings the total to about 1.25 s, past the end of the long shake as well.
    StepSeconds(0.6, kStep);
    EXPECT_FALSE(longOne->enabled());
    EXPECT_EQ(CameraShake::refCount, 0);
    EXPECT_TRUE(CameraShake::shakes.empty());
    // The node is moved after the last shake has ended, because a view matrix left frozen at its
    // last value would still match an unmoved node.
    cam->transform()->SetPosition({-2, 5, -10});
    ExpectNear(cam->worldToCameraMatrix(), Follow(cam));  // follows the node again
}

TEST_F(CameraShakeTest, TheOffsetReplacesTheLastOneAndFollowsAMovedCamera) {
    Steady(2.0f, cam);
    // With no rotation this is the plain follow matrix plus one unit of y in view space, so the
    // expected view is the offset times the node's world-to-local matrix.
    const Matrix4x4 offset = Matrix4x4::TRS({0, 1, 0}, engine::Quaternion::identity(), {1, 1, -1});
    // Three frames, so an offset added to the previous one would already stand at 3 instead of 1.
    Step(3, kStep);
    ExpectNear(cam->worldToCameraMatrix(), offset * cam->transform()->worldToLocalMatrix());
    cam->transform()->SetPosition({4, -2, -10});
    // A turn as well as a move: the offset is applied in view space, after the node's rotation,
    // and stays straight up on the screen.
    cam->transform()->SetEulerAngles({0, 0, 15});
    Step(1, kStep);
    ExpectNear(cam->worldToCameraMatrix(), offset * cam->transform()->worldToLocalMatrix());
    // A world point at the camera's place is seen one unit up.
    Vector3 seen = cam->worldToCameraMatrix().MultiplyPoint3x4(cam->transform()->position());
    EXPECT_NEAR(seen.y, 1, 1e-4f);
}

TEST_F(CameraShakeTest, TwoCamerasPreCullingInOneFrameDoNotCompoundTheOffset) {
    Camera* other = NewCamera("Other", {50, 0, -10});
    other->depth = 1;
    Steady(2.0f, cam);
    // About 32 frames with two cameras each. If every pre-cull added the offset again, the shaken
    // camera would be far beyond one unit by now.
    StepSeconds(0.5, kStep);
    const Matrix4x4 offset = Matrix4x4::TRS({0, 1, 0}, engine::Quaternion::identity(), {1, 1, -1});
    ExpectNear(cam->worldToCameraMatrix(), offset * cam->transform()->worldToLocalMatrix());
    // The second camera must show its plain node view, since a shake acts on its own camera only.
    ExpectNear(other->worldToCameraMatrix(), Follow(other));
}

TEST_F(CameraShakeTest, TheDefaultBounceStartsAndEndsAtRest) {
    CameraShake* s = Steady(1.0f, cam);
    // Swapping curve and force after the shake has woken is still in time, because no frame has
    // run yet.
    s->positionCurve = CameraShake::DefaultPositionCurve();
    s->positionForce = {0, 0.3f, 0};
    EXPECT_EQ(s->positionCurve.Evaluate(0), 0);
    EXPECT_EQ(s->positionCurve.Evaluate(0.1f), 1);
    EXPECT_FLOAT_EQ(s->positionCurve.Evaluate(0.5f), 0.6f);
    EXPECT_EQ(s->positionCurve.Evaluate(1), 0);
    // Lands close to the curve's peak at 0.1 s, where the value 1 times the force of 0.3 gives a
    // rise of 0.3. The frame need not fall exactly on the peak, hence the wider tolerance below.
    StepSeconds(0.1 + kStep, kStep);
    Vector3 seen = cam->worldToCameraMatrix().MultiplyPoint3x4(cam->transform()->position());
    EXPECT_NEAR(seen.y, 0.3f, 0.02f);
    StepSeconds(1.0, kStep);
    EXPECT_EQ(CameraShake::refCount, 0);
    ExpectNear(cam->worldToCameraMatrix(), Follow(cam));
}

TEST_F(CameraShakeTest, WithoutACameraOrOnceDestroyedAShakeHoldsNothing) {
    // A shake without a camera must not raise the shared count, or the count could stay above zero
    // with nothing to shake.
    CameraShake* none = Steady(1.0f, nullptr);
    Step(5, kStep);
    EXPECT_EQ(CameraShake::refCount, 0);
    EXPECT_TRUE(CameraShake::shakes.empty());
    EXPECT_FALSE(none->isModify);

    CameraShake* s = Steady(5.0f, cam);
    Step(5, kStep);
    EXPECT_EQ(CameraShake::refCount, 1);
    // Only a few frames of the 5 s have run, so the count can drop here through the destruction
    // alone and not because the time is up.
    engine::Object::Destroy(s->gameObject());
    Step(2, kStep);
    EXPECT_EQ(CameraShake::refCount, 0);
    EXPECT_TRUE(CameraShake::shakes.empty());
    ExpectNear(cam->worldToCameraMatrix(), Follow(cam));
}

}  // namespace
