// The kept drawing list: whatever changes between two reads, the second read (and the hit test on it)
// answers what a list built afresh answers, and a change of place alone rebuilds no order.
#include "engine/ui/ui_draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing_support::Box;

namespace {

// Everything an item says, in one comparable line.
std::string Describe(const UIDrawItem& i) {
    // Rectangles are compared as text, and std::to_string prints a float with six decimals, so two
    // reads count as equal when they print alike.
    auto rect = [](Rect r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    };
    // A missing canvas prints as a dash, and the clip is printed only for a clipped item, so a
    // leftover clip value in an unclipped item makes no difference.
    return i.graphic->gameObject()->transform()->Path() + " canvas " +
           (i.canvas ? i.canvas->gameObject()->name() : "-") + " at " + rect(i.screenRect) + " clip " +
           (i.clipped ? rect(i.clip) : "-") + " visible " + std::to_string(i.visible) + " alpha " +
           std::to_string(i.alpha) + " blocks " + std::to_string(i.blocksRaycasts) + " interactable " +
           std::to_string(i.interactable) + " raycaster " + std::to_string(i.hasRaycaster) + " order " +
           std::to_string(i.sortingOrder);
}

// Keeps the order of the items, so comparing two results checks the draw order as well as each
// item. The lines are copies and stay readable after a change has destroyed a graphic the list
// pointed to.
std::vector<std::string> Describe(const std::vector<UIDrawItem>& items) {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& i : items)
        out.push_back(Describe(i));
    return out;
}

// Holds one scene and pointers into it, which are null until Build fills them. The scene has a
// canvas of each kind that places its widgets differently, so a change to a transform, a mask or
// the camera shows in at least one item. The members are public because a test body belongs to a
// derived class, and C++ does not let it reach protected members through a DrawListTest&.
class DrawListTest : public testing_support::EngineTest {
public:  // the table's changes reach these
    // Canvas (order 0): Panel with a canvas group holding A0 and A1 side by side; Viewport, a mask holding
    // V0, half outside it. Top (order 5): a small T0. CamCanvas (order -1) through a camera: C0.
    void Build() {
        canvas = CreateCanvas("Canvas", 0);
        panel = CreateUIObject("Panel", canvas->rectTransform());
        // Panel covers the whole 720 x 1280 canvas, so its children are placed from the screen's
        // centre: A0 spans x 185 to 335 and A1 spans 385 to 535, with a gap at 360.
        static_cast<RectTransform*>(panel->transform())->Stretch();
        group = panel->AddComponent<CanvasGroup>();
        a0 = Box(panel->transform(), "A0", {-100, 0}, {150, 100});
        a1 = Box(panel->transform(), "A1", {100, 0}, {150, 100});
        viewport = Box(canvas->rectTransform(), "Viewport", {0, 300}, {200, 100});
        mask = viewport->gameObject()->AddComponent<Mask>();
        // Viewport spans x 260 to 460 and V0 spans 360 to 560, so the mask cuts V0 at its middle.
        v0 = Box(viewport->rectTransform(), "V0", {100, 0}, {200, 50});
        top = CreateCanvas("Top", 5);
        t0 = Box(top->rectTransform(), "T0", {0, -300}, {50, 50});
        camera = GameObject::Create("UICamera")->AddComponent<Camera>();
        // Half the view's height in world units: 12.8 units over 1280 pixels make 100 pixels a
        // unit.
        camera->orthographicSize = 6.4f;
        camera->transform()->SetPosition({0, 0, -10});
        camCanvas = CreateCanvas("CamCanvas", -1);
        camCanvas->renderMode = RenderMode::ScreenSpaceCamera;
        camCanvas->worldCamera = camera;
        camCanvas->planeDistance = 10;
        camCanvas->FitToScreen();
        c0 = Box(camCanvas->rectTransform(), "C0", {0, -500}, {100, 100});
        // WorldCanvas (order -2), a world-space canvas through the same camera: W0 (moves on the screen with
        // the camera, where the camera canvas follows it).
        worldCanvas = CreateCanvas("WorldCanvas", -2);
        worldCanvas->renderMode = RenderMode::WorldSpace;
        worldCanvas->worldCamera = camera;
        worldCanvas->rectTransform()->SetSizeDelta({100, 100});
        worldCanvas->rectTransform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        // At scale 0.01 the canvas is one unit wide, so W0 shows as 100 x 100 pixels around (360 -
        // 200, 640 + 200) = (160, 840).
        worldCanvas->rectTransform()->SetPosition({-2, 2, 0});
        w0 = Box(worldCanvas->rectTransform(), "W0", {0, 0}, {100, 100});
        w0->raycastTarget = false;  // drawn, never hit: a hit test leaves its rectangle to the next read
    }

    // A list built from nothing, as the first read of a new runtime would.
    std::vector<std::string> Fresh() {
        // The list is local and starts with nothing kept from earlier reads; only the text leaves
        // this method.
        UIDrawList fresh(runtime());
        return Describe(fresh.Items());
    }

    Canvas* canvas = nullptr;
    Canvas* top = nullptr;
    Canvas* camCanvas = nullptr;
    Canvas* worldCanvas = nullptr;
    Camera* camera = nullptr;
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    Mask* mask = nullptr;
    Image *a0 = nullptr, *a1 = nullptr, *viewport = nullptr, *v0 = nullptr, *t0 = nullptr, *c0 = nullptr,
          *w0 = nullptr;
};

// Runs each change against a new scene and compares the kept list with a fresh one. It also checks
// that the order was rebuilt exactly in the cases that say so.
TEST_F(DrawListTest, EachChangeBetweenTwoReadsIsSeenAsAfresh) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument because the table is made before any scene: the
        // pointers are read when the change runs, after Build has set them.
        std::function<void(DrawListTest&)> change;
        // False where only places change. True where the set of items, their order or their flags
        // change, which includes a canvas group's alpha and blocking.
        bool rebuildsOrder;
    };
    const std::vector<Case> cases = {
        {"a rect moved",
         [](DrawListTest& t) {
             t.a0->rectTransform()->SetAnchoredPosition({-120, 40});
         },
         false},
        {"a parent's size (a stretched child follows)",
         [](DrawListTest& t) {
             // Moving Panel's left edge in by 20 moves its centre by 10, so A0 and A1 shift 10
             // pixels to the right though their own transforms were not touched.
             static_cast<RectTransform*>(t.panel->transform())->SetOffsetMin({20, 0});
         },
         false},
        {"a panel turned and scaled",
         [](DrawListTest& t) {
             // With the scale on the next line, A0's centre goes from (-100, 0) to (-200, 0) and,
             // turned, to (0, -200). Its 150 x 100 box then shows 200 wide and 300 tall.
             t.panel->transform()->SetLocalEulerAngles({0, 0, 90});
             t.panel->transform()->SetLocalScale({2, 2, 1});
         },
         false},
        {"a mask moved (its clip follows)",
         [](DrawListTest& t) {
             // V0 is a child of Viewport, so both its rectangle and its clip must move.
             t.viewport->rectTransform()->SetAnchoredPosition({30, 200});
         },
         false},
        {"the camera of a camera canvas moved",
         [](DrawListTest& t) {
             // C0 stays where it was on the screen, as its canvas follows the camera; W0 is the
             // item that shows this change, moving by (-100, -50) pixels.
             t.camera->transform()->SetPosition({1, 0.5f, -10});
         },
         false},
        {"the camera's size", [](DrawListTest& t) { t.camera->orthographicSize = 3.2f; }, false},
        {"the camera's viewport (its canvas follows)",
         [](DrawListTest& t) {
             t.camera->rect = {0, 0, 1, 0.4f};
         },
         false},
        {"the camera's view matrix set",
         [](DrawListTest& t) {
             // The translation is applied after the view matrix, so it shifts what the camera sees
             // up by one unit, without any transform having changed.
             t.camera->SetWorldToCameraMatrix(Matrix4x4::Translate({0, 1, 0}) *
                                              t.camera->worldToCameraMatrix());
         },
         false},
        {"a widget switched off", [](DrawListTest& t) { t.a1->gameObject()->SetActive(false); }, true},
        {"a graphic disabled", [](DrawListTest& t) { t.a0->SetEnabled(false); }, true},
        {"a panel reparented",
         [](DrawListTest& t) { t.panel->transform()->SetParent(t.top->rectTransform()); }, true},
        {"sibling order", [](DrawListTest& t) { t.a0->transform()->SetAsLastSibling(); }, true},
        {"a widget made",
         [](DrawListTest& t) {
             Box(t.panel->transform(), "A2", {0, -200}, {10, 10});
         },
         true},
        {"a widget destroyed", [](DrawListTest& t) { Object::DestroyImmediate(t.a1->gameObject()); }, true},
        {"a canvas's sorting order", [](DrawListTest& t) { t.top->sortingOrder = -3; }, true},
        {"a canvas switched off", [](DrawListTest& t) { t.top->gameObject()->SetActive(false); }, true},
        {"a canvas group's alpha", [](DrawListTest& t) { t.group->alpha = 0.5f; }, true},
        {"a canvas group stops blocking", [](DrawListTest& t) { t.group->blocksRaycasts = false; }, true},
        {"a mask hides its graphic", [](DrawListTest& t) { t.mask->showMaskGraphic = false; }, true},
        {"a raycaster disabled",
         [](DrawListTest& t) { t.canvas->gameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         true},
        // A rebuild keeps the rectangles of the graphics that stayed: these move one as well.
        {"a widget switched off while its neighbour moved",
         [](DrawListTest& t) {
             t.a1->gameObject()->SetActive(false);
             // A0 stays in the list while A1 leaves it. If the rebuild kept A0's old rectangle, A0
             // would still be listed at x 185 instead of 165.
             t.a0->rectTransform()->SetAnchoredPosition({-120, 40});
         },
         true},
        {"a widget made while the camera of its canvas moved",
         [](DrawListTest& t) {
             Box(t.camCanvas->rectTransform(), "C1", {0, 0}, {10, 10});
             // C1 causes the rebuild, but W0 is the one at risk: its rectangle is stale although
             // neither it nor its canvas changed.
             t.camera->transform()->SetPosition({1, 0.5f, -10});
         },
         true},
        {"a widget made while the camera's size changed",
         [](DrawListTest& t) {
             Box(t.worldCanvas->rectTransform(), "W1", {20, 20}, {10, 10});
             t.camera->orthographicSize = 3.2f;
         },
         true},
        {"a mask's graphic hidden while the mask moved",
         [](DrawListTest& t) {
             t.mask->showMaskGraphic = false;
             t.viewport->rectTransform()->SetAnchoredPosition({30, 200});
         },
         true},
        {"a graphic of a class of its own made beside a moved one",
         [](DrawListTest& t) {
             // Plate adds nothing to Image but is a distinct type, so the list has to take it as a
             // graphic without knowing its exact class.
             struct Plate : Image {};
             GameObject* go = CreateUIObject("Plate", t.panel->transform());
             go->AddComponent<Plate>()->rectTransform()->SetSizeDelta({30, 30});
             t.a1->rectTransform()->SetAnchoredPosition({90, 10});
         },
         true},
    };
    // Each change read at once, and read after a hit test has brought up to date what a pointer can hit.
    for (const bool hitFirst : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (hitFirst ? ", read after a hit test" : ""));
            // The changes destroy, reparent and move widgets, so no case may inherit the scene of
            // the one before. Build has to follow Restart to refill the pointers, and the list is
            // fetched after both.
            Restart();
            Build();
            Step();
            auto& list = UIDrawList::Get();
            auto before = Describe(list.Items());
            ASSERT_EQ(before, Fresh());
            // Taken after the first read, so the initial build is not counted against the case.
            uint64_t rebuilds = list.rebuildCount();
            EXPECT_EQ(Describe(list.Items()), before);
            EXPECT_EQ(list.rebuildCount(), rebuilds) << "nothing changed, nothing rebuilt";
            c.change(*this);
            // Called only for its effect on the kept list; the result is dropped. A rebuild it
            // causes still counts, as the count was taken before.
            if (hitFirst) EventSystem::Get().RaycastAll({360, 640});
            auto after = Describe(list.Items());
            // Without this, a change that alters no item would pass the comparison with the fresh
            // list and prove nothing.
            EXPECT_NE(after, before) << "the change should show";
            EXPECT_EQ(after, Fresh());
            // Asks only whether the order was rebuilt, not how often. Fresh has just built a list
            // of its own, which must not show in this list's count.
            EXPECT_EQ(list.rebuildCount() > rebuilds, c.rebuildsOrder);
        }
    }
}

TEST_F(DrawListTest, AGraphicThatBecomesAHitTargetAfterItsCameraMovedIsHitWhereItNowShows) {
    Build();
    Step();
    UIDrawList::Get().Items();  // drawn: W0's rectangle is known
    auto& events = EventSystem::Get();
    const Vector2 at = EventSystem::ScreenPointOf(w0->gameObject());
    EXPECT_EQ(events.ObjectAt(at), nullptr) << "W0 takes no hits";
    // The camera moves while W0 is no target (its world canvas stays, so it moves on the screen): the hit
    // test in between leaves its rectangle alone.
    camera->transform()->SetPosition({1, 0.5f, -10});
    const Vector2 now = EventSystem::ScreenPointOf(w0->gameObject());
    // The camera's move of (1, 0.5) units shifts W0 by about 112 pixels. W0 reaches only 50 pixels
    // from its centre along each axis, so the old and new points need a real gap for the last two
    // checks to tell them apart.
    ASSERT_GT((now - at).magnitude(), 60);
    EXPECT_EQ(events.ObjectAt(now), nullptr);
    w0->raycastTarget = true;
    EXPECT_EQ(events.ObjectAt(now), w0->gameObject());
    EXPECT_EQ(events.ObjectAt(at), nullptr) << "not where it showed before the camera moved";
}

TEST_F(DrawListTest, ARectMovedAWidgetSwitchedOffAndAPanelReparentedInOneFrameAreSeenByTheNextQuery) {
    Build();
    Step();
    auto& events = EventSystem::Get();
    // The centres of A0, A1 and T0: for T0, (360, 640 - 300).
    const Vector2 left{260, 640}, right{460, 640}, below{360, 340};
    ASSERT_EQ(events.ObjectAt(left), a0->gameObject());
    ASSERT_EQ(events.ObjectAt(right), a1->gameObject());
    ASSERT_EQ(events.ObjectAt(below), t0->gameObject());
    // All within the frame, no step in between: each next query sees the change.
    a0->rectTransform()->SetAnchoredPosition({100, 0});
    EXPECT_EQ(events.ObjectAt(left), nullptr);
    EXPECT_EQ(events.ObjectAt(right), a1->gameObject()) << "A1, a later sibling, stays above the moved A0";
    a1->gameObject()->SetActive(false);
    EXPECT_EQ(events.ObjectAt(right), a0->gameObject());
    a0->gameObject()->SetActive(false);
    EXPECT_EQ(events.ObjectAt(right), nullptr);
    a1->gameObject()->SetActive(true);
    // Keeps the local values. Panel is as large as the Top canvas, so T0 stays at (360, 340) and
    // only its parent and canvas change.
    t0->transform()->SetParent(panel->transform(), false);
    EXPECT_EQ(events.ObjectAt(below), t0->gameObject());
    static_cast<RectTransform*>(panel->transform())->SetAnchoredPosition({0, 50});
    EXPECT_EQ(events.ObjectAt(below), nullptr) << "T0 moves with its new panel";
    EXPECT_EQ(events.ObjectAt({below.x, below.y + 50}), t0->gameObject());
    // Panel keeps its offset of 50, so A1 is now centred on (460, 690). A0 is still switched off,
    // which leaves a single hit.
    panel->transform()->SetParent(top->rectTransform(), false);
    auto hits = events.RaycastAll({right.x, right.y + 50});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, a1->gameObject());
    EXPECT_EQ(hits[0].canvas, top) << "the reparented panel is drawn and hit on its new canvas";
}

}  // namespace
