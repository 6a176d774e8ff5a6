// The mouse as a finger, the last position of each pointer, and the pointer trigger's event lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_trigger.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing_support::Box;
using testing_support::PointerRecorder;

namespace {

// Keeps the calls in the order they arrive, so a test can check the order of down and up as well
// as their number.
class Slots : public Component {
public:
    std::vector<std::string> calls;
};

// The type name and method names are the strings the template below uses, so they must change
// together. Each method takes one text argument and joins it to its own word, as in "down 2".
ENGINE_REGISTRATION(PointerInputTestTypes) {
    TypeRegistry::Get()
        .Component<Slots>("Tests.Slots")
        .Method("Down", 1, [](Slots& s, const auto& a) { s.calls.push_back("down " + a.at(0)); })
        .Method("Up", 1, [](Slots& s, const auto& a) { s.calls.push_back("up " + a.at(0)); });
}

class PointerInputTest : public testing_support::EngineTest {
protected:
    // Members are initialised in the order they are declared, so canvas has to stay above root,
    // which is read from it.
    Canvas* canvas = CreateCanvas("Canvas", 0);
    RectTransform* root = canvas->rectTransform();
    EventSystem& events = EventSystem::Get();

    static int CountOf(const PointerRecorder* r, const std::string& e) {
        return static_cast<int>(std::count(r->events.begin(), r->events.end(), e));
    }
};

// Sends each sequence through the input queue to an area as large as the screen and counts what a
// recorder on it hears. The sequences are run with the flag off and on: hovering then enters or
// does not, and a release then leaves the pointer inside or makes it exit.
TEST_F(PointerInputTest, TheMouseActingAsAFingerEntersAtItsPressAndLeavesAtItsRelease) {
    struct Case {
        const char* what;
        bool asTouch;
        std::vector<InputEvent::Kind> sequence;  // at 360, 640 + 20 px a step along x
        int enter, exit, down, up, drag;
    } cases[] = {
        {"hovering mouse",
         false,
         {InputEvent::Kind::PointerMove, InputEvent::Kind::PointerMove},
         1,
         0,
         0,
         0,
         0},
        {"mouse as a finger, no button",
         true,
         {InputEvent::Kind::PointerMove, InputEvent::Kind::PointerMove},
         0,
         0,
         0,
         0,
         0},
        {"pressed drag",
         false,
         {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerMove, InputEvent::Kind::PointerMove,
          InputEvent::Kind::PointerUp},
         1,
         0,
         1,
         1,
         2},
        {"pressed drag as a finger",
         true,
         {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerMove, InputEvent::Kind::PointerMove,
          InputEvent::Kind::PointerUp},
         1,
         1,
         1,
         1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.mouseActsAsTouch = c.asTouch;
        auto* area = Box(root, "Area", {0, 0}, {720, 1280});
        auto* r = area->gameObject()->AddComponent<PointerRecorder>();
        float x = 300;
        // Each event is queued and given its own frame, 20 further right than the last. A pressed
        // drag goes down at 300, moves at 320 and 340 and comes up at 360, so two drags are
        // counted, one for each move.
        for (InputEvent::Kind k : c.sequence) {
            Input::Get().Queue({k, {x, 640}});
            Step(1);
            x += 20;
        }
        // The counts are read before the mouse is sent outside, so that move cannot add to them.
        EXPECT_EQ(CountOf(r, "enter"), c.enter);
        EXPECT_EQ(CountOf(r, "exit"), c.exit);
        EXPECT_EQ(CountOf(r, "down"), c.down);
        EXPECT_EQ(CountOf(r, "up"), c.up);
        EXPECT_EQ(CountOf(r, "drag"), c.drag);
        // Leave the mouse outside for the next case.
        events.mouseActsAsTouch = false;
        Input::Get().Queue({InputEvent::Kind::PointerMove, {-50, -50}});
        Step(1);
        // The frame after Destroy lets the old area go before the next case puts a new one in the
        // same place.
        Object::Destroy(area->gameObject());
        Step(1);
    }
}

TEST_F(PointerInputTest, APointersLastPositionComesFromQueuedInputAndDirectCalls) {
    // Pointer -1 is the one queued mouse input moves; before it has moved its position reads as
    // zero.
    EXPECT_EQ(events.PointerPosition(-1), (Vector2{0, 0}));
    Input::Get().Queue({InputEvent::Kind::PointerMove, {10, 20}});
    Step(1);
    EXPECT_EQ(events.PointerPosition(-1), (Vector2{10, 20}));
    // The last argument is the pointer's id. Pointer 3 gets its own position, and the mouse's
    // stays at (10, 20).
    events.PointerDown({30, 40}, 0, 3);
    events.PointerMove({35, 45}, 3);
    EXPECT_EQ(events.PointerPosition(3), (Vector2{35, 45}));
    EXPECT_EQ(events.PointerPosition(-1), (Vector2{10, 20}));
    // With no id given, PointerMove and PointerPosition have to agree on the same default pointer.
    events.PointerMove({50, 60});
    EXPECT_EQ(events.PointerPosition(), (Vector2{50, 60}));
}

TEST_F(PointerInputTest, APointerTriggerRunsItsListsOnTheDownAndUpItTakes) {
    // In these braces a list of pairs that each start with a string becomes a JSON object and
    // other lists become arrays, which is why a single component needs an extra pair. Bar holds
    // the Slots component; its child Slot2 has the image and the trigger that calls it.
    const nlohmann::json j = {{"name", "Bar"},
                              {"transform", {{"kind", "RectTransform"}, {"sizeDelta", {720, 1280}}}},
                              {"components", {{{"type", "Tests.Slots"}}}},
                              {"children",
                               {{{"name", "Slot2"},
                                 {"transform", {{"kind", "RectTransform"}, {"sizeDelta", {720, 1280}}}},
                                 {"components",
                                  {{{"type", "UI.Image"}},
                                   {{"type", "UI.PointerTrigger"},
                                    {"fields",
                                     {{"onPointerDown",
                                       {{{"target", {{"ref", ""}, {"component", "Tests.Slots"}}},
                                         {"method", "Down"},
                                         {"args", {"2"}}}}},
                                      {"onPointerUp",
                                       {{{"target", {{"ref", ""}, {"component", "Tests.Slots"}}},
                                         {"method", "Up"},
                                         {"args", {"2"}}}}}}}}}}}}}};
    GameObject* bar = Instantiate(TemplateNode::Parse(j, "test"), "test", root);
    auto* slot = bar->transform()->Find("Slot2");
    ASSERT_TRUE(slot);
    auto* rect = dynamic_cast<RectTransform*>(slot);
    ASSERT_TRUE(rect);
    events.PointerDown({360, 640});
    events.PointerUp({360, 640});
    EXPECT_THAT(bar->GetComponent<Slots>()->calls, testing::ElementsAre("down 2", "up 2"));
    // A press elsewhere reaches nothing.
    rect->SetSizeDelta({10, 10});
    // Slot2 covered the whole screen until now. At 10 by 10 around its centre it no longer reaches
    // (5, 5), so the count stays at two.
    events.PointerDown({5, 5});
    events.PointerUp({5, 5});
    EXPECT_EQ(bar->GetComponent<Slots>()->calls.size(), 2u);
}

}  // namespace
