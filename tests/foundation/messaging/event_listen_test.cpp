/*
 * Drives a UI button with simulated clicks and drags and checks which stored action runs. The
 * component holds one click action at a time: setting another replaces it and returns a new token,
 * and a token can clear only the action it was issued for. Drag actions are set and removed
 * separately from click actions.
 */
#include "foundation/messaging/event_listen.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_helpers.h"

namespace {

using game::EventListen;

class EventListenTest : public testing_support::GameTest {
protected:
    // These members initialise in declaration order, and each of the next two needs the one before
    // it, so they must not be reordered.
    engine::Canvas* canvas = engine::CreateCanvas("Canvas", 0);
    engine::Image* button = testing_support::Box(canvas->rectTransform(), "Button", {0, 0}, {200, 100});
    EventListen* listen = button->gameObject()->AddComponent<EventListen>();
    engine::EventSystem& events = engine::EventSystem::Get();
};

TEST_F(EventListenTest, ClicksReachTheLatestAction) {
    std::vector<std::string> got;
    events.Click(button->gameObject());
    EXPECT_TRUE(got.empty()) << "no action set";
    listen->SetButtonClick([&] { got.push_back("first"); });
    listen->SetButtonClick([&] { got.push_back("second"); });
    events.Click(button->gameObject());
    EXPECT_EQ(got, std::vector<std::string>{"second"});
    listen->RemoveButtonClick();
    events.Click(button->gameObject());
    EXPECT_EQ(got, std::vector<std::string>{"second"});
}

TEST_F(EventListenTest, ATokenClearsOnlyItsOwnAction) {
    std::vector<std::string> got;
    const EventListen::Token old = listen->SetButtonClick([&] { got.push_back("old"); });
    const EventListen::Token current = listen->SetButtonClick([&] { got.push_back("current"); });
    EXPECT_FALSE(listen->RemoveButtonClick(old)) << "a replaced setting leaves the new action alone";
    events.Click(button->gameObject());
    EXPECT_EQ(got, std::vector<std::string>{"current"});
    EXPECT_TRUE(listen->RemoveButtonClick(current));
    EXPECT_FALSE(listen->HasButtonClick());
    // A token is spent once its action is cleared, so using it again reports false.
    EXPECT_FALSE(listen->RemoveButtonClick(current));

    // An action that clears itself while it runs finishes its own body.
    EventListen::Token self = 0;
    // The action captures self by reference because the token is known only after SetButtonClick
    // returns. Its push_back after the removal still uses the captures, so they must survive until
    // the body ends.
    self = listen->SetButtonClick([&] {
        listen->RemoveButtonClick(self);
        got.push_back("once");
    });
    events.Click(button->gameObject());
    events.Click(button->gameObject());
    EXPECT_EQ(got, (std::vector<std::string>{"current", "once"}));
}

TEST_F(EventListenTest, EveryDragStepCallsTheDragAction) {
    int drags = 0, clicks = 0;
    listen->SetDrag([&] { ++drags; });
    listen->SetButtonClick([&] { ++clicks; });
    // The pointer covers 60 units in 4 moves, 15 at a time. Early moves may be used up by the drag
    // threshold, so the check asks for at least 2 calls and not exactly 4.
    events.Drag({360, 640}, {420, 640}, 4);
    EXPECT_GE(drags, 2) << "each move after the drag threshold";
    EXPECT_EQ(clicks, 0) << "a drag is no click";
    int before = drags;
    listen->RemoveDrag();
    events.Drag({360, 640}, {420, 640}, 4);
    EXPECT_EQ(drags, before);
}

}  // namespace
