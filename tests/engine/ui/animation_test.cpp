/*
 * Checks clip animation and the immediate-mode GUI host frame by frame. Clips loaded from
 * resources are sampled onto a small UI tree, either directly or through an Animation component
 * that advances with each step, and the tests read back colours, positions, scales, events and
 * listener counts. The GUI test registers a drawer, then inspects what it drew through the host's
 * recording and feeds input back through the same recording for the next frame.
 */
#include "engine/ui/animation.h"

#include "engine/core/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing_support::Box;

namespace {

// Receives clip events: each call of the registered Mark method appends its argument, so both the
// number and the order of events can be checked.
class Marker : public Component {
public:
    std::vector<std::string> marks;
};

// Registers the component by name so that a clip's event can reach Mark with one string argument
// without knowing the C++ type.
ENGINE_REGISTRATION(AnimationTestTypes) {
    TypeRegistry::Get().Component<Marker>("Tests.Marker").Method("Mark", 1, [](Marker& m, const auto& args) {
        m.marks.push_back(args.at(0));
    });
}

class AnimationTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
    Image* tip = Box(canvas->rectTransform(), "Tip", {0, 0}, {300, 60});
    // Label is a child of Tip, so a clip sampled on Tip can address it by path.
    Image* label = Box(tip->rectTransform(), "Label", {0, 0}, {300, 60});
    AnimationClip* show = Resources::Load<AnimationClip>("Animation/TipShow");
    AnimationClip* pulse = Resources::Load<AnimationClip>("Animation/Pulse");
};

TEST_F(AnimationTest, ClipsLoadWithNamesAndLengths) {
    ASSERT_NE(show, nullptr);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(show->clipName, "TipShow");
    // The clip's own name differs in case from its resource path, and it is the clip name that
    // GetClipLength and Play look up.
    EXPECT_EQ(pulse->clipName, "pulse");
    EXPECT_FLOAT_EQ(show->length, 1.0f);
    EXPECT_EQ(pulse->wrapMode, WrapMode::Loop);
    EXPECT_EQ(Resources::Load<AnimationClip>("Animation/Missing"), nullptr);
    auto* anim = tip->gameObject()->AddComponent<Animation>();
    anim->AddClip(show);
    anim->AddClip(pulse);
    EXPECT_FLOAT_EQ(anim->GetClipLength("TipShow"), 1.0f);
    EXPECT_FLOAT_EQ(anim->GetClipLength("pulse"), 0.5f);
    EXPECT_FLOAT_EQ(anim->GetClipLength("none"), 0.0f);
    // An unknown name is tolerated: the length is 0 and Play answers false.
    EXPECT_FALSE(anim->Play("none"));
}

TEST_F(AnimationTest, AClipPlaysOnEnableAndSwitchesItsObjectOffAtTheEnd) {
    auto* marker = tip->gameObject()->AddComponent<Marker>();
    // Switched off before the Animation is added, so the clip can be assigned before enabling the
    // object starts playback.
    tip->gameObject()->SetActive(false);
    auto* anim = tip->gameObject()->AddComponent<Animation>();
    anim->clip = show;
    tip->gameObject()->SetActive(true);  // plays automatically
    EXPECT_TRUE(anim->IsPlaying("TipShow"));
    // Enabling applies the clip's start at once, before any step has run.
    EXPECT_FLOAT_EQ(label->color.a, 0);
    Step(1, 0.1);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(tip->rectTransform()->anchoredPosition().y, 10, 1e-4f);
    Step(5, 0.1);
    // 0.6 seconds have been played. The event must have fired exactly once, though six steps were
    // sampled.
    EXPECT_THAT(marker->marks, ElementsAre("half"));
    // Brings the total to 1.1 seconds, past the clip's length of 1, where the clip turns its own
    // object off.
    Step(5, 0.1);
    EXPECT_FALSE(tip->gameObject()->activeSelf());
    EXPECT_FALSE(anim->isPlaying());
    // Switched on again, it plays again from the start.
    tip->gameObject()->SetActive(true);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_FLOAT_EQ(tip->rectTransform()->anchoredPosition().y, 0);
}

TEST_F(AnimationTest, LoopingClipsWrap) {
    auto* anim = tip->gameObject()->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->AddClip(pulse);
    ASSERT_TRUE(anim->Play("pulse"));
    Step(1, 0.125);
    // 0.125 of 0.5 seconds is a quarter of the pass. The next step reaches 0.625, which wraps to
    // 0.125 and must give the same scale.
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1.5f);
    Step(1, 0.5);  // 0.625 s: a quarter into the second pass
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1.5f);
    EXPECT_TRUE(anim->isPlaying());
    anim->Stop();
    Step(1, 0.1);
    // Stop leaves the last sampled value in place instead of restoring the scale from before
    // playback.
    EXPECT_FLOAT_EQ(tip->transform()->localScale().x, 1.5f);
}

// Counts the samples that told it their properties were applied.
class AppliedCounter : public Component, public IAnimationPropertiesListener {
public:
    int told = 0;
    void OnDidApplyAnimationProperties() override { ++told; }
};

TEST_F(AnimationTest, ASampleTellsTheObjectsItWroteToOncePerSample) {
    // TipShow writes two properties of Tip and one of Label; Side is beside them and untouched, and Frame
    // is named by a colour curve but has no graphic to take it.
    Image* side = Box(tip->rectTransform(), "Side", {0, 0}, {10, 10});
    GameObject* frame = CreateUIObject("Frame", tip->rectTransform());
    auto* onTip = tip->gameObject()->AddComponent<AppliedCounter>();
    auto* onLabel = label->gameObject()->AddComponent<AppliedCounter>();
    auto* alsoOnLabel = label->gameObject()->AddComponent<AppliedCounter>();
    auto* onSide = side->gameObject()->AddComponent<AppliedCounter>();
    auto* onFrame = frame->AddComponent<AppliedCounter>();
    // The curve's target exists but cannot take a colour, so nothing is written and onFrame must
    // stay at 0.
    AnimationClip colourOfFrame;
    colourOfFrame.curves.push_back({"Frame", "color.r", {{0, 1}}});

    show->SampleAnimation(tip->gameObject(), 0.3f);
    colourOfFrame.SampleAnimation(tip->gameObject(), 0);
    // Two properties were written on Tip, yet it is told once; on Label both listeners are told.
    EXPECT_EQ(onTip->told, 1);
    EXPECT_EQ(onLabel->told, 1);
    EXPECT_EQ(alsoOnLabel->told, 1);
    EXPECT_EQ(onSide->told, 0);
    EXPECT_EQ(onFrame->told, 0);

    // Played: once per animation step.
    auto* anim = tip->gameObject()->AddComponent<Animation>();
    anim->playAutomatically = false;
    anim->AddClip(show);
    ASSERT_TRUE(anim->Play("TipShow"));  // samples its start at once
    Step(3, 0.1);
    // One direct sample, one made by Play and three steps add up to 5.
    EXPECT_EQ(onTip->told, 5);
    EXPECT_EQ(onLabel->told, 5);
    EXPECT_EQ(onSide->told, 0);
}

class GuiHostTest : public testing_support::EngineTest {};

TEST_F(GuiHostTest, DrawersRunAtTheEndOfEachFrame) {
    auto& host = GuiHost::Get();
    int cleared = 0;
    bool verbose = false;
    // The drawer runs again in each frame and captures this test's locals by reference, so it has
    // to be removed before they go out of scope.
    int id = host.AddDrawer([&](Gui& gui) {
        if (gui.BeginWindow("Console", {10, 10, 400, 300})) {
            gui.Label("first");
            gui.BeginScrollArea("lines", 200);
            gui.Label("second", Color::red());
            gui.EndScrollArea();
            if (gui.Button("Clear")) ++cleared;
            // Toggle takes the current state and returns the new one, so the result must be stored
            // for a change to last.
            verbose = gui.Toggle("Verbose", verbose);
        }
        // Called whether or not BeginWindow returned true, keeping the pair balanced.
        gui.EndWindow();
    });
    Step(1);
    auto& rec = host.recording();
    EXPECT_THAT(rec.Labels(), ElementsAre("first", "second"));
    EXPECT_EQ(rec.lastWindowRect(), (Rect{10, 10, 400, 300}));
    EXPECT_EQ(cleared, 0);
    // Input is only noted here; the drawer sees it when it runs in the next step.
    rec.Press("Clear");
    rec.SetToggle("Verbose", true);
    Step(1);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(verbose);
    // A press lasts one frame, so cleared stays at 1, while the toggle keeps its value through the
    // stored bool.
    Step(1);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(verbose);
    host.RemoveDrawer(id);
    Step(1);
    // The recording holds only the latest frame, so with no drawer left it is empty rather than
    // showing the old window.
    EXPECT_TRUE(rec.lastFrame().empty());
    EXPECT_EQ(host.drawerCount(), 0);
}

}  // namespace
