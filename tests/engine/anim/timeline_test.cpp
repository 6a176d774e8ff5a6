/*
 * Runs timelines through PlayableDirector on the engine fixture and checks what happens to the
 * objects bound to their tracks. The first half uses tracks and clips defined here and registered
 * by name: the Rig ones start skeleton animations, the Mark ones write each callback to the shared
 * `marks` list, which the fixture clears before every test. The second half plays the built-in
 * activation and transform tracks. Play builds the playables from the clip assets, steps or
 * Advance move the time and fire the callbacks, and a stop takes the graph down, so tracks() can
 * be inspected only between the two.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/anim/activation_track.h"
#include "engine/anim/playable_director.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/transform_track.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A track and clip that play a named skeleton animation when the clip starts: the shape the story's own
// track takes on this player.
class RigBehaviour : public PlayableBehaviour {
public:
    std::string animationName;
    Handle<SkeletonAnimation> skeleton;
    bool force = false;
    void OnBehaviourPlay(Playable& playable, const FrameData&) override {
        SkeletonAnimation* s = skeleton.get();
        // An unbound track or a binding of another type leaves the handle null, and the clip then
        // does nothing.
        if (!s || animationName.empty()) return;
        if (!s->valid()) s->Initialize();
        // Starts unlooped; the loop is decided on the next line, once the entry can tell how long
        // the animation is.
        TrackEntryPtr e = s->state()->SetAnimation(0, animationName, false);
        // Loops only when the clip outlasts the animation: a 5 s clip over a 2 s animation loops,
        // while the 1 s clip in the tests does not and plays once.
        if (playable.GetDuration() > e->animationDuration()) e->loop = true;
        // Moves the new animation on within the frame that started it, on top of the skeleton's
        // regular update.
        if (force) s->Update(Time::deltaTime());
    }
};

// Holds the clip's data. `animationName` and `force` are registered fields filled from the
// timeline resource; `skeleton` is not registered and comes from RigTrack while the graph is
// built.
class RigClipAsset : public PlayableAsset {
public:
    std::string animationName;
    bool force = false;
    Handle<SkeletonAnimation> skeleton;
    std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector&, GameObject*) override {
        auto b = std::make_unique<RigBehaviour>();
        b->animationName = animationName;
        // Copies the handle as it is now, so RigTrack must have stored the binding on the asset
        // before the behaviour is put to use.
        b->skeleton = skeleton;
        b->force = force;
        return b;
    }
};

// Hands the track's bound skeleton to its clips. Every clip on such a track must carry a
// RigClipAsset, because the asset pointer is used without a check.
class RigTrack : public TrackAsset {
public:
    std::unique_ptr<TrackMixer> CreateTrackMixer(PlayableDirector& director, GameObject* owner,
                                                 Object* binding, int inputCount) override {
        auto mixer = TrackAsset::CreateTrackMixer(director, owner, binding, inputCount);
        // Gives null for a missing binding as well as for one of another type; RigBehaviour tests
        // for that when it plays.
        auto* skeleton = dynamic_cast<SkeletonAnimation*>(binding);
        for (const auto& clip : clips()) {
            auto* asset = clip->assetAs<RigClipAsset>();
            clip->displayName = asset->animationName;
            asset->skeleton = skeleton;
        }
        return mixer;
    }
};

// Global because the director creates the behaviours itself and a test has no direct way to reach
// them. The entries stand in call order, which the ElementsAre checks rely on.
std::vector<std::string> marks;

// Writes one line per callback, the event and then the mark, such as "end a". Only the play line
// also carries the clip's local time.
class MarkBehaviour : public PlayableBehaviour {
public:
    std::string mark;
    void OnGraphStart(Playable&) override { marks.push_back("start " + mark); }
    void OnGraphStop(Playable&) override { marks.push_back("stop " + mark); }
    void OnBehaviourPlay(Playable& p, const FrameData&) override {
        // to_string prints six decimals, so four characters keep two of them for times below 10:
        // 0.5 gives "0.500000" and is logged as "0.50".
        marks.push_back("play " + mark + " " + std::to_string(p.GetTime()).substr(0, 4));
    }
    void OnBehaviourPause(Playable&, const FrameData&) override { marks.push_back("pause " + mark); }
    void OnClipEnd(Playable&, const FrameData&) override { marks.push_back("end " + mark); }
    void OnPlayableDestroy(Playable&) override { marks.push_back("destroy " + mark); }
};

class MarkClip : public PlayableAsset {
public:
    std::string mark;
    // The third mark clip of Timeline/Plot is checked to have this length after Play.
    double duration() const override { return 0.5; }
    std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector&, GameObject*) override {
        auto b = std::make_unique<MarkBehaviour>();
        b->mark = mark;
        return b;
    }
};

// A clip whose registered base sits behind another base with data (the "b" mark of Timeline/Plot).
struct Padding {
    // Having Padding as the first base puts MarkClip at an offset inside PaddedMarkClip. A pointer
    // to the whole object therefore has to be adjusted before `mark` is written or CreatePlayable
    // is called; reinterpreting it would land in this data instead.
    virtual ~Padding() = default;
    std::array<int, 4> words{7, 7, 7, 7};
};
class PaddedMarkClip : public Padding, public MarkClip {};

// The strings are the type names that timeline resources use. PaddedMarkClip registers no field of
// its own, so its `mark` has to be reached through the registered MarkClip base.
ENGINE_REGISTRATION(TimelineTestTypes) {
    auto& r = TypeRegistry::Get();
    r.AssetType<RigTrack>("Tests.RigTrack").Base<TrackAsset>();
    r.AssetType<RigClipAsset>("Tests.RigClipAsset")
        .Base<PlayableAsset>()
        .Field("animationName", &RigClipAsset::animationName)
        .Field("force", &RigClipAsset::force);
    r.AssetType<MarkClip>("Tests.MarkClip").Base<PlayableAsset>().Field("mark", &MarkClip::mark);
    r.AssetType<PaddedMarkClip>("Tests.PaddedMarkClip").Base<MarkClip>();
}

// Reacts to the first stop by swapping its own subscription and starting another timeline, all
// while `stopped` is still being raised.
struct StopListener {
    std::vector<std::string> calls;
    PlayableDirector* next = nullptr;
    void OnStop(PlayableDirector* d) {
        calls.push_back("stop " + (d->playableAsset.get() ? d->playableAsset->name() : std::string()));
        // Removal works with a freshly built delegate because it matches on the same object and
        // method.
        d->stopped -= Delegate<PlayableDirector*>(this, &StopListener::OnStop);
        // Added during the raise, yet it must not run for the stop in progress: the test sees
        // "stop2" only after the second timeline has ended.
        d->stopped += Delegate<PlayableDirector*>(this, &StopListener::OnStop2);
        d->Play(Resources::Load<TimelineAsset>("Timeline/Short"));
    }
    void OnStop2(PlayableDirector*) { calls.push_back("stop2"); }
};

// Builds a "Plot" object with a director and a "Body" child with a skeleton, the child being bound
// to the track named "Rig". playOnAwake is off so that each test can set modes and listeners
// before it calls Play.
class TimelineTest : public testing_support::EngineTest {
protected:
    TimelineTest() {
        marks.clear();
        auto node = TemplateNode::Parse(nlohmann::json::parse(R"({
            "name": "Plot",
            "components": [{"type": "Anim.PlayableDirector", "fields": {
                "playOnAwake": false, "playableAsset": {"res": "Timeline/Plot"},
                "bindings": [{"track": "Rig", "target": {"ref": "Body", "component": "Anim.SkeletonAnimation"}}]}}],
            "children": [{"name": "Body", "components": [
                {"type": "Anim.SkeletonAnimation", "fields": {"skeletonDataAsset": {"res": "Skeleton/TestRig"}}}]}]
        })"),
                                        "test");
        GameObject* plot = Instantiate(node, "test");
        director = plot->GetComponent<PlayableDirector>();
        body = plot->transform()->Find("Body")->gameObject()->GetComponent<SkeletonAnimation>();
    }
    PlayableDirector* director = nullptr;
    SkeletonAnimation* body = nullptr;

    // Leaves out the start, stop and destroy lines of the graph and keeps the clip events in
    // order. rfind with position 0 matches only at the beginning of the string, so it is a prefix
    // test.
    std::vector<std::string> Marks() {
        std::vector<std::string> out;
        for (const auto& m : marks) {
            if (m.rfind("play", 0) == 0 || m.rfind("end", 0) == 0 || m.rfind("pause", 0) == 0)
                out.push_back(m);
        }
        return out;
    }
};

TEST_F(TimelineTest, ATrackSeesItsBindingAndItsClipsPlayTheSkeleton) {
    ASSERT_NE(director, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(director->GetGenericBinding("Rig"), body);
    EXPECT_DOUBLE_EQ(director->duration(), 6.0);
    int stops = 0;
    // Counts the notifications, so that both a missing stop and a repeated one show up.
    director->stopped += Delegate<PlayableDirector*>::Bind(this, [&stops](PlayableDirector*) { ++stops; });
    director->Play();
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(director->tracks().size(), 2u);  // the track of an unknown type is left out
    EXPECT_TRUE(log().Contains(LogType::Error, "track type \"Tests.NoSuchTrack\" is not registered"));
    EXPECT_EQ(director->tracks()[0]->clips()[1]->displayName, "die");
    EXPECT_EQ(director->tracks()[0]->clips()[0]->assetAs<RigClipAsset>()->skeleton.get(), body);
    EXPECT_DOUBLE_EQ(director->tracks()[1]->clips()[2]->duration, 0.5);  // the clip asset's own length

    // The 5 s clip loops the 2 s animation.
    TrackEntryPtr first = body->state()->GetCurrent(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->loop);
    StepSeconds(4.75, 0.25);
    // 4.75 s of a 2 s animation is two full loops and 0.75 s of a third.
    EXPECT_EQ(first->completedLoops(), 2);
    EXPECT_EQ(body->state()->GetCurrent(0), first);
    // The 1 s clip plays it once, moved on by a frame at once, and is cut by the end of the timeline.
    Step(1, 0.25);
    TrackEntryPtr second = body->state()->GetCurrent(0);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->loop);
    // A single 0.25 s step would give no more than 0.25, so this passes only if the forced update
    // was added.
    EXPECT_GT(second->trackTime(), 0.25f);
    EXPECT_EQ(director->state(), PlayState::Playing);
    StepSeconds(1.0, 0.25);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    // The stop dropped the built tracks; `second` can still be read afterwards because the test
    // holds its own TrackEntryPtr.
    EXPECT_THAT(director->tracks(), IsEmpty());
    EXPECT_FALSE(second->isComplete());
    // More frames after the end must not raise `stopped` again.
    Step(4, 0.25);
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, ClipsAreToldWhenTheyStartArePausedAndEnd) {
    director->Play();
    // All three behaviours hear of the graph start as soon as Play is called, long before their
    // clips begin.
    EXPECT_THAT(marks, ElementsAre("start a", "start b", "start c"));
    // Brings the time to 1.0, exactly where clip a starts, hence its local time of 0.00.
    Step(2, 0.5);
    EXPECT_THAT(Marks(), ElementsAre("play a 0.00"));
    director->Pause();
    // Frames pass while paused, but the time stays at 1.0. That is why Resume plays a again at
    // 0.00 and not further in.
    Step(2, 0.5);
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    director->Resume();
    Step(1, 1.0);
    Step(1, 1.0);
    Step(1, 1.0);
    EXPECT_THAT(Marks(), ElementsAre("play a 0.00", "pause a", "play a 0.00", "end a", "play b 0.00", "end b",
                                     "play c 0.00", "end c"));
    // Stopping inside a clip ends it and takes the graph down.
    marks.clear();
    // Clip a starts at 1.0, so a jump to 1.5 enters it half a second in and logs 0.50.
    director->SetTime(1.5);
    director->Evaluate();
    director->Stop();
    // Looks at the raw list because the order matters here: the running clip ends first, then
    // every behaviour hears the graph stop, and only then are they destroyed.
    EXPECT_THAT(marks, ElementsAre("play a 0.50", "end a", "stop a", "stop b", "stop c", "destroy a",
                                   "destroy b", "destroy c"));
}

TEST_F(TimelineTest, AStepOverAWholeClipPlaysAndEndsIt) {
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    director->Play();
    Step(4, 1.0);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);  // by hand only
    // One move from 0 to 2.5 passes over all of a and b. Both still get their play and end, in
    // timeline order and each from 0.00, while c is not reached.
    director->Advance(2.5);
    EXPECT_THAT(Marks(), ElementsAre("play a 0.00", "end a", "play b 0.00", "end b"));
}

TEST_F(TimelineTest, WrapModes) {
    director->extrapolationMode = DirectorWrapMode::Loop;
    int stops = 0;
    director->stopped += Delegate<PlayableDirector*>::Bind(this, [&stops](PlayableDirector*) { ++stops; });
    director->Play();
    TrackEntryPtr first = body->state()->GetCurrent(0);
    // 7.5 s on a 6 s timeline is one full pass and 1.5 s of the next. Clip a starts at 1.0 and is
    // therefore played twice, and wrapping raises no stop.
    StepSeconds(7.5, 0.5);
    EXPECT_EQ(stops, 0);
    EXPECT_NEAR(director->time(), 1.5, 1e-9);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "play a 0.00"), 2);
    EXPECT_NE(body->state()->GetCurrent(0), first);  // the rig clip started again
    director->Stop();
    EXPECT_EQ(stops, 1);

    marks.clear();
    director->extrapolationMode = DirectorWrapMode::Hold;
    director->Play();
    // Twelve steps reach the end at 6.0 and two more go by there. The time stays put, the director
    // still counts as playing, and c is not ended a second time.
    StepSeconds(7.0, 0.5);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->time(), 6.0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "end c"), 1);
}

TEST_F(TimelineTest, AStopHandlerCanPlayTheNextTimelineWithTheSameBindings) {
    StopListener listener;
    director->stopped += Delegate<PlayableDirector*>(&listener, &StopListener::OnStop);
    director->Play();
    // The stop at 6.0 runs the listener, which plays "Short" from inside the handler. The director
    // must still be playing afterwards, so finishing the first stop may not undo the new Play.
    StepSeconds(6.0, 0.5);
    EXPECT_THAT(listener.calls, ElementsAre("stop Plot"));
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_EQ(director->playableAsset->name(), "Short");
    // The new timeline drives the same skeleton although nothing was bound again.
    EXPECT_EQ(body->CurrentAnimationName(), "walk");
    StepSeconds(1.0, 0.5);
    EXPECT_THAT(listener.calls, ElementsAre("stop Plot", "stop2"));
    EXPECT_EQ(director->state(), PlayState::Stopped);
}

TEST_F(TimelineTest, TheDirectorFollowsGameTimeOrRealTime) {
    director->Play();
    // With the time scale at 0, game time stands still and so does the director, however many
    // frames are stepped.
    runtime().SetTimeScale(0);
    Step(4, 0.5);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    // Two unscaled steps of 0.5 s count in full in spite of the zero time scale.
    Step(2, 0.5);
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    // A disabled director keeps its time and does not move on, even in unscaled mode.
    director->SetEnabled(false);
    Step(2, 0.5);
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    // Without a timeline there is nothing to play.
    director->Stop();
    director->playableAsset = nullptr;
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Stopped);
    EXPECT_TRUE(log().Contains(LogType::Warning, "has no timeline to play"));
}

// The built-in tracks on one timeline: four activation tracks, one for each way of leaving the object
// after a stop, and a transform track with a linear clip and an eased one.
class BuiltInTracksTest : public testing_support::EngineTest {
protected:
    // The children start in different states on purpose: only "Inactive" is active, and "Mover"
    // stands at (9, 9, 9), so a value written by a track can be told from one left alone.
    BuiltInTracksTest() {
        auto node = TemplateNode::Parse(nlohmann::json::parse(R"({
            "name": "Stage",
            "components": [{"type": "Anim.PlayableDirector", "fields": {
                "playOnAwake": false, "timeUpdateMode": 2, "playableAsset": {"res": "Timeline/Tracks"},
                "bindings": [{"track": "Active", "target": {"ref": "Active"}},
                             {"track": "Inactive", "target": {"ref": "Inactive"}},
                             {"track": "Revert", "target": {"ref": "Revert"}},
                             {"track": "LeaveAsIs", "target": {"ref": "LeaveAsIs"}},
                             {"track": "Move", "target": {"ref": "Mover"}}]}}],
            "children": [{"name": "Active", "active": false}, {"name": "Inactive"},
                         {"name": "Revert", "active": false}, {"name": "LeaveAsIs", "active": false},
                         {"name": "Mover", "transform": {"position": [9, 9, 9]}}]
        })"),
                                        "test");
        stage = Instantiate(node, "test");
        director = stage->GetComponent<PlayableDirector>();
    }
    GameObject* Child(const char* name) const { return stage->transform()->Find(name)->gameObject(); }
    // The order is Active, Inactive, Revert, LeaveAsIs, the same as in the expected arrays.
    std::array<bool, 4> Props() const {
        return {Child("Active")->activeSelf(), Child("Inactive")->activeSelf(), Child("Revert")->activeSelf(),
                Child("LeaveAsIs")->activeSelf()};
    }
    static void ExpectNear(Vector3 got, Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    GameObject* stage = nullptr;
    PlayableDirector* director = nullptr;
};

// The first move clip goes from (0, 0, 0) to (4, 2, 0) between 1.0 and 3.0, so 1.5 is a quarter of
// the way, (1, 0.5, 0). The eased clip then takes x from 4 to 0: InQuad at half is 0.5 * 0.5 =
// 0.25, which gives x = 3.
TEST_F(BuiltInTracksTest, AtFixedTimesTheObjectsShowWhileAClipPlaysAndTheTransformFollowsItsClips) {
    struct Case {
        double time;
        bool shown;
        Vector3 position;
        Vector3 scale;
    };
    // Times in order; each case moves the director on from the one before.
    const Case cases[] = {
        {0.0, false, {9, 9, 9}, {1, 1, 1}},  // before any clip: hidden, the transform left alone
        {1.0, true, {0, 0, 0}, {1, 1, 1}},   // both clips start: shown, at `from`
        {1.5, true, {1, 0.5f, 0}, {1.25f, 1.25f, 1}},
        {2.0, false, {2, 1, 0}, {1.5f, 1.5f, 1}},  // the activation clip's end is not in it
        {3.5, true, {4, 2, 0}, {2, 2, 1}},         // the move clip ended: it holds `to`
        {4.5, false, {3, 2, 0}, {2, 2, 1}},        // InQuad at half the clip: a quarter of the way
        {5.5, false, {0, 2, 0}, {2, 2, 1}},
    };
    director->Play();
    ASSERT_EQ(director->state(), PlayState::Playing);
    Transform* mover = Child("Mover")->transform();
    for (const Case& c : cases) {
        // Advance takes a step and not a target time, so the difference is passed. This is why the
        // cases have to be in rising order.
        director->Advance(c.time - director->time());
        SCOPED_TRACE(testing::Message() << "at " << c.time << " s");
        // One expected value serves all four objects, as their tracks differ only in what a stop
        // leaves behind. At 0.0 this includes "Inactive", which the template had active and the
        // playing track hides.
        EXPECT_THAT(Props(), testing::Each(c.shown));
        ExpectNear(mover->localPosition(), c.position);
        ExpectNear(mover->localScale(), c.scale);
    }
}

TEST_F(BuiltInTracksTest, AStopLeavesEachObjectByItsTrackAndTheTransformWhereTheClipHadIt) {
    struct Case {
        double stopAt;
        std::array<bool, 4> props;  // Active, Inactive, Revert (all but Inactive start hidden), LeaveAsIs
        Vector3 position;
    };
    // Active and Inactive end the same wherever the stop falls, and Revert returns to its hidden
    // state from before Play. LeaveAsIs keeps what the track last showed: visible at 1.5 inside a
    // clip, hidden at 2.5 between two.
    const Case cases[] = {
        {1.5, {true, false, false, true}, {1, 0.5f, 0}},   // inside the clips
        {2.5, {true, false, false, false}, {3, 1.5f, 0}},  // between the activation clips
        {6.0, {true, false, false, false}, {0, 2, 0}},     // the timeline's own end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop at " << c.stopAt << " s");
        director->Play();
        director->Advance(c.stopAt);
        director->Stop();
        EXPECT_EQ(director->state(), PlayState::Stopped);
        EXPECT_EQ(Props(), c.props);
        ExpectNear(Child("Mover")->transform()->localPosition(), c.position);
        // Back as the template had them for the next case.
        Child("Active")->SetActive(false);
        // Revert depends on the state found at Play, so the objects must be put back. Mover needs
        // no reset: each stop time lies past the start of the first move clip, which sets the
        // position from its own `from`.
        Child("Inactive")->SetActive(true);
        Child("Revert")->SetActive(false);
        Child("LeaveAsIs")->SetActive(false);
    }
}

TEST_F(BuiltInTracksTest, ADirectorDestroyedWhilePlayingLeavesTheObjectsAsTheyAre) {
    director->Play();
    director->Advance(1.5);
    GameObject* inactive = Child("Inactive");
    Object::Destroy(director);
    Step(1);
    // At 1.5 the clip shows this object, and a Stop would have hidden it. Still being active means
    // that destroying the director did not apply the after-stop state.
    EXPECT_TRUE(inactive->activeSelf());
}

}  // namespace
