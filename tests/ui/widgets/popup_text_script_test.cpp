// The floating text: hidden for its delay, risen by 0.2 s after it, gone delay + duration after the call,
// all on real time; a later call cancels the earlier end.
#include "ui/widgets/popup_text_script.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/resources/prefab.h"
#include "tests/support/game_fixture.h"

using namespace engine;
using game::PopupTextScript;

namespace {

// Plays the floating text frame by frame and checks its visibility, height, colour and end shortly
// before and after the expected moments. Make builds the object from the prefab and RunTo moves
// the clock to an absolute time, so the tests add their offsets to the time a popup started. The
// numbers follow from a delay of 0.5 s and a duration of 0.8 s: shown at 0.5, fully risen at 0.7,
// ended at 1.3.
class PopupTextScriptTest : public testing_support::GameTest {
protected:
    // The floating text of the test templates, with `autoDestroy` as asked.
    PopupTextScript* Make(bool autoDestroy) {
        auto* prefab = Resources::Load<Prefab>("Widgets/FloatingText");
        if (!prefab) return nullptr;
        // The flag is set on a local copy before the object exists, because without autoDestroy
        // the text already plays as it is enabled. components[0] has to be the component that
        // holds the field.
        TemplateNode node = prefab->root();
        node.components[0].fields["autoDestroy"] = autoDestroy;
        GameObject* go = Instantiate(node, "Widgets/FloatingText");
        return go->GetComponent<PopupTextScript>();
    }
    void RunTo(double seconds) {
        // The 1e-9 slack saves a surplus frame when the summed frame times land a hair short of
        // the target.
        while (runtime().unscaledTime() < seconds - 1e-9)
            Step();
    }
};

TEST_F(PopupTextScriptTest, HiddenForItsDelayRisenSoonAfterAndGoneAtDelayPlusDurationOnRealTime) {
    struct Case {
        bool autoDestroy;
        float timeScale;
    };
    for (Case c : {Case{false, 1}, Case{false, 0}, Case{true, 1}, Case{true, 0}}) {
        SCOPED_TRACE(std::string(c.autoDestroy ? "destroyed" : "switched off") + " at time scale " +
                     std::to_string(c.timeScale));
        // The t0 = 0 below holds only if the clock reads 0 again for each case.
        Restart();
        runtime().SetTimeScale(c.timeScale);
        PopupTextScript* text = Make(c.autoDestroy);
        ASSERT_NE(text, nullptr);
        // Without autoDestroy it plays as it is enabled; with it, at its start in the first frame.
        double t0 = 0;
        if (c.autoDestroy) {
            Step();
            t0 = runtime().unscaledTime();
        }
        // With autoDestroy the object is gone at the end, so the last checks go through the
        // handle; text and label must not be touched by then.
        Handle<GameObject> go(text->gameObject());
        TextMesh* label = text->LabelText.get();
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 0);
        EXPECT_FLOAT_EQ(label->transform()->localPosition().x, 3) << "x kept";

        RunTo(t0 + 0.47);
        EXPECT_FALSE(label->enabled());
        EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 0);
        EXPECT_EQ(label->color, Color::white());
        RunTo(t0 + 0.51);
        EXPECT_TRUE(label->enabled());
        RunTo(t0 + 0.6);
        EXPECT_GT(label->transform()->localPosition().y, 0);
        RunTo(t0 + 0.71);
        EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 100);
        RunTo(t0 + 0.81);
        EXPECT_EQ(label->color, (Color{1, 0.5f, 0.25f, 1}));

        RunTo(t0 + 1.27);
        ASSERT_TRUE(go);
        EXPECT_TRUE(go->activeSelf());
        RunTo(t0 + 1.31);
        if (c.autoDestroy) {
            EXPECT_FALSE(go);
        } else {
            ASSERT_TRUE(go);
            EXPECT_FALSE(go->activeSelf());
        }
        if (c.timeScale == 0) {
            EXPECT_EQ(runtime().time(), 0) << "game time stood still";
        }
    }
}

TEST_F(PopupTextScriptTest, ASecondPopupCancelsTheFirstEndAndTakesItsOwnColour) {
    PopupTextScript* text = Make(false);
    ASSERT_NE(text, nullptr);
    TextMesh* label = text->LabelText.get();
    RunTo(1.0);
    // Called at 1.0, so the whole course shifts: shown at 1.5, risen at 1.7, ended at 2.3 instead
    // of 1.3.
    text->Popup("暴击 250", true);
    EXPECT_EQ(label->text, "暴击 250");
    EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 0) << "the rise starts again from 0";
    EXPECT_EQ(label->color, Color::white());
    RunTo(1.31);
    EXPECT_TRUE(text->gameObject()->activeSelf()) << "the first end call never fires";
    EXPECT_FALSE(label->enabled()) << "hidden for the new delay";
    RunTo(1.81);
    EXPECT_EQ(label->color, (Color{1, 1, 0.25f, 1}));
    EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 100);
    RunTo(2.27);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    RunTo(2.31);
    EXPECT_FALSE(text->gameObject()->activeSelf());

    // Taken again from a pool: switched on, it plays by itself.
    text->gameObject()->SetActive(true);
    EXPECT_FALSE(label->enabled());
    // The replay starts on the first frame at or after 2.31, so its end falls a little after 3.61,
    // between these two checks.
    RunTo(2.31 + 1.28);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    RunTo(2.31 + 1.32);
    EXPECT_FALSE(text->gameObject()->activeSelf());
}

}  // namespace
