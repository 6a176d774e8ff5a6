#include "engine/ui/event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing_support::Box;
using testing_support::PointerRecorder;

namespace {

class EventSystemTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas("Canvas", 0);
    RectTransform* root = canvas->rectTransform();
    EventSystem& events = EventSystem::Get();

    PointerRecorder* Recorder(Graphic* g) { return g->gameObject()->AddComponent<PointerRecorder>(); }
};

// A cover that lets hits through only inside a hole (what a tutorial highlight needs).
class HoleFilter : public Component, public ICanvasRaycastFilter {
public:
    Rect hole;
    bool IsRaycastLocationValid(Vector2 p, const Camera*) const override { return !hole.Contains(p); }
};

TEST_F(EventSystemTest, TheTopmostGraphicTakesTheHit) {
    auto* back = Box(root, "Back", {0, 0}, {200, 200});
    auto* front = Box(root, "Front", {50, 0}, {200, 200});  // a later sibling is drawn above
    EXPECT_EQ(events.ObjectAt({400, 640}), front->gameObject());
    EXPECT_EQ(events.ObjectAt({300, 640}), back->gameObject());
    EXPECT_EQ(events.ObjectAt({10, 10}), nullptr);
    auto hits = events.RaycastAll({400, 640});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject, back->gameObject());

    // A canvas with a higher sorting order is above, whatever the scene order.
    Canvas* low = CreateCanvas("Low", -5);
    Box(low->rectTransform(), "LowBox", {0, 0}, {720, 1280});
    EXPECT_EQ(events.ObjectAt({400, 640}), front->gameObject());
    Canvas* high = CreateCanvas("High", 5);
    auto* top = Box(high->rectTransform(), "HighBox", {0, 0}, {720, 1280});
    EXPECT_EQ(events.ObjectAt({400, 640}), top->gameObject());
    // A nested canvas with override sorting leaves its parent's order.
    auto* nested = Box(root, "Nested", {0, 0}, {100, 100});
    auto* nc = nested->gameObject()->AddComponent<Canvas>();
    nc->overrideSorting = true;
    nc->sortingOrder = 10;
    EXPECT_EQ(events.ObjectAt({360, 640}), nested->gameObject());
}

TEST_F(EventSystemTest, WhatDoesNotTakeHits) {
    auto* back = Box(root, "Back", {0, 0}, {200, 200});
    auto* label = Box(root, "Label", {0, 0}, {200, 200});
    label->raycastTarget = false;
    EXPECT_EQ(events.ObjectAt({360, 640}), back->gameObject());

    auto* group = Box(root, "Group", {0, 0}, {200, 200});
    auto* cg = group->gameObject()->AddComponent<CanvasGroup>();
    cg->blocksRaycasts = false;
    EXPECT_EQ(events.ObjectAt({360, 640}), back->gameObject());

    auto* hidden = Box(root, "Hidden", {0, 0}, {200, 200});
    hidden->gameObject()->SetActive(false);
    EXPECT_EQ(events.ObjectAt({360, 640}), back->gameObject());

    // A canvas without a raycaster is drawn but not hit.
    auto* plain = CreateUIObject("Plain");
    plain->AddComponent<Canvas>()->sortingOrder = 50;
    Box(plain->transform(), "Unhittable", {0, 0}, {720, 1280});
    EXPECT_EQ(events.ObjectAt({360, 640}), back->gameObject());
}

TEST_F(EventSystemTest, MasksClipHitsToTheirRectangle) {
    auto* viewport = Box(root, "Viewport", {0, 0}, {100, 100});
    viewport->raycastTarget = false;
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* row = Box(viewport->rectTransform(), "Row", {0, 0}, {400, 50});
    EXPECT_EQ(events.ObjectAt({360, 640}), row->gameObject());
    EXPECT_EQ(events.ObjectAt({500, 640}), nullptr);  // on the row, outside the mask
}

TEST_F(EventSystemTest, AFullScreenCoverShieldsWhatIsBehindIt) {
    auto* button = Box(root, "Button", {0, 0}, {200, 80});
    int clicks = 0;
    button->gameObject()->AddComponent<Button>()->onClick.AddListener(this, [&] { ++clicks; });
    EXPECT_EQ(events.Click("Canvas/Button"), button->gameObject());
    EXPECT_EQ(clicks, 1);

    auto* cover = Box(root, "Cover", {0, 0}, {720, 1280}, {0, 0, 0, 0.3f});
    cover->rectTransform()->Stretch();
    // Clicking the button by its path goes through the same hit test: the cover takes it.
    EXPECT_EQ(events.Click("Canvas/Button"), cover->gameObject());
    EXPECT_EQ(clicks, 1);

    // A hole in the cover lets touches through only inside it.
    auto* hole = cover->gameObject()->AddComponent<HoleFilter>();
    hole->hole = {300, 600, 120, 80};
    EXPECT_EQ(events.ClickAt({360, 640}), button->gameObject());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events.ClickAt({440, 640}), cover->gameObject());
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PointerEventSequences) {
    auto* a = Box(root, "A", {-100, 0}, {100, 100});
    auto* b = Box(root, "B", {100, 0}, {100, 100});
    auto* ra = Recorder(a);
    auto* rb = Recorder(b);

    events.ClickAt({260, 640});
    EXPECT_THAT(ra->events, ElementsAre("enter", "down", "up", "click"));
    ra->events.clear();

    // Moving from A to B: exit A, enter B. A press that ends over another object is no click.
    events.PointerDown({260, 640});
    events.PointerMove({262, 641});  // under the drag threshold
    events.PointerUp({460, 640});
    EXPECT_THAT(ra->events, ElementsAre("down", "exit", "up"));
    EXPECT_THAT(rb->events, ElementsAre("enter"));
    ra->events.clear();
    rb->events.clear();

    // A drag: begin after the threshold, a drag step per move, end at the release; no click.
    events.Drag({460, 640}, {500, 640}, 4);
    EXPECT_THAT(rb->events,
                ElementsAre("down", "begin-drag", "drag", "drag", "drag", "drag", "up", "end-drag"));
}

TEST_F(EventSystemTest, HandlersAboveTheHitGraphicTakeTheEvent) {
    auto* card = Box(root, "Card", {0, 0}, {300, 300});
    auto* icon = Box(card->rectTransform(), "Icon", {0, 0}, {50, 50});
    int clicks = 0;
    card->gameObject()->AddComponent<Button>()->onClick.AddListener(this, [&] { ++clicks; });
    EXPECT_EQ(events.ClickAt({360, 640}), icon->gameObject());
    EXPECT_EQ(clicks, 1);
    // A disabled handler is skipped.
    card->gameObject()->GetComponent<Button>()->SetEnabled(false);
    events.ClickAt({360, 640});
    EXPECT_EQ(clicks, 1);
}

// The handlers of an object are chosen when the event is sent: a button that hides itself when clicked
// leaves the click to the object's other handlers (a tutorial's relay after it), and a handler destroyed
// by an earlier one gets nothing.
TEST_F(EventSystemTest, AButtonThatHidesItselfLeavesTheClickToTheOtherHandlers) {
    auto* box = Box(root, "Box", {0, 0}, {200, 200});
    auto* button = box->gameObject()->AddComponent<Button>();
    auto* after = Recorder(box);
    button->onClick.AddListener(this, [&] { box->gameObject()->SetActive(false); });
    events.ClickAt({360, 640});
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_THAT(after->events, testing::Contains("click"));

    box->gameObject()->SetActive(true);
    after->events.clear();
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [&] { engine::Object::DestroyImmediate(after); });
    events.ClickAt({360, 640});
    // Nothing reached the destroyed recorder (the test would crash or see it otherwise).
    EXPECT_EQ(box->gameObject()->GetComponent<PointerRecorder>(), nullptr);
}

TEST_F(EventSystemTest, QueuedInputIsHandledInTheFrameAndReleaseIsReported) {
    auto* a = Box(root, "A", {0, 0}, {100, 100});
    auto* r = Recorder(a);
    Input::Get().Queue({InputEvent::Kind::PointerDown, {360, 640}});
    Step(1);
    EXPECT_FALSE(events.PointerReleasedThisFrame());
    EXPECT_TRUE(events.PointerPressedThisFrame());
    Input::Get().Queue({InputEvent::Kind::PointerUp, {360, 640}});
    Step(1);
    EXPECT_TRUE(events.PointerReleasedThisFrame());
    Step(1);
    EXPECT_FALSE(events.PointerReleasedThisFrame());
    EXPECT_THAT(r->events, ElementsAre("enter", "down", "up", "click"));

    // Touches: a finger hovers only while it is down.
    r->events.clear();
    InputEvent begin{InputEvent::Kind::TouchBegin, {360, 640}};
    begin.fingerId = 3;
    InputEvent end = begin;
    end.kind = InputEvent::Kind::TouchEnd;
    Input::Get().Queue(begin);
    Input::Get().Queue(end);
    Step(1);
    EXPECT_THAT(r->events, ElementsAre("enter", "down", "up", "click", "exit"));
}

TEST_F(EventSystemTest, WithMultiTouchOffOnlyTheFirstHeldFingerReachesTheWidgets) {
    auto* left = Recorder(Box(root, "Left", {-200, 0}, {200, 200}));
    auto* right = Recorder(Box(root, "Right", {200, 0}, {200, 200}));
    auto touch = [](InputEvent::Kind kind, int finger, Vector2 at) {
        InputEvent e{kind, at};
        e.fingerId = finger;
        Input::Get().Queue(e);
    };
    const Vector2 l{160, 640}, r{560, 640};
    EXPECT_TRUE(Input::multiTouchEnabled());
    Input::SetMultiTouchEnabled(false);
    touch(InputEvent::Kind::TouchBegin, 1, l);
    touch(InputEvent::Kind::TouchBegin, 2, r);  // a second finger while the first is held
    touch(InputEvent::Kind::TouchEnd, 2, r);
    touch(InputEvent::Kind::TouchEnd, 1, l);
    Step(1);
    EXPECT_THAT(left->events, ElementsAre("enter", "down", "up", "click", "exit"));
    EXPECT_TRUE(right->events.empty());
    // Once the first is lifted, the next finger is the one.
    touch(InputEvent::Kind::TouchBegin, 2, r);
    touch(InputEvent::Kind::TouchEnd, 2, r);
    Step(1);
    EXPECT_THAT(right->events, ElementsAre("enter", "down", "up", "click", "exit"));
    // On again, every finger reaches them.
    Input::SetMultiTouchEnabled(true);
    left->events.clear();
    right->events.clear();
    touch(InputEvent::Kind::TouchBegin, 1, l);
    touch(InputEvent::Kind::TouchBegin, 2, r);
    Step(1);
    EXPECT_THAT(left->events, ElementsAre("enter", "down"));
    EXPECT_THAT(right->events, ElementsAre("enter", "down"));
}

TEST_F(EventSystemTest, ACameraCanvasCoversItsCamerasRectangleAndIsHitOnlyInsideIt) {
    // A camera over the lower 40 % of the screen, 10 units across, showing layer 8.
    auto* camGo = GameObject::Create("Yard");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* yard = camGo->AddComponent<Camera>();
    yard->rect = {0, 0, 1, 0.4f};
    yard->orthographicSize = 5.0f / (720.0f / 512.0f);
    yard->cullingMask = 1 << 8;
    yard->depth = 1;
    // A screen-space canvas of that camera: a stretched child covers exactly its rectangle.
    Canvas* below = CreateCanvas("Below", -10);
    below->renderMode = RenderMode::ScreenSpaceCamera;
    below->worldCamera = yard;
    below->FitToScreen();
    auto* surface = Box(below->rectTransform(), "Surface", {0, 0}, {0, 0});
    surface->rectTransform()->Stretch();
    Rect r = ScreenRectOf(surface->rectTransform(), below);
    EXPECT_NEAR(r.x, 0, 0.01f);
    EXPECT_NEAR(r.y, 0, 0.01f);
    EXPECT_NEAR(r.width, 720, 0.01f);
    EXPECT_NEAR(r.height, 512, 0.01f);
    // A world-space canvas on layer 8 without a camera of its own: drawn by the yard camera, 4 x 2 units
    // around (0, 3), so its top reaches above the camera's rectangle (world y 3.56).
    Canvas* world = CreateCanvas("Shaft", 0);
    world->gameObject()->SetLayer(8);
    world->renderMode = RenderMode::WorldSpace;
    RectTransform* wrt = world->rectTransform();
    wrt->SetSizeDelta({400, 200});
    wrt->SetLocalScale({0.01f, 0.01f, 0.01f});
    wrt->SetPosition({0, 3, 0});
    auto* button = Box(wrt, "Button", {0, 0}, {400, 200});
    EXPECT_EQ(world->eventCamera(), yard);
    auto screenOf = [&](float worldY) { return yard->WorldToScreenPoint({0, worldY, 0}); };
    Vector3 inside = screenOf(2.5f), above = screenOf(3.8f);
    ASSERT_LT(inside.y, 512);
    ASSERT_GT(above.y, 512);
    EXPECT_EQ(events.ObjectAt({inside.x, inside.y}), button->gameObject());
    EXPECT_EQ(events.ObjectAt({above.x, above.y}), nullptr);  // above the viewport: not drawn, not hit
    // The camera moves up a unit: what it shows moves down the screen, seen by the next query.
    Vector3 belowButton = screenOf(1.2f);
    EXPECT_NE(events.ObjectAt({belowButton.x, belowButton.y}), button->gameObject());
    camGo->transform()->SetPosition({0, 1, -10});
    EXPECT_EQ(events.ObjectAt({belowButton.x, belowButton.y}), button->gameObject());
    // A world object's screen point is taken through the camera that draws its layer.
    auto* crate = GameObject::Create("Crate");
    crate->SetLayer(8);
    crate->transform()->SetPosition({0, 1, 0});
    Vector2 p = EventSystem::ScreenPointOf(crate);
    EXPECT_NEAR(p.y, 256, 0.01f);
}

TEST_F(EventSystemTest, DrawOrderFollowsCanvasOrderThenSiblings) {
    Canvas* high = CreateCanvas("High", 3);
    Box(high->rectTransform(), "H", {0, 0}, {10, 10});
    Box(root, "First", {0, 0}, {10, 10});
    Box(root, "Second", {0, 0}, {10, 10});
    auto* t = CreateUIObject("Caption", root)->AddComponent<Text>();
    t->text = "hello";
    std::vector<std::string> order;
    for (const auto& c : CollectUIDrawCommands())
        order.push_back(c.objectPath);
    EXPECT_THAT(order, ElementsAre("Canvas/First", "Canvas/Second", "Canvas/Caption", "High/H"));
    auto cmds = CollectUIDrawCommands();
    EXPECT_EQ(cmds[2].kind, UIDrawCommand::Kind::Text);
    EXPECT_EQ(cmds[2].text, "hello");
    EXPECT_EQ(cmds[0].rect, (Rect{355, 635, 10, 10}));
}

}  // namespace
