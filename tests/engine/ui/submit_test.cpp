// Submit: sent to the object the last pointer down selected, or the first one above it that handles it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::Box;

namespace {

// Shared by every SubmitTaker, so it outlives a single test; the fixture's constructor empties it
// before each one.
std::vector<std::string> submitted;

class SubmitTaker : public Component, public ISubmitHandler {
public:
    // Records both the object that handled the submit and the one that was selected, which differ
    // when a parent takes it. The selection is used without a check, so this relies on Submit
    // calling no handler when nothing is selected.
    void OnSubmit(BaseEventData& e) override {
        submitted.push_back(gameObject()->name() + " for " + e.selectedObject.get()->name());
    }
};

class SubmitTest : public testing_support::EngineTest {
protected:
    SubmitTest() { submitted.clear(); }
    Canvas* canvas = CreateCanvas();
    EventSystem& events = EventSystem::Get();
};

TEST_F(SubmitTest, GoesToTheSelectedObjectOrTheFirstParentThatTakesIt) {
    Image* panel = Box(canvas->rectTransform(), "Panel", {0, 0}, {400, 400});
    Image* knob = Box(panel->rectTransform(), "Knob", {0, 0}, {100, 100});
    // The recorder is no submit handler, so a click selects Knob itself while Submit has to climb
    // to Panel.
    knob->gameObject()->AddComponent<testing_support::PointerRecorder>();
    auto* taker = panel->gameObject()->AddComponent<SubmitTaker>();
    // Own spans 890 to 990 up the screen, clear of the panel, whose top is at 840.
    Image* own = Box(canvas->rectTransform(), "Own", {0, 300}, {100, 100});
    own->gameObject()->AddComponent<SubmitTaker>();

    EXPECT_EQ(events.Submit(), nullptr) << "nothing selected yet";
    EXPECT_THAT(submitted, IsEmpty());

    events.Click(knob->gameObject());
    EXPECT_EQ(events.currentSelectedGameObject(), knob->gameObject());
    // Submit returns the object that handled it, not the selected one.
    EXPECT_EQ(events.Submit(), panel->gameObject());
    events.Click(own->gameObject());
    EXPECT_EQ(events.Submit(), own->gameObject());
    EXPECT_THAT(submitted, ElementsAre("Panel for Knob", "Own for Own"));

    taker->SetEnabled(false);
    // Knob is clicked again because the selection had moved to Own. With Panel's handler off there
    // is none left on the way up.
    events.Click(knob->gameObject());
    EXPECT_EQ(events.Submit(), nullptr) << "a disabled handler takes nothing";
    events.ClickAt({5, 5});  // a down on nothing selects nothing
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_EQ(events.Submit(), nullptr);
    EXPECT_EQ(submitted.size(), 2u);
}

TEST_F(SubmitTest, AReturnKeyGoingDownSubmits) {
    Image* own = Box(canvas->rectTransform(), "Own", {0, 0}, {100, 100});
    own->gameObject()->AddComponent<SubmitTaker>();
    events.Click(own->gameObject());
    InputEvent key;
    key.kind = InputEvent::Kind::KeyDown;
    // Space goes first to show that it submits nothing. The release of Return adds nothing either,
    // so one entry is expected from the three events.
    key.key = KeyCode::Space;
    Input::Get().Queue(key);
    key.key = KeyCode::Return;
    Input::Get().Queue(key);
    key.kind = InputEvent::Kind::KeyUp;
    Input::Get().Queue(key);
    Step();
    EXPECT_THAT(submitted, ElementsAre("Own for Own"));
}

}  // namespace
