// SliderToggle: a change slides the knob from end to end over 0.1 s and is reported; clicks with the
// primary button and submits toggle it.
#include "ui/widgets/slider_toggle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/widgets/gallery_fixture.h"

using namespace engine;
using game::SliderToggle;
using testing::ElementsAre;

namespace {

// Drives one switch through code, clicks and submits and compares the knob's place and the
// reported changes with what the action should cause. The constructor registers a listener that
// appends each reported state to changes, so the vector holds a test's history in order. KnobX
// measures the knob relative to the track, which keeps the expected numbers free of where and how
// large the switch is drawn.
class SliderToggleTest : public testing_support::GalleryTest {
protected:
    SliderToggleTest() {
        // The members below are initialised before this body runs, so toggle is already looked up;
        // a missing one is left to the first test's ASSERT.
        if (toggle) toggle->onValueChanged.AddListener(this, [this](bool v) { changes.push_back(v); });
        Step();
    }
    // The knob's x in the track's space.
    float KnobX() const {
        return toggle->targetGraphic.get()
            ->transform()
            ->InverseTransformPoint(knob->transform()->position())
            .x;
    }
    SliderToggle* toggle = At<SliderToggle>("Switch");
    Image* knob = At<Image>("Switch/Knob");
    std::vector<bool> changes;
};

// The track is 120 wide and the knob 50: the ends are at x -35 and 35.
TEST_F(SliderToggleTest, AChangeSlidesTheKnobOverATenthOfASecond) {
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->targetGraphic.get(), At<Image>("Switch"));
    EXPECT_FLOAT_EQ(toggle->RestX(false), -35);
    EXPECT_FLOAT_EQ(KnobX(), -35) << "placed at once at its start";
    toggle->Set(false);
    Step(3);
    EXPECT_FLOAT_EQ(KnobX(), -35);
    EXPECT_TRUE(changes.empty()) << "the same state moves and raises nothing";

    toggle->Set(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_THAT(changes, ElementsAre(true));
    EXPECT_FLOAT_EQ(KnobX(), -35);
    Step(3);  // 0.05 s
    EXPECT_NEAR(KnobX(), 0, 1e-3f);
    // 4/60 s is two thirds of the slide: -35 + 70 * 2/3 = 35/3.
    Step(1);
    EXPECT_NEAR(KnobX(), 35.0f / 3, 1e-3f);
    Step(4);
    EXPECT_FLOAT_EQ(KnobX(), 35);

    toggle->toggleTransition = SliderToggle::ToggleTransition::None;
    toggle->Set(false, false);
    EXPECT_FLOAT_EQ(KnobX(), -35) << "None moves at once";
    EXPECT_THAT(changes, ElementsAre(true)) << "and without notify raises nothing";
}

TEST_F(SliderToggleTest, APrimaryClickOrASubmitTogglesItAndASecondaryClickDoesNot) {
    Vector2 at = EventSystem::ScreenPointOf(toggle->gameObject());
    // Button 1 toggles nothing but still selects the switch, which gives the Submit below its
    // target.
    events.ClickAt(at, 1);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(events.currentSelectedGameObject(), toggle->gameObject());
    EXPECT_EQ(events.Submit(), toggle->gameObject());
    EXPECT_TRUE(toggle->isOn());
    events.ClickAt(at);
    EXPECT_FALSE(toggle->isOn());
    toggle->SetInteractable(false);
    events.ClickAt(at);
    events.Submit();
    EXPECT_FALSE(toggle->isOn());
    // The submit and the primary click; the secondary click and the two tries while not
    // interactable add nothing.
    EXPECT_THAT(changes, ElementsAre(true, false));
}

TEST_F(SliderToggleTest, DisablingStopsTheMoveAndEnablingPlacesTheKnob) {
    toggle->Set(true);
    Step(2);
    float midway = KnobX();
    toggle->SetEnabled(false);
    Step(5);
    EXPECT_FLOAT_EQ(KnobX(), midway);
    toggle->SetEnabled(true);
    EXPECT_FLOAT_EQ(KnobX(), 35);
}

}  // namespace
