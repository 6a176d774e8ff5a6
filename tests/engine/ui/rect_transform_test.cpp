/*
 * Checks where rectangles land when their anchors, pivot, size, offsets, scale or parent change.
 * The fixture gives each test a canvas on a screen of 720 by 1280, Box hangs rectangles under it,
 * and ExpectCorners compares their world corners. On that canvas a world unit is one pixel,
 * counted from the bottom left, so the screen's centre is (360, 640) and expected values can be
 * worked out by hand. The last test uses a canvas placed before a camera instead, where world
 * units and pixels differ.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing_support::Box;

namespace {

class RectTransformTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
    RectTransform* root = canvas->rectTransform();
};

// GetWorldCorners fills the array from the bottom left, then top left, top right and bottom right,
// so c[0] is compared with min and c[2] with max.
void ExpectCorners(const RectTransform* rt, Vector2 min, Vector2 max) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, min.x, 1e-3f);
    EXPECT_NEAR(c[0].y, min.y, 1e-3f);
    EXPECT_NEAR(c[1].y, max.y, 1e-3f);
    EXPECT_NEAR(c[2].x, max.x, 1e-3f);
    EXPECT_NEAR(c[2].y, max.y, 1e-3f);
    EXPECT_NEAR(c[3].x, max.x, 1e-3f);
}

TEST_F(RectTransformTest, RootCanvasCoversTheScreen) {
    ExpectCorners(root, {0, 0}, {720, 1280});
    runtime().SetScreenSize(1080, 1920);
    // The canvas takes up the new screen size during a frame, so one is run before its corners are
    // read.
    Step(1);
    ExpectCorners(root, {0, 0}, {1080, 1920});
}

TEST_F(RectTransformTest, CornersFollowFromAnchorsPivotAndOffsets) {
    auto* rt = Box(root, "Centre", {10, -20}, {100, 50})->rectTransform();
    // The centre is at (360 + 10, 640 - 20) = (370, 620), with 50 to either side and 25 above and
    // below.
    ExpectCorners(rt, {320, 595}, {420, 645});

    // Anchored at the top-right corner with a pivot at its own top-right.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-5, -5});
    // The pivot sits 5 in from the screen's corner at (715, 1275), and the size of 100 by 50
    // reaches left and down from it.
    ExpectCorners(rt, {615, 1225}, {715, 1275});

    // Stretched with insets: the size follows the parent.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    rt->SetOffsetMin({20, 30});
    rt->SetOffsetMax({-20, -40});
    ExpectCorners(rt, {20, 30}, {700, 1240});
    // The offsets are set one after the other, so reading both back shows that the second did not
    // disturb the first.
    EXPECT_EQ(rt->offsetMin(), (Vector2{20, 30}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-20, -40}));
}

TEST_F(RectTransformTest, ChildrenMoveWhenTheirParentRectChanges) {
    auto* panel = Box(root, "Panel", {0, 0}, {400, 400})->rectTransform();
    auto* corner = Box(panel, "Corner", {0, 0}, {20, 20})->rectTransform();
    corner->SetAnchors({1, 1}, {1, 1});
    // The panel's top right corner is at (560, 840) and the small box is centred on it. At 200
    // wide that corner moves to (460, 740).
    ExpectCorners(corner, {550, 830}, {570, 850});
    panel->SetSizeDelta({200, 200});
    ExpectCorners(corner, {450, 730}, {470, 750});
    // World positions stay right when scaled and moved by the parent chain.
    panel->SetLocalScale({2, 2, 1});
    // Doubling the 200 panel brings its corner back to (560, 840), and the box itself is now 40
    // wide, 20 to each side.
    ExpectCorners(corner, {540, 820}, {580, 860});
}

TEST_F(RectTransformTest, SetPositionAndReparentKeepAnchoredValuesConsistent) {
    auto* a = Box(root, "A", {0, 0}, {400, 400})->rectTransform();
    auto* b = Box(root, "B", {0, 0}, {100, 100})->rectTransform();
    b->SetPosition({100, 200, 0});
    // The anchors are at the parent's centre, so the value is 100 - 360 across and 200 - 640 up.
    EXPECT_EQ(b->anchoredPosition(), (Vector2{-260, -440}));
    // A is centred on the root, so an anchored offset means the same place under either parent.
    // That is why both the position and the anchored position hold through the two moves.
    b->SetParent(a, true);  // world position kept
    EXPECT_EQ(b->position(), (Vector3{100, 200, 0}));
    EXPECT_EQ(b->anchoredPosition(), (Vector2{-260, -440}));
    b->SetParent(root, false);  // anchored position kept
    EXPECT_EQ(b->anchoredPosition(), (Vector2{-260, -440}));
    EXPECT_EQ(b->position(), (Vector3{100, 200, 0}));
}

TEST_F(RectTransformTest, TemplatesNameTheRectKindAndItsFields) {
    auto j = nlohmann::json::parse(R"({
      "name": "Root", "transform": {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "sizeDelta": [0, 0]},
      "children": [{"name": "Badge", "transform": {"kind": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                    "pivot": [0, 1], "anchoredPosition": [8, -8], "sizeDelta": [32, 16]}}]
    })");
    GameObject* go = Instantiate(TemplateNode::Parse(j, "test"), "test", root);
    auto* badge = dynamic_cast<RectTransform*>(go->transform()->Find("Badge"));
    ASSERT_NE(badge, nullptr);
    // The badge hangs from the top left: its top is at 1280 - 8 = 1272, its bottom 16 lower, and
    // it runs from 8 to 40 across.
    ExpectCorners(badge, {8, 1256}, {40, 1272});
    nlohmann::json out;
    badge->WriteFields(out);
    EXPECT_EQ(out["anchoredPosition"], nlohmann::json::array({8.0, -8.0}));
}

TEST_F(RectTransformTest, ScreenSpaceCameraCanvasMapsThroughItsCamera) {
    GameObject* camGo = GameObject::Create("UICamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 6.4f;  // 0.01 units a pixel at 1280 pixels high
    // The camera stands 10 behind the origin and the plane is 10 in front of it, so the canvas
    // lies at z 0.
    camGo->transform()->SetPosition({0, 0, -10});
    Canvas* c = CreateCanvas("CameraCanvas");
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    c->planeDistance = 10;
    // Called directly because no frame is run between setting the fields and reading the corners.
    c->FitToScreen();
    auto* box = Box(c->rectTransform(), "Box", {100, 0}, {100, 100})->rectTransform();
    Vector3 corners[4];
    box->GetWorldCorners(corners);
    // The box's left edge is 100 - 50 = 50 pixels right of the centre, which is 0.5 units. Its top
    // right corner, 150 right and 50 up, maps back to (510, 690).
    EXPECT_NEAR(corners[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR(corners[0].z, 0, 1e-4f);
    Vector2 s = c->WorldToScreen(corners[2]);
    EXPECT_NEAR(s.x, 510, 1e-2f);
    EXPECT_NEAR(s.y, 690, 1e-2f);
    EXPECT_EQ(EventSystem::Get().ObjectAt({460, 640}), box->gameObject());
}

}  // namespace
