// The pointer-event trigger: its lists run on its object's events beside the other handlers there, and an
// event it has no list for passes as if it were not there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::Box;

namespace {

// Gives each test a canvas and one log, `heard`, into which the listeners made by Listen write the
// name of their event, so a test can check which events arrived and in what order.
class EventTriggerTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
    // Members are initialised in the order they are declared, so `canvas` has to stay above this
    // one.
    RectTransform* root = canvas->rectTransform();
    EventSystem& events = EventSystem::Get();
    std::vector<std::string> heard;

    // Listens on the lists named in `which` (of "down up click begin drag end").
    EventTrigger* Listen(GameObject* go, std::initializer_list<const char*> which) {
        auto* t = go->AddComponent<EventTrigger>();
        // Each name becomes a std::string, so the comparisons below are of text and not of
        // pointers.
        for (std::string name : which) {
            // The last branch takes whatever matched nothing before it, so a misspelt name would
            // listen on onEndDrag.
            UIEvent<>* list = name == "down"    ? &t->onPointerDown
                              : name == "up"    ? &t->onPointerUp
                              : name == "click" ? &t->onPointerClick
                              : name == "begin" ? &t->onBeginDrag
                              : name == "drag"  ? &t->onDrag
                                                : &t->onEndDrag;
            // The name is captured by value because the loop variable is gone by the time the
            // event runs.
            list->AddListener(this, [this, name] { heard.push_back(name); });
        }
        return t;
    }
};

TEST_F(EventTriggerTest, EachListRunsOnItsEvent) {
    GameObject* pad = Box(root, "Pad", {0, 0}, {300, 300})->gameObject();
    Listen(pad, {"down", "up", "click", "begin", "drag", "end"});
    events.Click(pad);
    EXPECT_THAT(heard, ElementsAre("down", "up", "click"));
    heard.clear();
    // The pad reaches up to y 790, so the release at 740 is still over it: it is the drag, not
    // leaving the pad, that keeps the click away. Three steps give three "drag" entries.
    events.Drag({360, 640}, {360, 740}, 3);
    EXPECT_THAT(heard, ElementsAre("down", "begin", "drag", "drag", "drag", "up", "end"));
    heard.clear();
    // A held press: the down now, the up at the release.
    events.PointerDown({360, 640});
    EXPECT_THAT(heard, ElementsAre("down"));
    events.PointerUp({360, 640});
    EXPECT_THAT(heard, ElementsAre("down", "up", "click"));
    heard.clear();
    pad->GetComponent<EventTrigger>()->SetEnabled(false);
    events.Click(pad);
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(EventTriggerTest, ItRunsBesideTheButtonOnItsObject) {
    auto* b = Box(root, "Up", {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener(this, [&] { ++clicks; });
    // No click list here, so the button's click is counted in `clicks` but does not appear in
    // `heard`.
    Listen(b->gameObject(), {"down", "up"});
    events.Click(b->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(heard, ElementsAre("down", "up"));
    events.PointerDown({360, 640});
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed) << "the button took the down";
    events.PointerUp({360, 640});
    EXPECT_EQ(clicks, 2);
    EXPECT_THAT(heard, ElementsAre("down", "up", "down", "up"));
}

TEST_F(EventTriggerTest, WithoutDragListsADragPassesToTheScrollViewAbove) {
    auto* viewport = Box(root, "Scroll", {0, 0}, {500, 300});
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    // The content is 500 wider than the view and starts with their left edges aligned, which is
    // position 0. The card at -250 inside it therefore lies at the screen's centre, where the drag
    // starts.
    auto* content = Box(viewport->rectTransform(), "Content", {250, 0}, {1000, 300})->rectTransform();
    scroll->content = content;
    GameObject* card = Box(content, "Card", {-250, 0}, {200, 200})->gameObject();
    Listen(card, {"down", "up"});
    events.Drag({360, 640}, {260, 640}, 4);
    // A drag of 100 pixels to the left out of 500 hidden ones gives 100 / 500 = 0.2.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.2f, 1e-5f);
    EXPECT_THAT(heard, ElementsAre("down", "up")) << "the press ends when the drag begins";

    // With a drag list the card takes its drags itself: the view stays.
    heard.clear();
    scroll->SetHorizontalNormalizedPosition(0);
    // Destroy does its work in the step that follows, so the old trigger is gone before Listen
    // adds another and cannot log a second time.
    Object::Destroy(card->GetComponent<EventTrigger>());
    Step(1);
    // There is no list for the drag steps themselves: the begin and end lists are enough for the
    // card to claim the whole drag.
    Listen(card, {"begin", "end"});
    events.Drag({360, 640}, {260, 640}, 4);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
    EXPECT_THAT(heard, ElementsAre("begin", "end"));
}

TEST_F(EventTriggerTest, TheScrollViewsOwnTriggerHearsTheBeginAndEndOfItsDrags) {
    auto* viewport = Box(root, "Scroll", {0, 0}, {500, 300});
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->content = Box(viewport->rectTransform(), "Content", {250, 0}, {1000, 300})->rectTransform();
    std::vector<float> atBegin, atEnd;
    auto* t = viewport->gameObject()->AddComponent<EventTrigger>();
    // Records the position at the moment of the event, which shows that the begin is heard before
    // the view has moved and the end after the last step.
    t->onBeginDrag.AddListener(this, [&] { atBegin.push_back(scroll->horizontalNormalizedPosition()); });
    t->onEndDrag.AddListener(this, [&] { atEnd.push_back(scroll->horizontalNormalizedPosition()); });
    // A button in the content: the drag begins on it.
    Box(scroll->content.get(), "Card", {-250, 0}, {200, 200})->gameObject()->AddComponent<Button>();
    // The button does not take drags, so this one goes up to the scroll view and its trigger: 250
    // pixels of 500 hidden ones end at 0.5.
    events.Drag({360, 640}, {110, 640}, 5);
    EXPECT_THAT(atBegin, ElementsAre(0.0f));
    ASSERT_EQ(atEnd.size(), 1u);
    EXPECT_NEAR(atEnd[0], 0.5f, 1e-5f);
}

}  // namespace
