/*
 * Checks the static calls that play or queue a skeletal animation, running the same typed tests on
 * the scene form and the canvas form of a skeleton. Each test starts from a live skeleton whose
 * events are recorded, calls the tool and then reads track 0 of the skeleton's state to see which
 * entry was made. Stepping frames moves that entry on and shows speed, queue order and completion.
 * The answer of a call is the animation's own length, not shortened by speed, and 0 when the
 * animation can't be played. Several tests clear the log before the call they judge, because they
 * count errors.
 */
#include "world/presentation/rig_animation_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/ui/canvas.h"
#include "tests/support/game_fixture.h"

using namespace engine;
using game::RigAnimationTool;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// 64 frames make exactly one second, so a test can stop on the frame just before an animation
// ends.
constexpr double kStep = 1.0 / 64;

// Both skeleton forms, built the way a template builds them (data set before the object wakes).
template <class Skeleton>
Skeleton* MakeSkeleton(const char* data);

template <>
SkeletonAnimation* MakeSkeleton<SkeletonAnimation>(const char* data) {
    GameObject* go = GameObject::Create("Hero");
    go->SetActive(false);
    auto* s = go->AddComponent<SkeletonAnimation>();
    // Without data the asset stays unset and the skeleton wakes without a state, which is what the
    // test of the bare skeleton needs.
    if (data) s->skeletonDataAsset = Resources::Load<SkeletonDataAsset>(data);
    go->SetActive(true);
    return s;
}

template <>
SkeletonGraphic* MakeSkeleton<SkeletonGraphic>(const char* data) {
    // A graphic is drawn only below a canvas, so this form builds one first and hangs its object
    // under it.
    Canvas* canvas = CreateCanvas("Canvas");
    GameObject* go = CreateUIObject("Hero", canvas->transform());
    go->SetActive(false);
    auto* s = go->AddComponent<SkeletonGraphic>();
    if (data) s->skeletonDataAsset = Resources::Load<SkeletonDataAsset>(data);
    go->SetActive(true);
    return s;
}

// The base class depends on the type parameter, so the typed tests have to reach inherited members
// through this->.
template <class Skeleton>
class RigAnimationToolTest : public testing_support::GameTest {
protected:
    RigAnimationToolTest() {
        Step(1, kStep);  // a frame time for the skip
        skeleton = MakeSkeleton<Skeleton>("Skeleton/ToolRig");
        skeleton->state()->AddEvent([this](TrackEntry& e, const SkeletonEvent& ev) {
            // Stored as animation and event name with a space between, such as "run step".
            events.push_back(e.animationName() + " " + ev.name);
        });
    }
    Skeleton* skeleton = nullptr;
    std::vector<std::string> events;

    TrackEntryPtr Current() { return skeleton->state()->GetCurrent(0); }
};

using SkeletonForms = testing::Types<SkeletonAnimation, SkeletonGraphic>;
TYPED_TEST_SUITE(RigAnimationToolTest, SkeletonForms);

TYPED_TEST(RigAnimationToolTest, PlayAnswersTheFullLengthAndSetsLoopSpeedAndMix) {
    // The length of "die" is 2 s. At speed 2 it is over after 1 s, yet the answer remains 2.
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(this->skeleton, "die", true, 2, 0.2f, false), 2.0f);
    TrackEntryPtr die = this->Current();
    ASSERT_NE(die, nullptr);
    EXPECT_EQ(die->animationName(), "die");
    EXPECT_TRUE(die->loop);
    EXPECT_FLOAT_EQ(die->timeScale, 2.0f);
    EXPECT_FLOAT_EQ(die->mixDuration, 0.2f);
    this->Step(32, kStep);
    EXPECT_FLOAT_EQ(die->trackTime(), 1.0f);  // half a second at speed 2
    // A new call replaces it, mixing from it.
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(this->skeleton, "idle", false, 1, 0, false), 1.0f);
    EXPECT_EQ(this->Current()->mixingFrom(), die);
    // No frame has run since the new call: the replaced entry counts as ended at once, although it
    // is still linked as the one being mixed from.
    EXPECT_TRUE(die->hasEnded());
}

TYPED_TEST(RigAnimationToolTest, SkipAdvancesByTheFrameTimeAtOnce) {
    // Without the skip the entry waits at time 0 for the next frame, so its early event has not
    // fired yet.
    RigAnimationTool::PlayAnimation(this->skeleton, "run", false, 1, 0, false);
    EXPECT_THAT(this->events, IsEmpty());
    EXPECT_FLOAT_EQ(this->Current()->trackTime(), 0.0f);

    RigAnimationTool::PlayAnimation(this->skeleton, "run", false, 2, 0, true);
    // The event keyed at 0.01 s is inside the first frame, so it has fired when the call returns.
    EXPECT_THAT(this->events, ElementsAre("run step"));
    // One frame of 1/64 s at speed 2 gives 0.03125 s, which lies past the event at 0.01 s.
    EXPECT_FLOAT_EQ(this->Current()->trackTime(), static_cast<float>(2 * kStep));
}

TYPED_TEST(RigAnimationToolTest, AddQueuesAfterTheCurrentEntry) {
    RigAnimationTool::PlayAnimation(this->skeleton, "idle", false, 1, 0, false);
    TrackEntryPtr idle = this->Current();
    EXPECT_FLOAT_EQ(RigAnimationTool::AddAnimation(this->skeleton, "run", true, 0.3f), 2.0f);
    // The queue holds only what is still waiting; the current entry is not part of it.
    auto queue = this->skeleton->state()->GetQueue(0);
    ASSERT_EQ(queue.size(), 1u);
    TrackEntryPtr run = queue[0];
    EXPECT_EQ(run->animationName(), "run");
    EXPECT_TRUE(run->loop);
    EXPECT_FLOAT_EQ(run->mixDuration, 0.3f);
    // "idle" lasts 1 s: after 63 frames it stands at about 0.984 s and is still current, and the
    // 64th frame completes it and brings in "run".
    this->Step(63, kStep);
    EXPECT_EQ(this->Current(), idle);
    this->Step(1, kStep);
    EXPECT_EQ(this->Current(), run);
    EXPECT_TRUE(idle->isComplete());
}

TYPED_TEST(RigAnimationToolTest, AnUnknownNameAnswersZeroAndTheEntryStillCompletes) {
    RigAnimationTool::PlayAnimation(this->skeleton, "run", true, 1, 0, false);
    this->log().Clear();
    // Loop, speed and mix differ from those of the running entry, so the checks below can tell
    // that they come from this call.
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(this->skeleton, "attack", true, 0.5f, 0.2f, true), 0.0f);
    EXPECT_EQ(this->log().Count(LogType::Error), 1);
    EXPECT_TRUE(this->log().Contains(LogType::Error, "has no animation \"attack\""));
    EXPECT_TRUE(this->log().Contains(LogType::Error, "Skeleton/ToolRig"));

    // The empty animation, with the call's loop, speed and mix; the skip is not taken.
    TrackEntryPtr entry = this->Current();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEmptyAnimation());
    EXPECT_TRUE(entry->loop);
    EXPECT_FLOAT_EQ(entry->timeScale, 0.5f);
    EXPECT_FLOAT_EQ(entry->mixDuration, 0.2f);
    EXPECT_FALSE(entry->isComplete());

    // A caller waiting for the completion is not left hanging: once, at the next advance.
    int completions = 0;
    // Added after the call has returned and still in time, because the empty entry completes at
    // the next advance and not inside the call.
    entry->AddComplete([&completions](TrackEntry&) { ++completions; });
    this->Step(1, kStep);
    EXPECT_EQ(completions, 1);
    // The entry loops, yet further frames must not report its completion again.
    this->Step(10, kStep);
    EXPECT_EQ(completions, 1);

    // One error per (skeleton data, name): again for this name nothing; another name is reported.
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(this->skeleton, "attack", false, 1, 0, false), 0.0f);
    // Queuing shares the memory of reported names with playing, so the same name stays silent here
    // too.
    EXPECT_FLOAT_EQ(RigAnimationTool::AddAnimation(this->skeleton, "attack", false, 0), 0.0f);
    EXPECT_EQ(this->log().Count(LogType::Error), 1);
    EXPECT_FLOAT_EQ(RigAnimationTool::AddAnimation(this->skeleton, "cheer", false, 0.1f), 0.0f);
    EXPECT_EQ(this->log().Count(LogType::Error), 2);
    // Queued, the empty animation waits its turn like any entry.
    auto queue = this->skeleton->state()->GetQueue(0);
    // The last play call left nothing waiting, so these two are the entries queued since:
    // "attack", then "cheer" with its mix of 0.1.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_TRUE(queue[1]->isEmptyAnimation());
    EXPECT_FLOAT_EQ(queue[1]->mixDuration, 0.1f);
}

TYPED_TEST(RigAnimationToolTest, ASkeletonWithoutStateOrNoSkeletonPlaysNothing) {
    auto* bare = MakeSkeleton<TypeParam>(nullptr);
    this->log().Clear();
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(bare, "die", false, 1, 0, true), 0.0f);
    EXPECT_EQ(this->log().Count(LogType::Error), 1);
    EXPECT_TRUE(this->log().Contains(LogType::Error, "has no skeleton data"));
    // The failed call must not leave a half-built state behind; the queuing call below is held to
    // the same.
    EXPECT_EQ(bare->state(), nullptr);
    EXPECT_FLOAT_EQ(RigAnimationTool::AddAnimation(bare, "die", false, 0), 0.0f);
    EXPECT_EQ(bare->state(), nullptr);

    this->log().Clear();
    // The cast gives the null pointer a type, so that the call is made for the skeleton form under
    // test.
    EXPECT_FLOAT_EQ(
        RigAnimationTool::PlayAnimation(static_cast<TypeParam*>(nullptr), "die", false, 1, 0, false), 0.0f);
    EXPECT_TRUE(this->log().Contains(LogType::Error, "RigAnimationTool.PlayAnimation: no skeleton"));
}

TYPED_TEST(RigAnimationToolTest, ASkeletonNotYetInitialisedIsInitialisedFirst) {
    // Takes the skeleton back to its uninitialised condition while its data asset stays set, so
    // unlike the bare skeleton it can be initialised again by the call.
    this->skeleton->ClearState();
    EXPECT_FLOAT_EQ(RigAnimationTool::PlayAnimation(this->skeleton, "die", false, 1, 0, false), 2.0f);
    // Asserted, because reading the current entry goes through the state, which exists only on an
    // initialised skeleton.
    ASSERT_TRUE(this->skeleton->valid());
    EXPECT_EQ(this->Current()->animationName(), "die");
}

}  // namespace
