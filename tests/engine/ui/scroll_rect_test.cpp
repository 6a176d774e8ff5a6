// The scroll view: clamped drags, normalised positions and their read-back, drags that begin on a button,
// the wheel, and the template form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing_support::Box;

namespace {

// What the template's calls reach.
class ScrollTarget : public Component {
public:
    std::vector<std::string> hits;
    std::vector<std::string> moves;
};

ENGINE_REGISTRATION(ScrollTestTypes) {
    TypeRegistry::Get()
        .Component<ScrollTarget>("Tests.ScrollTarget")
        .Method("Hit", 1, [](ScrollTarget& t, const auto& args) { t.hits.push_back(args.at(0)); })
        .Method("Moved", 1, [](ScrollTarget& t, const auto& args) { t.moves.push_back(args.at(0)); });
}

class ScrollRectTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
    RectTransform* root = canvas->rectTransform();
    EventSystem& events = EventSystem::Get();

    // A viewport of `view` centred on the screen (360, 640), its content of `size` inside it.
    ScrollRect* MakeView(Vector2 view, Vector2 size, bool horizontal, bool vertical) {
        auto* viewport = Box(root, "Scroll", {0, 0}, view, Color::black());
        auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
        auto* c = Box(viewport->rectTransform(), "Content", {0, 0}, size)->rectTransform();
        scroll->content = c;
        scroll->horizontal = horizontal;
        scroll->vertical = vertical;
        return scroll;
    }
};

// Drags from the centre of the view by `drag` screen pixels (canvas units: the overlay canvas is unscaled).
TEST_F(ScrollRectTest, DragsMoveTheContentByThePointersTravelClampedAtBothEnds) {
    struct Case {
        int axis;  // 0 horizontal, 1 vertical
        float content, view, start, drag, expected;
        const char* rule;
    };
    const Case cases[] = {
        {0, 1000, 500, 0, -200, 0.4f, "left by 200 of a travel of 500"},
        {0, 2000, 500, 0, -300, 0.2f, "a longer content moves less a pixel"},
        {0, 1000, 500, 0, -600, 1, "clamped at the end"},
        {0, 1000, 500, 0, 150, 0, "clamped at the start"},
        {0, 2000, 500, 1, 750, 0.5f, "back from the end"},
        {0, 1000, 500, 1, -100, 1, "past the end stays at the end"},
        {0, 500, 500, 0, -200, 0, "a content as large as the view has no travel"},
        {0, 300, 500, 0, -200, 0, "a smaller content stays at its start"},
        {1, 900, 300, 0, 300, 0.5f, "up by 300: the view goes down the list"},
        {1, 900, 300, 0, -50, 0, "down from the top: clamped"},
        {1, 900, 300, 1, 100, 1, "clamped at the bottom"},
        {1, 200, 300, 0, 100, 0, "a short list stays at its top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ScrollRect* s = c.axis == 0 ? MakeView({c.view, 300}, {c.content, 300}, true, false)
                                    : MakeView({300, c.view}, {300, c.content}, false, true);
        if (c.axis == 0) {
            s->SetHorizontalNormalizedPosition(c.start);
        } else {
            s->SetVerticalNormalizedPosition(c.start);
        }
        Vector2 to = c.axis == 0 ? Vector2{360 + c.drag, 640} : Vector2{360, 640 + c.drag};
        events.Drag({360, 640}, to, 4);
        float got = c.axis == 0 ? s->horizontalNormalizedPosition() : s->verticalNormalizedPosition();
        EXPECT_NEAR(got, c.expected, 1e-5f);
        // The other axis never moves.
        EXPECT_EQ(c.axis == 0 ? s->verticalNormalizedPosition() : s->horizontalNormalizedPosition(), 0);
        EXPECT_FALSE(s->dragging());
        Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(ScrollRectTest, EdgesMeetTheViewportsAtZeroAndOne) {
    ScrollRect* s = MakeView({500, 300}, {1000, 900}, true, true);
    auto* c = s->content.get();
    s->SetNormalizedPosition({0, 0});
    // Left edges meet, top edges meet: the view spans 110..610 across and 490..790 up.
    EXPECT_EQ(ScreenRectOf(c, canvas).xMin(), 110);
    EXPECT_EQ(ScreenRectOf(c, canvas).yMax(), 790);
    s->SetNormalizedPosition({1, 1});
    EXPECT_EQ(ScreenRectOf(c, canvas).xMax(), 610);
    EXPECT_EQ(ScreenRectOf(c, canvas).yMin(), 490);
    EXPECT_EQ(s->normalizedPosition(), (Vector2{1, 1}));
}

TEST_F(ScrollRectTest, APositionSetIsReadBackExactlyUntilSomethingMovesIt) {
    ScrollRect* s = MakeView({500, 300}, {1234.5f, 300}, true, false);
    RectTransform* c = s->content.get();
    c->SetPivot({0, 0.5f});  // so a resize grows it to the right
    std::vector<Vector2> changes;
    s->onValueChanged.AddListener(this, [&](Vector2 v) { changes.push_back(v); });
    for (float v : {1.0f / 3.0f, 0.1f, 0.7f, 0.999f, 0.0f}) {
        s->SetHorizontalNormalizedPosition(v);
        EXPECT_EQ(s->horizontalNormalizedPosition(), v);
        Step(1);  // the after-update clamp leaves a content in range alone
        EXPECT_EQ(s->horizontalNormalizedPosition(), v);
    }
    EXPECT_EQ(changes.size(), 5u);
    s->SetHorizontalNormalizedPosition(0);  // unchanged: no report
    EXPECT_EQ(changes.size(), 5u);
    s->SetHorizontalNormalizedPosition(1.5f);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 1);
    s->SetHorizontalNormalizedPosition(-2);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 0);

    // A resize moves it: the getter answers the geometry.
    s->SetHorizontalNormalizedPosition(0.5f);
    c->SetSizeDelta({1500, 300});  // the left edge stays 367.25 left of the view's, the travel is now 1000
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.36725f, 1e-5f);
    // And so does a drag.
    s->SetHorizontalNormalizedPosition(0.25f);
    events.Drag({360, 640}, {260, 640}, 2);
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.35f, 1e-5f);
}

TEST_F(ScrollRectTest, AContentNoLargerThanItsViewportStaysAtZero) {
    ScrollRect* s = MakeView({500, 300}, {1000, 300}, true, false);
    RectTransform* c = s->content.get();
    s->SetHorizontalNormalizedPosition(1);
    std::vector<Vector2> changes;
    s->onValueChanged.AddListener(this, [&](Vector2 v) { changes.push_back(v); });
    c->SetSizeDelta({400, 300});  // shrinks about its centre, off the start
    Step(1);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
    EXPECT_EQ(ScreenRectOf(c, canvas).xMin(), 110) << "back on the viewport's left edge";
    EXPECT_THAT(changes, testing::SizeIs(1));
    s->SetHorizontalNormalizedPosition(0.6f);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
    EXPECT_EQ(ScreenRectOf(c, canvas).xMin(), 110);
    // Code that moves it off the start sees it back there after the frame.
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2{30, 0});
    Step(1);
    EXPECT_EQ(ScreenRectOf(c, canvas).xMin(), 110);
}

TEST_F(ScrollRectTest, ADragThatBeginsOnAButtonScrollsAndDoesNotClick) {
    ScrollRect* s = MakeView({500, 300}, {1000, 300}, true, false);
    auto* b = Box(s->content.get(), "Card", {-250, 0}, {200, 200})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener(this, [&] { ++clicks; });
    // The card sits at the screen's centre once the content is at its start.
    s->SetHorizontalNormalizedPosition(0);
    events.Drag({360, 640}, {160, 640}, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.4f, 1e-5f);
    EXPECT_NE(b->currentSelectionState(), Selectable::SelectionState::Pressed) << "the button got its up";
    // A short wobble under the drag threshold is still a click.
    s->SetHorizontalNormalizedPosition(0);
    events.Drag({360, 640}, {365, 640}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
    events.Click(b->gameObject());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollRectTest, TheWheelMovesAVerticalViewBySensitivityPerNotch) {
    ScrollRect* s = MakeView({300, 300}, {300, 700}, false, true);
    s->scrollSensitivity = 40;
    s->SetVerticalNormalizedPosition(0);
    // A button at the top of the list, under the pointer: the wheel over it still reaches the view.
    Box(s->content.get(), "Row", {0, 250}, {300, 200})->gameObject()->AddComponent<Button>();
    ASSERT_NE(events.ObjectAt({360, 640})->GetComponent<Button>(), nullptr);
    auto wheel = [&](float notches, Vector2 at = {360, 640}) {
        InputEvent e;
        e.kind = InputEvent::Kind::Scroll;
        e.position = at;
        e.scroll = notches;
        Input::Get().Queue(e);
        Step(1);
        return s->verticalNormalizedPosition();
    };
    EXPECT_FLOAT_EQ(wheel(-1), 0.1f) << "a notch down goes 40 of the 400 down the list";
    EXPECT_FLOAT_EQ(wheel(-3), 0.4f);
    EXPECT_FLOAT_EQ(wheel(2), 0.2f);
    EXPECT_FLOAT_EQ(wheel(-30), 1) << "clamped at the bottom";
    EXPECT_FLOAT_EQ(wheel(30), 0) << "and at the top";
    EXPECT_FLOAT_EQ(wheel(-1, {20, 20}), 0) << "not under the pointer";
    EXPECT_EQ(events.Scroll({360, 640}, -1), s->gameObject());
    EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 0.1f);

    // A view that scrolls only across ignores the wheel.
    Object::DestroyImmediate(s->gameObject());
    ScrollRect* across = MakeView({300, 300}, {900, 300}, true, false);
    across->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_EQ(events.Scroll({360, 640}, -2), across->gameObject());
    EXPECT_EQ(across->horizontalNormalizedPosition(), 0.5f);
}

TEST_F(ScrollRectTest, TheTemplateFormSetsEveryField) {
    auto* prefab = Resources::Load<Prefab>("Templates/ScrollView");
    ASSERT_NE(prefab, nullptr);
    GameObject* w = Instantiate(*prefab, root);
    auto* target = w->GetComponent<ScrollTarget>();
    auto* s = w->transform()->Find("Scroll")->gameObject()->GetComponent<ScrollRect>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->content.get(), w->transform()->Find("Scroll/Viewport/Content"));
    EXPECT_EQ(s->viewRect(), w->transform()->Find("Scroll/Viewport"));
    EXPECT_TRUE(s->horizontal);
    EXPECT_FALSE(s->vertical);
    EXPECT_EQ(s->scrollSensitivity, 25);
    EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
    // The viewport (500 wide) clips: the trigger beside the view hears the drag's events.
    events.Drag({360, 640}, {110, 640}, 5);
    EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.5f, 1e-5f);
    EXPECT_THAT(target->hits,
                ElementsAre("down", "begin", "drag", "drag", "drag", "drag", "drag", "up", "end"));
    ASSERT_FALSE(target->moves.empty());
    EXPECT_EQ(target->moves.back(), "0.500000,0.000000");
    EXPECT_FALSE(log().Contains(LogType::Error, "ScrollView"));
}

}  // namespace
