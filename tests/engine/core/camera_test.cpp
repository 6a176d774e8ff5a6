// Cameras: viewports, the view matrix, conversions and the camera step.
#include "engine/core/camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/texture.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Rect;
using engine::Vector3;

// Checks the camera's conversions, the choice among several cameras and the step that records
// their views. Expected numbers are worked out from a screen of 720 by 1280 pixels and from
// orthographicSize, which is half the height of the view in world units. Points are compared
// component by component within a tolerance, while the test of the kept view compares exactly. The
// list of cameras, the pre-cull event and the recorded views are static in Camera, so a handler
// that a test adds is removed again before the test ends.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public testing_support::EngineTest {
protected:
    // The position is in world space. The tests mostly use a z of -10, which puts the plane z = 0
    // at a distance of 10, the z seen in the converted points.
    Camera* NewCamera(const std::string& name, Vector3 at, float depth = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
};

TEST_F(CameraTest, ConversionsRoundTripThroughTheViewport) {
    struct Case {
        const char* what;
        Rect rect;
        Rect pixels;
        float aspect;
    };
    // The second rectangle is the first in pixels: 0.4 of 1280 gives 512. In the clamped case x
    // runs from -0.5 to 0.5, of which 0 to 0.5 is on the screen, so the width is 360 and not 720;
    // the height of 2 is cut to 1.
    const Case cases[] = {
        {"the whole screen", {0, 0, 1, 1}, {0, 0, 720, 1280}, 720.0f / 1280.0f},
        {"the lower 40 %", {0, 0, 1, 0.4f}, {0, 0, 720, 512}, 720.0f / 512.0f},
        {"an upper right quarter", {0.5f, 0.5f, 0.5f, 0.5f}, {360, 640, 360, 640}, 360.0f / 640.0f},
        {"clamped to the screen", {-0.5f, 0, 1, 2}, {0, 0, 360, 1280}, 360.0f / 1280.0f},
    };
    Camera* cam = NewCamera("cam", {2, 3, -10});
    cam->orthographicSize = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->rect = c.rect;
        Rect p = cam->pixelRect();
        EXPECT_NEAR(p.x, c.pixels.x, 1e-3f);
        EXPECT_NEAR(p.y, c.pixels.y, 1e-3f);
        EXPECT_NEAR(p.width, c.pixels.width, 1e-3f);
        EXPECT_NEAR(p.height, c.pixels.height, 1e-3f);
        EXPECT_NEAR(cam->aspect(), c.aspect, 1e-5f);
        EXPECT_EQ(cam->pixelHeight(), static_cast<int>(c.pixels.height));
        // The camera's place is the middle of its rectangle, 10 units in front of it.
        ExpectNear(cam->WorldToScreenPoint({2, 3, 0}), {p.x + p.width / 2, p.y + p.height / 2, 10});
        // With a size of 4, a point 4 units above the camera lies on the upper edge, at viewport y
        // = 1. Sideways the half width is 4 times the aspect, for the whole screen 4 * 0.5625 =
        // 2.25 units.
        ExpectNear(cam->WorldToViewportPoint({2, 3 + 4, 0}), {0.5f, 1, 10});
        ExpectNear(cam->WorldToViewportPoint({2 + 4 * c.aspect, 3, 0}), {1, 0.5f, 10});
        // Some of these lie outside the view: x = 5 is 3 units right of the camera, where the
        // whole screen shows 2.25. The conversions must not clamp, or the way back would miss the
        // point. The z holds the distance from the camera, which lets the depth return too.
        const Vector3 points[] = {{0, 0, 0}, {5, -1, 3}, {-3.5f, 6, 12}};
        for (Vector3 w : points) {
            ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w);
        }
        ExpectNear(cam->ScreenToViewportPoint(cam->ViewportToScreenPoint({0.25f, 0.75f, 1})),
                   {0.25f, 0.75f, 1});
        // The view is 8 units high whatever the rectangle, so the whole screen gives 8 / 1280 =
        // 0.00625 units per pixel.
        EXPECT_NEAR(cam->UnitsPerPixel(), 8 / p.height, 1e-6f);
    }
}

TEST_F(CameraTest, TheViewFollowsTheNodeUntilSetAndAgainAfterAReset) {
    Camera* cam = NewCamera("cam", {0, 0, -10});
    EXPECT_FALSE(cam->hasWorldToCameraMatrix());
    // The view looks along negative z, so the node's inverse is mirrored in z: a point 10 units in
    // front of the camera has z = -10 in the view.
    EXPECT_EQ(cam->worldToCameraMatrix(),
              Matrix4x4::Scale({1, 1, -1}) * cam->transform()->worldToLocalMatrix());
    // Seen one unit higher: what is at the camera's place shows above the middle.
    Matrix4x4 raised = Matrix4x4::Translate({0, 1, 0}) * cam->worldToCameraMatrix();
    cam->SetWorldToCameraMatrix(raised);
    cam->transform()->SetPosition({100, 0, -10});  // ignored while a matrix is set
    // The size is 5 here, so the view is 10 units high and one unit is a tenth of it. The result
    // also shows that the move to x = 100 had no effect.
    ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f + 1.0f / 10.0f, 10});
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint({3, 4, 5})), {3, 4, 5});
    cam->ResetWorldToCameraMatrix();
    EXPECT_FALSE(cam->hasWorldToCameraMatrix());
    // The move made while the matrix was set counts from the reset on, so x = 100 is now the
    // middle.
    ExpectNear(cam->WorldToViewportPoint({100, 0, 0}), {0.5f, 0.5f, 10});
    // A turned camera: its right is the screen's right.
    cam->transform()->SetEulerAngles({0, 0, 90});
    // Turned by 90 degrees about z, the camera's right points up in the world, so one unit up
    // shows as one unit to the right. The width is 10 * 0.5625 = 5.625 units, which makes the
    // shift about 0.178.
    ExpectNear(cam->WorldToViewportPoint({100, 1, 0}), {0.5f + 1.0f / (10 * cam->aspect()), 0.5f, 10});
}

// The view and its inverse are kept between changes: after each change every conversion gives what a fresh
// computation from the node gives, to the last bit.
TEST_F(CameraTest, TheKeptViewFollowsEveryChangeOfTheNodeItsAncestorsAndASetMatrix) {
    auto* rig = GameObject::Create("rig");
    Camera* cam = NewCamera("cam", {1, 2, -10});
    cam->transform()->SetParent(rig->transform());
    auto* child = GameObject::Create("child", cam->transform());
    const Vector3 screen{100, 200, 10};
    // With a matrix set there is no node to compute from, so the view is taken as it was set, and
    // the inverse and the conversion are what gets checked.
    auto expectFresh = [&] {
        const Matrix4x4 view = cam->hasWorldToCameraMatrix()
                                   ? cam->worldToCameraMatrix()
                                   : Matrix4x4::Scale({1, 1, -1}) * cam->transform()->worldToLocalMatrix();
        EXPECT_EQ(cam->worldToCameraMatrix(), view);
        EXPECT_EQ(cam->cameraToWorldMatrix(), view.inverse());
        const Vector3 world = cam->ScreenToWorldPoint(screen);
        const Vector3 viewport = cam->ScreenToViewportPoint(screen);
        // Viewport positions run from 0 to 1 with the middle at 0.5, view positions from the
        // middle outwards. With a size of 5, a viewport y of 0.75 becomes 0.25 * 10 = 2.5 units
        // up.
        const float h = 2 * cam->orthographicSize, w = h * cam->aspect();
        const Vector3 fresh =
            view.inverse().MultiplyPoint3x4({(viewport.x - 0.5f) * w, (viewport.y - 0.5f) * h, -viewport.z});
        // Compared without a tolerance, so the fresh computation above must keep its form: an
        // equal formula with its steps in another order may round differently.
        EXPECT_EQ(world.x, fresh.x);
        EXPECT_EQ(world.y, fresh.y);
        EXPECT_EQ(world.z, fresh.z);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on each other, so their order matters. "moved while set" must not alter
    // the view, and "reset" right after it must bring out that move, which a view kept from before
    // the matrix was set would miss.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the camera moved",
         [&] {
             cam->transform()->SetPosition({3, -1, -10});
         }},
        {"the camera turned",
         [&] {
             cam->transform()->SetEulerAngles({0, 0, 30});
         }},
        {"the parent moved",
         [&] {
             rig->transform()->SetPosition({-4, 5, 0});
         }},
        {"the parent scaled",
         [&] {
             rig->transform()->SetLocalScale({2, 2, 1});
         }},
        {"a child moved (no change)",
         [&] {
             child->transform()->SetPosition({7, 7, 7});
         }},
        {"a matrix set",
         [&] {
             cam->SetWorldToCameraMatrix(Matrix4x4::Translate({0, 1, 0}));
         }},
        {"another matrix set",
         [&] {
             cam->SetWorldToCameraMatrix(Matrix4x4::Translate({2, 0, 0}));
         }},
        {"moved while set",
         [&] {
             cam->transform()->SetPosition({9, 9, -10});
         }},
        {"reset", [&] { cam->ResetWorldToCameraMatrix(); }},
        {"reparented", [&] { cam->transform()->SetParent(nullptr, false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        expectFresh();  // keeps the view of the state before
        c.apply();
        expectFresh();
    }
}

TEST_F(CameraTest, AllCamerasAreTheEnabledActiveOnesByDepth) {
    // Made in the order b, a, c but expected as a, b, c: the depth of -1 puts a first, and b and c
    // with equal depth stay in the order they were made.
    Camera* b = NewCamera("b", {}, 1);
    Camera* a = NewCamera("a", {}, -1);
    Camera* c = NewCamera("c", {}, 1);
    NewCamera("off", {}, 0)->SetEnabled(false);
    NewCamera("hidden", {}, 0)->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b, c}));
    // One bit per layer: 1 << 8 covers layer 8 alone, and -1 has all bits set. So a covers layer 8
    // as well, but b with the greater depth is the one ForLayer gives.
    b->cullingMask = 1 << 8;
    c->cullingMask = 1 << 5;
    a->cullingMask = -1;
    EXPECT_EQ(Camera::ForLayer(8), b);
    EXPECT_EQ(Camera::ForLayer(5), c);
    EXPECT_EQ(Camera::ForLayer(0), a);
    c->targetTexture = engine::RenderTexture::GetTemporary(64, 64);  // draws into a texture: not the screen
    // With c drawing into a texture, the camera that covers all layers is left for layer 5.
    EXPECT_EQ(Camera::ForLayer(5), a);
    EXPECT_EQ(c->pixelRect().width, 64);
    // The point lies inside the 64 by 64 pixels, so it is the texture target that rules it out and
    // not its position.
    EXPECT_FALSE(c->ContainsScreenPoint({10, 10}));
}

// A camera of a class of its own is a camera too.
class FollowCamera : public Camera {};
class Idle : public engine::Component {};

TEST_F(CameraTest, TheMainCameraIsTheFirstMadeEnabledActiveCameraTaggedSo) {
    auto tagged = [](Camera* c) {
        c->gameObject()->SetTag("MainCamera");
        return c;
    };
    // Other components first, so the search passes classes that are no camera.
    GameObject::Create("holder")->AddComponent<Idle>();
    EXPECT_EQ(Camera::main(), nullptr);
    NewCamera("untagged", {});
    Camera* off = tagged(NewCamera("off", {}));
    off->SetEnabled(false);
    Camera* hidden = tagged(NewCamera("hidden", {}));
    hidden->gameObject()->SetActive(false);
    // Two cameras carry the tag by now, but one is disabled and the other sits on an inactive
    // object.
    EXPECT_EQ(Camera::main(), nullptr);
    auto* follow = tagged(GameObject::Create("follow")->AddComponent<FollowCamera>());
    Camera* plain = tagged(NewCamera("plain", {}, 5));
    EXPECT_EQ(Camera::main(), follow) << "the first made, whatever its depth or class";
    follow->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    // The order is that of creation, not of enabling: this camera was switched on last and still
    // comes first.
    off->SetEnabled(true);
    EXPECT_EQ(Camera::main(), off) << "made before the others";
    off->gameObject()->SetTag("Untagged");
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), hidden);
    // Destroyed at once, so the very next search has to do without it. That leaves plain, as
    // follow is still disabled and off has lost its tag.
    engine::Object::DestroyImmediate(hidden->gameObject());
    EXPECT_EQ(Camera::main(), plain);
}

// The log has to be set after AddComponent and before the first step, because LateUpdate writes
// through it without a test for null.
class StepProbe : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void LateUpdate() override { log->push_back("late"); }
};

TEST_F(CameraTest, TheCameraStepRaisesPreCullByDepthAfterTheAfterUpdateHooksThenRecordsEachView) {
    // Made in the order back, front, middle, while the depths 0, 5 and 2 ask for back, middle,
    // front; the order of creation cannot pass for the right one.
    Camera* back = NewCamera("back", {0, 0, -10}, 0);
    Camera* front = NewCamera("front", {0, 0, -10}, 5);
    Camera* middle = NewCamera("middle", {0, 0, -10}, 2);
    front->cullingMask = 1 << 8;
    std::vector<std::string> order;
    GameObject::Create("probe")->AddComponent<StepProbe>()->log = &order;
    int hook = runtime().AddPhaseHook(engine::Phase::EndOfFrame, [&] { order.push_back("end"); });
    // The event is static and the lambda holds references to locals of this test, so the handler
    // has to be removed before they go out of scope. The same goes for the phase hook above.
    auto handler = engine::Event<Camera*>::Handler::Bind(nullptr, [&](Camera* c) {
        order.push_back(c->gameObject()->name());
        if (c == middle) c->transform()->SetPosition({50, 0, -10});  // a move before the record is seen
    });
    EXPECT_EQ(Camera::lastStepFrame(), 0u);
    Camera::onPreCull.Add(handler);
    Step();
    Camera::onPreCull.Remove(handler);
    runtime().RemovePhaseHook(hook);
    // LateUpdate runs before the first pre-cull call, so cameras moved there are seen where they
    // ended up, and the EndOfFrame hook runs after the last one.
    EXPECT_EQ(order, (std::vector<std::string>{"late", "back", "middle", "front", "end"}));
    const auto& views = Camera::lastViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].camera.get(), back);
    EXPECT_EQ(views[2].camera.get(), front);
    EXPECT_EQ(views[2].cullingMask, 1 << 8);
    // Index 1 is middle, by depth. Its centre at x = 50 is the place the handler moved it to, so
    // the view was recorded after the pre-cull call. The size of 5 gives a height of 10 and a
    // width of 10 * 0.5625 = 5.625.
    Rect m = views[1].area;
    EXPECT_NEAR(m.center().x, 50, 1e-3f);
    EXPECT_NEAR(m.height, 10, 1e-3f);
    EXPECT_NEAR(m.width, 10 * 720.0f / 1280.0f, 1e-3f);
    EXPECT_EQ(Camera::lastStepFrame(), runtime().frameCount());
}

}  // namespace
