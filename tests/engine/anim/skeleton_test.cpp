/*
 * Plays the animations of one test rig on numbered tracks and checks when entries advance,
 * complete, hand over, mix and end. The first half moves a bare AnimationState by hand with
 * Update; the second half lets the engine step the components that own such a state. Handlers
 * attached to track entries write into lists, so both what fires and its order are compared. The
 * expected numbers rest on the lengths of the rig's animations: idle and attack last 1 s, walk 0.5
 * s, die 2 s and blink no time at all. Most steps are binary fractions, which keeps the added
 * times exact.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/exception.h"
#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class SkeletonTest : public testing_support::EngineTest {
protected:
    // Must stay above state, which is built from it: members are initialised in the order they are
    // declared.
    SkeletonDataAsset* rig = Resources::Load<SkeletonDataAsset>("Skeleton/TestRig");
    AnimationState state{rig};
    std::vector<std::string> seen;

    // Records what an entry reports, as "complete idle", "end walk", "event walk step".
    void Watch(const TrackEntryPtr& e) {
        // Handlers report what happens after they are attached, so call this before the update or
        // the change to be observed. Watching an entry twice would record its reports twice.
        e->AddComplete([this](TrackEntry& t) { seen.push_back("complete " + t.animationName()); });
        e->AddEnd([this](TrackEntry& t) { seen.push_back("end " + t.animationName()); });
        e->AddEvent([this](TrackEntry& t, const SkeletonEvent& ev) {
            seen.push_back("event " + t.animationName() + " " + ev.name);
        });
    }
};

TEST_F(SkeletonTest, DataAssetLoadsAnimationsByName) {
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->animations.size(), 6u);
    EXPECT_FLOAT_EQ(rig->GetDuration("attack"), 1.0f);
    // An unknown name gives 0, the same as a zero-length animation; FindAnimation tells the two
    // apart.
    EXPECT_FLOAT_EQ(rig->GetDuration("missing"), 0.0f);
    EXPECT_FLOAT_EQ(rig->defaultMix, 0.1f);
    const SkeletonAnimationData* attack = rig->FindAnimation("attack");
    ASSERT_NE(attack, nullptr);
    ASSERT_EQ(attack->events.size(), 2u);
    // The asset keeps its events in file order: the one meant to come first is stored second.
    // Sorting by time shows up in playback, tested further down.
    EXPECT_EQ(attack->events[1].stringValue, "first");
    EXPECT_EQ(attack->events[1].intValue, 1);
    EXPECT_EQ(Resources::Load<SkeletonDataAsset>("Skeleton/Missing"), nullptr);
    // A data asset of another type is refused.
    EXPECT_EQ(Resources::Load<SkeletonDataAsset>("Skeleton/BadType"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "is not a registered Anim.SkeletonDataAsset"));
    // A registered kind that is made by name but is no asset is refused too, also where any asset will do.
    EXPECT_EQ(Resources::Load<Asset>("Skeleton/NotAnAsset"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "type 'Anim.TrackAsset' is not a loadable asset"));
}

TEST_F(SkeletonTest, CompletionFiresOnceForAOneShotAndAtTheEndOfEveryLoop) {
    auto once = state.SetAnimation(0, "idle", false);
    auto loops = state.SetAnimation(1, "walk", true);
    auto blinkLoop = state.SetAnimation(2, "blink", true);
    auto blinkOnce = state.SetAnimation(3, "blink", false);
    // Keyed by track, not by animation name, because blink plays on two tracks.
    std::map<std::string, int> completions;
    for (const auto& e : {once, loops, blinkLoop, blinkOnce}) {
        e->AddComplete([&completions](TrackEntry& t) { completions[std::to_string(t.trackIndex())]++; });
    }
    for (int i = 0; i < 3; ++i)
        state.Update(0.25f);
    EXPECT_EQ(completions["0"], 0);
    EXPECT_EQ(completions["1"], 1);  // 0.75 s of a 0.5 s loop
    state.Update(0.25f);
    EXPECT_EQ(completions["0"], 1);
    EXPECT_TRUE(once->isComplete());
    EXPECT_EQ(completions["1"], 2);
    // One long step passes three more loops.
    state.Update(1.5f);
    // The one-shot has run past its end but does not complete again.
    EXPECT_EQ(completions["0"], 1);
    EXPECT_EQ(completions["1"], 5);
    // 2.5 s in all, over loops of 0.5 s, makes 5.
    EXPECT_EQ(loops->completedLoops(), 5);
    // The one-shot holds its end; the looping one wraps.
    EXPECT_FLOAT_EQ(once->trackTime(), 2.5f);
    EXPECT_FLOAT_EQ(once->animationTime(), 1.0f);
    // Exactly five loops have passed, so the wrapped time is back at 0, not at the end of the
    // loop.
    EXPECT_FLOAT_EQ(loops->animationTime(), 0.0f);
    // A zero-length animation completes once a step when looping, once in all otherwise.
    EXPECT_EQ(completions["2"], 5);
    EXPECT_EQ(completions["3"], 1);
}

TEST_F(SkeletonTest, KeyedEventsFireInTimeOrderOncePerPass) {
    auto attack = state.SetAnimation(0, "attack", false);
    std::vector<int> hits;
    attack->AddEvent([&hits](TrackEntry&, const SkeletonEvent& e) { hits.push_back(e.intValue); });
    // The first hit is due within this half second and the second one later. The third update runs
    // past the end of the one-shot and must not repeat either.
    state.Update(0.5f);
    EXPECT_THAT(hits, ElementsAre(1));
    state.Update(0.5f);
    state.Update(0.5f);
    EXPECT_THAT(hits, ElementsAre(1, 2));  // keyed out of order in the file, fired by time

    // A looping animation: its start event fires at the start of every loop, also inside one long step.
    Watch(state.SetAnimation(1, "walk", true));
    state.Update(0.25f);
    state.Update(0.25f);
    state.Update(0.25f);
    // Three quarters are one and a half loops: both events, the completion at 0.5 s, then both
    // events again.
    EXPECT_THAT(seen, ElementsAre("event walk land", "event walk step", "complete walk", "event walk land",
                                  "event walk step"));
    seen.clear();
    Watch(state.SetAnimation(2, "walk", true));
    state.ClearTrack(1);
    // Ending the watched entry on track 1 recorded an "end walk", which has to go before the next
    // comparison.
    seen.clear();
    // 1 s holds two whole loops, so events and completion come twice, in playing order and not
    // grouped by kind. The extra 0.25 s adds the events of a third loop.
    state.Update(1.0f);
    state.Update(0.25f);
    EXPECT_THAT(seen, ElementsAre("event walk land", "event walk step", "complete walk", "event walk land",
                                  "event walk step", "complete walk", "event walk land", "event walk step"));
}

TEST_F(SkeletonTest, TimeScalesOfStateAndEntryMultiply) {
    struct Case {
        const char* animation;
        float stateScale;
        float entryScale;
        int quartersToComplete;  // 0: never within 10 s
    };
    // The entry runs at the product of both scales. Die at 2 x 0.5 takes its plain 2 s, or 8
    // quarters; at 1 x 4 it takes 2 quarters. A zero on either side stops it.
    for (const Case& c : {Case{"idle", 1, 0.5f, 8}, Case{"die", 2, 0.5f, 8}, Case{"die", 1, 4, 2},
                          Case{"idle", 1, 0, 0}, Case{"idle", 0, 1, 0}}) {
        SCOPED_TRACE(std::string(c.animation) + " x" + std::to_string(c.stateScale) + " x" +
                     std::to_string(c.entryScale));
        AnimationState s(rig);
        s.timeScale = c.stateScale;
        auto e = s.SetAnimation(0, c.animation, false);
        e->timeScale = c.entryScale;
        int at = 0;
        // Ends at the first quarter that finds the entry complete; at stays 0 if none of the 40
        // does.
        for (int quarter = 1; quarter <= 40 && at == 0; ++quarter) {
            s.Update(0.25f);
            if (e->isComplete()) at = quarter;
        }
        EXPECT_EQ(at, c.quartersToComplete);
    }
}

TEST_F(SkeletonTest, AQueuedEntryTakesOverWhenThePreviousHasPlayedThrough) {
    auto idle = state.SetAnimation(0, "idle", false);
    auto walk = state.AddAnimation(0, "walk", true, 0);
    Watch(idle);
    Watch(walk);
    // A delay of 0 asks to follow on directly, and is turned into the length of the entry before,
    // 1 s for idle.
    EXPECT_FLOAT_EQ(walk->delay(), 1.0f);
    EXPECT_EQ(idle->next(), walk);
    EXPECT_THAT(state.GetQueue(0), ElementsAre(walk));
    EXPECT_FALSE(walk->isCurrent());
    state.Update(0.75f);
    EXPECT_EQ(state.GetCurrent(0), idle);
    // 0.75 + 0.5 = 1.25 s passes idle's end by 0.25 s. Idle completes and ends first; then walk
    // gets the rest and fires its events within the same update.
    state.Update(0.5f);
    // The time left over in the step carries into the next entry.
    EXPECT_EQ(state.GetCurrent(0), walk);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.25f);
    EXPECT_TRUE(idle->hasEnded());
    EXPECT_THAT(seen, ElementsAre("complete idle", "end idle", "event walk land", "event walk step"));
    EXPECT_THAT(state.GetQueue(0), IsEmpty());
}

TEST_F(SkeletonTest, QueueDelays) {
    // After a looping entry: the end of the loop in progress.
    state.SetAnimation(0, "walk", true);
    // 0.625 s is inside the second loop of walk, which ends at 1.0 s, so that becomes the delay.
    state.Update(0.625f);
    auto idle = state.AddAnimation(0, "idle", false, 0);
    EXPECT_FLOAT_EQ(idle->delay(), 1.0f);
    state.Update(0.25f);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "walk");
    // The track stands at 1.125 s, which leaves idle 0.125 s.
    state.Update(0.25f);
    EXPECT_EQ(state.GetCurrent(0), idle);
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.125f);

    // A positive delay counts from the start of the entry before; a negative one comes off its end.
    state.SetAnimation(1, "die", false);
    auto early = state.AddAnimation(1, "idle", false, 0.5f);
    // Measured against the queued idle, not against die: 1 s less 0.25 s gives 0.75.
    auto late = state.AddAnimation(1, "walk", false, -0.25f);
    EXPECT_FLOAT_EQ(early->delay(), 0.5f);
    EXPECT_FLOAT_EQ(late->delay(), 0.75f);
    state.Update(0.75f);
    EXPECT_EQ(state.GetCurrent(1), early);
    EXPECT_FLOAT_EQ(early->trackTime(), 0.25f);
    // early is now at 1.0 s, 0.25 s past the 0.75 s delay of late.
    state.Update(0.75f);
    EXPECT_EQ(state.GetCurrent(1), late);
    EXPECT_FLOAT_EQ(late->trackTime(), 0.25f);

    // On an empty track an added entry waits out its delay.
    auto waiting = state.AddAnimation(2, "attack", false, 0.5f);
    // With nothing to wait for, the entry is current at once but stands at time 0 until the delay
    // is over. After 0.75 s it has played 0.25 s.
    EXPECT_EQ(state.GetCurrent(2), waiting);
    state.Update(0.25f);
    EXPECT_FLOAT_EQ(waiting->animationTime(), 0.0f);
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(waiting->trackTime(), 0.25f);
}

TEST_F(SkeletonTest, ANewEntryMixesFromTheOldOneForItsMixDuration) {
    auto idle = state.SetAnimation(0, "idle", true);
    EXPECT_EQ(idle->mixingFrom(), nullptr);
    EXPECT_FLOAT_EQ(idle->mixDuration, 0.1f);  // the rig's default
    state.Update(0.25f);
    auto walk = state.SetAnimation(0, "walk", true);
    // The mix length may still be changed after the entry has started: this replaces the default
    // before the first update reads it.
    walk->mixDuration = 0.5f;
    EXPECT_EQ(walk->mixingFrom(), idle);
    state.Update(0.25f);
    EXPECT_FLOAT_EQ(walk->mixTime(), 0.25f);
    EXPECT_EQ(walk->mixingFrom(), idle);
    // The mix does not hold the new animation back.
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.25f);
    // The mix time reaches 0.5 s, so the old entry is let go.
    state.Update(0.25f);
    EXPECT_EQ(walk->mixingFrom(), nullptr);
}

TEST_F(SkeletonTest, SettingAnAnimationEndsTheCurrentEntryAndDropsTheQueue) {
    auto idle = state.SetAnimation(0, "idle", false);
    auto walk = state.AddAnimation(0, "walk", true, 0);
    Watch(idle);
    Watch(walk);
    auto die = state.SetAnimation(0, "die", false);
    // Walk reports its end although it was still queued and had not played; the current entry goes
    // first.
    EXPECT_THAT(seen, ElementsAre("end idle", "end walk"));
    EXPECT_TRUE(idle->hasEnded());
    EXPECT_THAT(state.GetQueue(0), IsEmpty());
    // An unknown animation throws before anything is changed, so die keeps the track.
    EXPECT_THROW(state.SetAnimation(0, "missing", false), Exception);
    EXPECT_EQ(state.GetCurrent(0), die);
    state.ClearTrack(0);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_TRUE(die->hasEnded());
    // Asking for a track that was not used gives null.
    EXPECT_EQ(state.GetCurrent(7), nullptr);
}

TEST_F(SkeletonTest, TheEmptyAnimationCompletesOnceAtTheNextUpdateThenHolds) {
    // Exact in binary, so 64 steps make 1 s and 16 make 0.25 s with no rounding that could move a
    // completion to the next update.
    constexpr float kStep = 1.0f / 64;
    struct Case {
        const char* name;
        // Sets up the track on a fresh state and returns the empty entry to be observed.
        std::function<TrackEntryPtr(AnimationState&)> start;
        int completesAtUpdate;  // 1-based update of its one completion
    };
    const std::vector<Case> cases = {
        {"set over a playing entry",
         [](AnimationState& s) {
             s.SetAnimation(0, "walk", true);
             s.Update(kStep);
             return s.SetEmptyAnimation(0, 0.3f);
         },
         1},
        {"set with the loop flag on",
         [](AnimationState& s) {
             auto e = s.SetEmptyAnimation(0, 0);
             // A zero-length animation such as blink completes once a step when looping. The empty
             // one must complete once in all, even with this flag.
             e->loop = true;
             return e;
         },
         1},
        {"queued after a one-second animation",
         [](AnimationState& s) {
             s.SetAnimation(0, "idle", false);
             // Follows idle after 1 s, at update 64, and completes in the update that makes it
             // current.
             return s.AddEmptyAnimation(0, 0.2f, 0);
         },
         64},
        {"queued on an empty track with a delay",
         [](AnimationState& s) { return s.AddEmptyAnimation(0, 0, 0.25f); }, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationState s(rig);
        TrackEntryPtr empty = c.start(s);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isEmptyAnimation());
        EXPECT_EQ(empty->animationName(), "<empty>");
        EXPECT_FLOAT_EQ(empty->animationDuration(), 0.0f);
        std::vector<int> completions;
        // Declared outside the loop because the handler reads it by reference to note which update
        // it was called from.
        int update = 0;
        empty->AddComplete([&](TrackEntry&) { completions.push_back(update); });
        // Runs well past the latest expected completion at 64, so a repeated one would show up in
        // the list.
        for (update = 1; update <= 100; ++update)
            s.Update(kStep);
        EXPECT_THAT(completions, ElementsAre(c.completesAtUpdate));
        EXPECT_EQ(s.GetCurrent(0), empty);  // holds the track
        EXPECT_FALSE(empty->hasEnded());
    }

    // The mix is the caller's; the entry it replaces ends and is mixed from.
    auto walk = state.SetAnimation(0, "walk", true);
    state.Update(kStep);
    Watch(walk);
    auto empty = state.SetEmptyAnimation(0, 0.3f);
    EXPECT_FLOAT_EQ(empty->mixDuration, 0.3f);
    EXPECT_EQ(empty->mixingFrom(), walk);
    EXPECT_THAT(seen, ElementsAre("end walk"));
    // Nothing completes before the update, so a handler attached now is in time.
    EXPECT_FALSE(empty->isComplete());
    Watch(empty);
    // An animation queued after it takes over at the next update, right after its completion.
    auto idle = state.AddAnimation(0, "idle", false, 0);
    Watch(idle);
    seen.clear();
    state.Update(kStep);
    EXPECT_THAT(seen, ElementsAre("complete <empty>", "end <empty>"));
    EXPECT_EQ(state.GetCurrent(0), idle);
    // The empty entry takes no time, so the whole step goes to idle.
    EXPECT_FLOAT_EQ(idle->trackTime(), kStep);
}

TEST_F(SkeletonTest, HandlersAreRemovedByTokenAlsoWhileFiring) {
    auto attack = state.SetAnimation(0, "attack", false);
    std::vector<std::string> calls;
    // The handlers below capture these by reference, since a token is known only once its Add call
    // has returned. They must outlive the updates.
    int h1 = 0, h3 = 0, complete = 0;
    h1 = attack->AddEvent([&](TrackEntry& e, const SkeletonEvent&) {
        calls.push_back("h1");
        EXPECT_TRUE(e.RemoveEvent(h1));  // itself, while it runs
        // Uses its captures after removing itself, so the callback has to stay alive until it
        // returns.
        e.AddEvent([&](TrackEntry&, const SkeletonEvent&) { calls.push_back("h4"); });
    });
    int h2 = attack->AddEvent([&](TrackEntry& e, const SkeletonEvent&) {
        calls.push_back("h2");
        e.RemoveEvent(h3);           // a later one of the same delivery
        e.RemoveComplete(complete);  // already due in this update: never called
    });
    h3 = attack->AddEvent([&](TrackEntry&, const SkeletonEvent&) { calls.push_back("h3"); });
    complete = attack->AddComplete([&](TrackEntry&) { calls.push_back("complete"); });
    state.AddEvent([&](TrackEntry&, const SkeletonEvent&) { calls.push_back("state"); });
    EXPECT_EQ(h1, 1);
    EXPECT_EQ(h2, 2);
    // First hit: h1 runs, removes itself and adds h4, which must wait; h2 removes h3 before its
    // turn; then the state's own handler. Second hit: h2, h4, state. The completion was due in
    // this update too, but h2 has already removed its handler.
    state.Update(2.0f);  // both hits and the completion in one update
    EXPECT_THAT(calls, ElementsAre("h1", "h2", "state", "h2", "h4", "state"));
    EXPECT_FALSE(attack->RemoveEvent(h3));
    // h2 and h4 are left.
    EXPECT_EQ(attack->eventHandlerCount(), 2u);
    EXPECT_EQ(attack->completeHandlerCount(), 0u);
}

TEST_F(SkeletonTest, ACompletionHandlerMayStartTheNextAnimationAndAdvanceAtOnce) {
    auto attack = state.SetAnimation(0, "attack", false);
    // Attached before the handler below, so "complete attack" is recorded before walk replaces the
    // entry.
    Watch(attack);
    int token = 0;
    token = attack->AddComplete([&](TrackEntry& e) {
        // Removes itself first, which makes it a one-shot handler.
        e.RemoveComplete(token);
        auto walk = state.SetAnimation(0, "walk", true);
        Watch(walk);
        // Runs inside the outer Update, which must cope with its track having been changed and
        // advanced meanwhile.
        state.Update(0.25f);  // "skip": move the new animation by a frame at once
    });
    state.Update(1.25f);
    EXPECT_THAT(seen, ElementsAre("event attack hit", "event attack hit", "complete attack", "end attack",
                                  "event walk land", "event walk step"));
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "walk");
    // Just the inner 0.25 s. The quarter second by which the outer step overran attack is not
    // given to walk as well.
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.25f);
    EXPECT_EQ(attack->completeHandlerCount(), 1u);  // the watcher stays, the one-shot handler is gone
}

TEST_F(SkeletonTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    auto idle = state.SetAnimation(0, "idle", false);
    state.SetOwnerName("Hero/Body");
    int calls = 0;
    // Added first, so the count of 1 shows that the exception did not stop the handler after it.
    idle->AddComplete([](TrackEntry&) { throw std::runtime_error("boom"); });
    idle->AddComplete([&](TrackEntry&) { ++calls; });
    state.Update(1.0f);
    EXPECT_EQ(calls, 1);
    auto entries = log().entries();
    auto it = std::find_if(entries.begin(), entries.end(),
                           [](const auto& e) { return e.type == LogType::Exception && e.message == "boom"; });
    ASSERT_NE(it, entries.end());
    // The logged trace text tells where the exception came from: the kind of handler, the
    // animation, the track and the owner name set above.
    EXPECT_THAT(it->stackTrace,
                testing::HasSubstr("complete handler of animation \"idle\" on track 0 of \"Hero/Body\""));
}

class SkeletonComponentTest : public testing_support::EngineTest {
protected:
    // Builds the object from prefab JSON, so the component gets its fields the way a loaded prefab
    // gives them. fields is a JSON object as text; the object's name turns up in the error checked
    // below.
    SkeletonAnimation* Build(const std::string& fields) {
        auto node = TemplateNode::Parse(nlohmann::json::parse(R"({"name": "Miner", "components": [
            {"type": "Anim.SkeletonAnimation", "fields": )" + fields +
                                                              "}]}"),
                                        "test");
        GameObject* go = Instantiate(node, "test");
        return go->GetComponent<SkeletonAnimation>();
    }
};

TEST_F(SkeletonComponentTest, StepsInTheAnimationPhaseOnGameTimeWhileEnabled) {
    SkeletonAnimation* s = Build(R"({"skeletonDataAsset": {"res": "Skeleton/TestRig"},
                                     "startingAnimation": "walk", "startingLoop": true})");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->valid());
    TrackEntryPtr walk = s->state()->GetCurrent(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(s->CurrentAnimationName(), "walk");
    EXPECT_TRUE(walk->loop);
    runtime().SetTimeScale(0.5f);
    Step(1, 0.5);
    // 0.5 s at time scale 0.5. The track time then holds while the component is disabled and while
    // its object is inactive.
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.25f);
    s->SetEnabled(false);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.25f);
    s->SetEnabled(true);
    s->gameObject()->SetActive(false);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.25f);
    s->gameObject()->SetActive(true);
    s->timeScale = 2;
    Step(1, 0.5);
    // 0.5 s x 0.5 game scale x 2 component scale adds 0.5 to the 0.25 reached before. Track time
    // is not wrapped at walk's half-second loop.
    EXPECT_FLOAT_EQ(walk->trackTime(), 0.75f);
    // Real time when asked; and "advance at once".
    s->unscaledTime = true;
    // Without the game scale, the component's own scale still counts: 0.125 x 2 adds 0.25.
    Step(1, 0.125);
    EXPECT_FLOAT_EQ(walk->trackTime(), 1.0f);
    // A direct call advances the animation without an engine step, again with the component's
    // scale: 0.25 more.
    s->Update(0.125f);
    EXPECT_FLOAT_EQ(walk->trackTime(), 1.25f);
}

TEST_F(SkeletonComponentTest, ASkeletonWithoutDataHasNoStateUntilItGetsSome) {
    SkeletonAnimation* s = Build("{}");
    EXPECT_FALSE(s->valid());
    EXPECT_EQ(s->state(), nullptr);
    // A step with no state to advance must pass quietly; the missing data is reported when
    // Initialize asks for it.
    Step();
    s->Initialize();
    EXPECT_TRUE(log().Contains(LogType::Error, "\"Miner\" has no skeleton data"));
    s->skeletonDataAsset = Resources::Load<SkeletonDataAsset>("Skeleton/TestRig");
    s->Initialize();
    ASSERT_TRUE(s->valid());
    AnimationState* first = s->state();
    s->Initialize();
    EXPECT_EQ(s->state(), first);  // kept unless overwritten
    s->state()->SetAnimation(0, "idle", false);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(s->state()->GetCurrent(0)->trackTime(), 0.5f);
    // Overwriting starts over with empty tracks: the idle set above is gone, and no starting
    // animation was given.
    s->Initialize(true);
    EXPECT_EQ(s->state()->GetCurrent(0), nullptr);
}

TEST_F(SkeletonComponentTest, AnInterfaceSkeletonDrawsTheNameOfItsAnimation) {
    Canvas* canvas = CreateCanvas();
    GameObject* go = CreateUIObject("Ball", canvas->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({100, 100});
    // Kept inactive while the fields are filled in, so that the component finds its data and
    // starting animation when it is activated.
    go->SetActive(false);
    auto* g = go->AddComponent<SkeletonGraphic>();
    g->skeletonDataAsset = Resources::Load<SkeletonDataAsset>("Skeleton/TestRig");
    g->startingAnimation = "idle";
    go->SetActive(true);
    ASSERT_TRUE(g->valid());
    // Replaces the starting idle, so the name drawn has to follow the current animation and not
    // the field.
    auto e = g->state()->SetAnimation(0, "die", false);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.5f);
    bool drawn = false;
    for (const auto& cmd : CollectUIDrawCommands()) {
        // The draw command carries the animation name in its sprite field. Should several commands
        // have this path, the last one decides.
        if (cmd.objectPath == "Canvas/Ball") drawn = cmd.sprite == "die";
    }
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(g->raycastTarget);
}

}  // namespace
