// SliderEx on a fixed 1/60 s step with fadeSpeed 1: the bar that leads moves first, the other follows at
// its own speed, restarted from wherever lastValue stands.
#include "ui/widgets/slider_ex.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/widgets/gallery_fixture.h"

using namespace engine;
using game::SliderEx;

namespace {

// Sets values on sliders of the gallery and compares fill, trail and lastValue with amounts worked
// out from the elapsed time. The trail moves at 1 a second and the fill at 2, and the second bar
// starts only once the first has arrived. The fixture looks up its slider and both images before
// the first frame runs; the tests then alternate Set with For, which turns a span into an absolute
// time for RunTo.
class SliderExTest : public testing_support::GalleryTest {
protected:
    SliderExTest() { Step(); }
    SliderEx* slider = At<SliderEx>("HpFilled");
    Image* fill = At<Image>("HpFilled/Fill Area/Fill");
    Image* trail = At<Image>("HpFilled/Fade");
    // Steps whole frames until `seconds` have passed since now.
    void For(double seconds) { RunTo(runtime().unscaledTime() + seconds); }
};

TEST_F(SliderExTest, AFallMovesTheFillFirstAndTheTrailAfter) {
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->fillImage.get(), nullptr) << "looked up on first use";
    EXPECT_FLOAT_EQ(slider->lastValue, 1);
    slider->Set(0.5f, true);
    EXPECT_EQ(slider->fillImage.get(), fill);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1) << "the fill shows lastValue as it drops";
    EXPECT_FLOAT_EQ(trail->fillAmount, 1);
    For(0.1);
    EXPECT_NEAR(fill->fillAmount, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(trail->fillAmount, 1);
    // The fill needs 0.5 / 2 = 0.25 s in all, so it arrives here and the trail is only about to
    // leave 1.
    For(0.15);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(trail->fillAmount, 1, 1e-4f);
    For(0.25);
    EXPECT_NEAR(trail->fillAmount, 0.75f, 1e-4f);
    For(0.25);
    EXPECT_NEAR(trail->fillAmount, 0.5f, 1e-4f);
    // One more frame lets the sequence finish: the trail lands on 0.5 and trailing() turns false.
    Step();
    EXPECT_FLOAT_EQ(trail->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(slider->lastValue, 0.5f);
    EXPECT_FALSE(slider->trailing());
}

TEST_F(SliderExTest, ARiseMovesTheTrailFirstAndTheFillAfter) {
    slider->fadeSpeed = 0;  // jumps, to start from 0.2
    slider->Set(0.2f, true);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(trail->fillAmount, 0.2f);
    slider->fadeSpeed = 1;
    slider->Set(0.6f, true);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.2f) << "the fill waits at the old value";
    For(0.2);
    EXPECT_NEAR(trail->fillAmount, 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.2f);
    // After 0.4 s the trail has covered 0.4 at 1 a second; the fill then takes 0.2 s for the same
    // way at 2 a second.
    For(0.2);
    EXPECT_NEAR(trail->fillAmount, 0.6f, 1e-4f);
    EXPECT_NEAR(fill->fillAmount, 0.2f, 1e-4f);
    For(0.1);
    EXPECT_NEAR(fill->fillAmount, 0.4f, 1e-4f);
    For(0.1);
    EXPECT_NEAR(fill->fillAmount, 0.6f, 1e-4f);
    Step();
    EXPECT_FALSE(slider->trailing());
}

TEST_F(SliderExTest, ASetMidwayRestartsFromTheCurrentLastValue) {
    slider->Set(0.2f, true);  // a fall: lastValue drops at 2 a second
    For(0.2);
    EXPECT_NEAR(slider->lastValue, 0.6f, 1e-4f);
    slider->Set(0.8f, true);  // now a rise from 0.6
    // Both bars start again from 0.6, so the trail, which was still waiting at 1, drops there at
    // once.
    EXPECT_NEAR(fill->fillAmount, 0.6f, 1e-4f);
    EXPECT_NEAR(trail->fillAmount, 0.6f, 1e-4f);
    For(0.2);
    EXPECT_NEAR(trail->fillAmount, 0.8f, 1e-4f);
    EXPECT_NEAR(fill->fillAmount, 0.6f, 1e-4f);
    For(0.1);
    EXPECT_NEAR(fill->fillAmount, 0.8f, 1e-4f);
}

TEST_F(SliderExTest, AnAnchoredBarIsPlacedByTheDirection) {
    struct Case {
        const char* slider;
        Vector2 min, max;
    };
    const Case cases[] = {
        {"HpLeftToRight", {0, 0}, {0.25f, 1}},
        {"HpRightToLeft", {0.75f, 0}, {1, 1}},
        {"HpBottomToTop", {0, 0}, {1, 0.25f}},
        {"HpTopToBottom", {0, 0.75f}, {1, 1}},
    };
    for (const auto& c : cases) {
        // A std::string, so that the bar's path can be appended with + below.
        std::string name = c.slider;
        auto* s = At<SliderEx>(name);
        ASSERT_NE(s, nullptr) << name;
        s->Set(0.25f, true);
        // Long enough even for a fall from 1: 0.75 / 2 = 0.375 s for the fill plus 0.75 s for the
        // trail is 1.125 s.
        For(1.2);
        for (const char* bar : {"/Fade", "/Fill Area/Fill"}) {
            RectTransform* rt = Rect(name + bar);
            EXPECT_EQ(rt->anchorMin(), c.min) << name << bar;
            EXPECT_EQ(rt->anchorMax(), c.max) << name << bar;
        }
    }
}

TEST_F(SliderExTest, ASpeedOfZeroJumpsAndValuesOutsideTheRangeAreClamped) {
    // The first pass falls from 1 to 0.3; it leaves the slider at 0, so the second pass rises to
    // 0.3.
    for (float speed : {0.0f, -1.0f}) {
        slider->fadeSpeed = speed;
        slider->Set(0.3f, true);
        EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
        EXPECT_FLOAT_EQ(trail->fillAmount, 0.3f);
        EXPECT_FALSE(slider->trailing());
        slider->Set(7, true);
        EXPECT_FLOAT_EQ(slider->value(), 1);
        EXPECT_FLOAT_EQ(trail->fillAmount, 1);
        slider->Set(-3, true);
        EXPECT_FLOAT_EQ(slider->value(), 0);
        EXPECT_FLOAT_EQ(slider->lastValue, 0);
    }
}

TEST_F(SliderExTest, EnablingPlacesTheTrailAndDisablingStopsIt) {
    slider->Set(0.4f, true);
    For(0.1);
    slider->SetEnabled(false);
    // About 0.8 after 0.1 s, well short of the target 0.4, so a bar that kept moving would show.
    float stoppedAt = fill->fillAmount;
    For(0.5);
    EXPECT_FLOAT_EQ(fill->fillAmount, stoppedAt);
    slider->SetEnabled(true);  // the base slider sets its value again: no sequence starts
    EXPECT_FALSE(slider->trailing());
    EXPECT_FLOAT_EQ(slider->lastValue, 0.4f);
    EXPECT_FLOAT_EQ(trail->fillAmount, 0.4f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.4f);
    // A set while switched off moves the fill and starts nothing.
    slider->gameObject()->SetActive(false);
    slider->Set(0.9f, true);
    EXPECT_FALSE(slider->trailing());
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.9f);
}

}  // namespace
