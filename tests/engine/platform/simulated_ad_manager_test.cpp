// The simulated advert manager: answers per outcome, timing on the device clock, scripts and profiles,
// and the hand-over of callbacks from its worker thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/android_device.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/recording_listener.h"

namespace {

using engine::AdLoadOutcome;
using engine::AdShowOutcome;
using engine::AndroidArgs;
using engine::SimulatedAdManager;
using testing_support::RecordingListener;
using Strings = std::vector<std::string>;

// Calls the simulated advert manager by method name, as a game would through the Android bridge,
// and checks what its listeners hear. A call only queues its answers; they reach the listener when
// the test pumps, or from a worker thread or the frame step once another threading mode is set.
// The usual path is to load, pump, take the advert from the recording listener, show it and pump
// again. Scripts, clock and counters belong to the manager inside the device, so the outcome
// tables call Restart before each case. HandOver carries callbacks over to the game thread for the
// threaded and lockstep tests.
std::shared_ptr<engine::AndroidObject> Manager() {
    return engine::AndroidClass::Find(SimulatedAdManager::kClassName)->CallStatic("getInstance").AsObject();
}

// The interface name given to the listener decides where it fits: loadVideoAd refuses one made by
// AdListener below.
std::shared_ptr<RecordingListener> VideoListener() {
    return std::make_shared<RecordingListener>(SimulatedAdManager::kVideoListener);
}

std::shared_ptr<RecordingListener> AdListener() {
    return std::make_shared<RecordingListener>(SimulatedAdManager::kAdListener);
}

class SimulatedAdManagerTest : public testing_support::EngineTest {
protected:
    // Looked up again on each call, so no test holds a reference across a Restart.
    SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }

    // A video loaded and ready in the listener.
    std::shared_ptr<engine::AndroidObject> LoadedVideo(const std::shared_ptr<RecordingListener>& l,
                                                       const std::string& id = "1000000000001") {
        // No script is set here, so the result rests on the default load being Ready. After any
        // other outcome the listener has no advert and the result is null, which is why callers
        // assert it first.
        Manager()->Call("loadVideoAd", {id, l});
        ads().PumpAll();
        return l->advert();
    }
};

TEST_F(SimulatedAdManagerTest, LoadOutcomesAnswerThroughTheListener) {
    struct Case {
        AdLoadOutcome outcome;
        Strings methods;
        // A load that gets no answer stays in flight even after PumpAll, and its listener does not
        // hear onRequestAd either.
        int inFlightAfter;
    };
    const Case cases[] = {
        {AdLoadOutcome::Ready, {"onRequestAd", "onReadyAd"}, 0},
        {AdLoadOutcome::Error, {"onRequestAd", "onErrorAd"}, 0},
        {AdLoadOutcome::NoAnswer, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // Each case needs a count of zero loads in flight and no leftover script, or the
        // expectation of exactly 1 below would depend on the case before.
        Restart();
        ads().ScriptLoad({c.outcome, 0});
        auto l = VideoListener();
        Manager()->Call("loadVideoAd", {"1000000000001", l});
        // The load counts from the moment of the call, before an answer has been delivered.
        EXPECT_EQ(ads().loadsInFlight(), 1);
        ads().PumpAll();
        EXPECT_EQ(l->methods(), c.methods);
        EXPECT_EQ(ads().loadsInFlight(), c.inFlightAfter);
        if (c.outcome == AdLoadOutcome::Ready) {
            EXPECT_EQ(l->advert()->className(), SimulatedAdManager::kAdvertClass);
        }
        if (c.outcome == AdLoadOutcome::Error) {
            // onErrorAd carries two arguments, the error code as an int and then its text.
            auto args = l->calls().back().args;
            EXPECT_EQ(args.Int(0), SimulatedAdManager::kNoFill);
            EXPECT_EQ(args.String(1), "no fill");
        }
    }
}

TEST_F(SimulatedAdManagerTest, ShowOutcomesOfVideosAndInterstitials) {
    struct Case {
        bool video;
        // The fields are the outcome, the length of the show in seconds and whether the user
        // clicks. A click adds onClickAd between onShowAd and onCompletedAd.
        engine::AdShowScript script;
        Strings methods;
    };
    // Only videos report onCompletedAd. An interstitial gives the same two answers for Completed
    // and ClosedEarly, so its listener cannot tell them apart. A show that fails gives onErrorAd
    // alone, without onShowAd or onCloseAd.
    const Case cases[] = {
        {true, {AdShowOutcome::Completed, 0, false}, {"onShowAd", "onCompletedAd", "onCloseAd"}},
        {true, {AdShowOutcome::Completed, 0, true}, {"onShowAd", "onClickAd", "onCompletedAd", "onCloseAd"}},
        {true, {AdShowOutcome::ClosedEarly, 0, false}, {"onShowAd", "onCloseAd"}},
        {true, {AdShowOutcome::Error, 0, false}, {"onErrorAd"}},
        {true, {AdShowOutcome::NoAnswer, 0, false}, {}},
        {false, {AdShowOutcome::Completed, 0, false}, {"onShowAd", "onCloseAd"}},
        {false, {AdShowOutcome::ClosedEarly, 0, false}, {"onShowAd", "onCloseAd"}},
        {false, {AdShowOutcome::Error, 0, false}, {"onErrorAd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.methods));
        Restart();
        auto l = c.video ? VideoListener() : AdListener();
        Manager()->Call(c.video ? "loadVideoAd" : "loadInsertAd", {"1000000000002", l});
        ads().PumpAll();
        auto advert = l->advert();
        ASSERT_TRUE(advert);
        // The advert is already held in a local. Clearing drops onRequestAd and onReadyAd, so the
        // comparison below sees the answers to the show alone.
        l->Clear();
        ads().ScriptShow(c.script);
        // The manager answers to the spelling showInserAd, although the matching load is
        // loadInsertAd. The names are looked up as strings, so a corrected spelling would compile
        // and then be refused at run time.
        Manager()->Call(c.video ? "showVideoAd" : "showInserAd", {advert});
        ads().PumpAll();
        EXPECT_EQ(l->methods(), c.methods);
    }
}

TEST_F(SimulatedAdManagerTest, AnswersWaitForTheirTimeOnTheFrameClock) {
    // The second field is the delay of the final answer in seconds. It holds back onReadyAd but
    // not onRequestAd.
    ads().ScriptLoad({AdLoadOutcome::Ready, 2.0});
    auto l = VideoListener();
    Manager()->Call("loadVideoAd", {"1000000000001", l});
    EXPECT_EQ(ads().Pump(), 1u);  // onRequestAd is due at once
    StepSeconds(1.9, 0.1);
    // At 1.9 s nothing is due. The step of 0.1 s that follows reaches 2.0 s and releases exactly
    // one answer.
    EXPECT_EQ(ads().Pump(), 0u);
    EXPECT_EQ(l->methods(), Strings{"onRequestAd"});
    StepSeconds(0.1, 0.1);
    EXPECT_EQ(ads().Pump(), 1u);
    EXPECT_EQ(l->methods(), (Strings{"onRequestAd", "onReadyAd"}));
    // The load was requested at time 0, so the delivery is stamped 2.0. The tolerance absorbs the
    // rounding of twenty steps of 0.1 s.
    EXPECT_NEAR(ads().deliveries().back().time, 2.0, 1e-6);

    // A video of 20 s: watched at its end, not before.
    ads().ScriptShow({AdShowOutcome::Completed, 20.0, false});
    auto advert = l->advert();
    l->Clear();
    Manager()->Call("showVideoAd", {advert});
    ads().Pump();
    EXPECT_EQ(l->methods(), Strings{"onShowAd"});
    StepSeconds(19.5, 0.5);
    ads().Pump();
    EXPECT_EQ(l->methods(), Strings{"onShowAd"});
    StepSeconds(0.5, 0.5);
    ads().Pump();
    // Both onCompletedAd and onCloseAd fall due at 20 s, so one Pump delivers them together and in
    // this order.
    EXPECT_EQ(l->methods(), (Strings{"onShowAd", "onCompletedAd", "onCloseAd"}));
}

TEST_F(SimulatedAdManagerTest, ScriptsByPlacementComeBeforeScriptsForAnyThenTheDefault) {
    // The three sources are set from weakest to strongest, so the result below cannot come from
    // the order of these calls.
    ads().SetDefaultLoad({AdLoadOutcome::Error, 0});
    ads().ScriptLoad({AdLoadOutcome::NoAnswer, 0});
    ads().ScriptLoad("B", {AdLoadOutcome::Ready, 0});
    auto a = VideoListener(), b = VideoListener(), a2 = VideoListener(), b2 = VideoListener();
    Manager()->Call("loadVideoAd", {"B", b});   // its own script: ready
    Manager()->Call("loadVideoAd", {"A", a});   // the script for any: no answer
    Manager()->Call("loadVideoAd", {"A", a2});  // scripts used up: the default, an error
    Manager()->Call("loadVideoAd", {"B", b2});  // the default too
    ads().PumpAll();
    EXPECT_EQ(b->methods(), (Strings{"onRequestAd", "onReadyAd"}));
    EXPECT_EQ(a->methods(), Strings{});
    EXPECT_EQ(a2->methods(), (Strings{"onRequestAd", "onErrorAd"}));
    EXPECT_EQ(b2->methods(), (Strings{"onRequestAd", "onErrorAd"}));
    EXPECT_EQ(ads().loadsInFlight(), 1);  // the load that never answers
    // All four loads were requested before the first pump, so the peak is 4 although only one is
    // left in flight.
    EXPECT_EQ(ads().maxLoadsInFlight(), 4);
    // Requests are recorded in the order of the calls, including the one that never gets an
    // answer.
    auto requests = ads().requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "loadVideoAd");
    EXPECT_EQ(requests[0].placementId, "B");
}

TEST_F(SimulatedAdManagerTest, AnAdvertShowsOnceAndOnlyThroughItsOwnKindOfCall) {
    auto l = VideoListener();
    auto advert = LoadedVideo(l);
    ASSERT_TRUE(advert);
    Manager()->Call("showVideoAd", {advert});
    ads().PumpAll();
    l->Clear();
    // A second show is a matter for the listener: the call itself succeeds and onErrorAd follows
    // with kAlreadyShown. A show through the wrong kind of call, further down, throws at once
    // instead.
    Manager()->Call("showVideoAd", {advert});
    ads().PumpAll();
    ASSERT_EQ(l->methods(), Strings{"onErrorAd"});
    EXPECT_EQ(l->calls()[0].args.Int(0), SimulatedAdManager::kAlreadyShown);

    auto i = AdListener();
    Manager()->Call("loadInsertAd", {"2", i});
    ads().PumpAll();
    try {
        Manager()->Call("showVideoAd", {i->advert()});
        // Reached only if the call did not throw. FAIL returns from the test and throws nothing,
        // so the handler below does not swallow it.
        FAIL() << "an interstitial went to showVideoAd";
    } catch (const engine::AndroidException& e) {
        EXPECT_STREQ(e.what(),
                     "com.vorn.solvin.AdManager.showVideoAd: argument 1: an advert loaded by loadInsertAd "
                     "cannot go to showVideoAd");
    }
}

TEST_F(SimulatedAdManagerTest, AListenerThatKeepsItsAdvertIsLetGoOfAfterTheShowOrWhenTheDeviceStops) {
    // Shown: once its answers are delivered nothing on the Android side holds the listener.
    auto l = VideoListener();
    // From here the listener's record refers to the advert and the advert refers to its listener.
    // Such a ring of shared pointers never frees itself, so the manager has to break it.
    auto advert = LoadedVideo(l);  // the listener's record keeps the advert
    std::weak_ptr<RecordingListener> listenerLeft = l;
    std::weak_ptr<engine::AndroidObject> advertLeft = advert;
    Manager()->Call("showVideoAd", {advert});
    ads().PumpAll();
    // With the locals gone, the weak pointers expire only if the delivered show has undone the
    // ring.
    advert.reset();
    l.reset();
    EXPECT_TRUE(listenerLeft.expired());
    EXPECT_TRUE(advertLeft.expired());

    // Never shown: the advert holds its listener, as on the phone, until the device stops.
    auto advert2 = LoadedVideo(VideoListener());
    ASSERT_TRUE(advert2);
    std::weak_ptr<engine::AndroidObject> advert2Left = advert2;
    advert2.reset();
    EXPECT_FALSE(advert2Left.expired());
    Restart();
    EXPECT_TRUE(advert2Left.expired());
}

TEST_F(SimulatedAdManagerTest, CallsThatDoNotFitAreRefusedWithTheirReason) {
    struct Case {
        const char* method;
        AndroidArgs args;
        const char* message;
    };
    // A valid listener of the wrong interface: it gets past the check for an object and fails on
    // the interface name.
    auto wrongListener = AdListener();
    // The cases cover wrong interface, wrong type, wrong number of arguments, null, a non-object,
    // an object that is no advert, and an unknown method. Arguments are numbered from 1 in the
    // messages, and int64_t is spelled out so that the value arrives as a long.
    const Case cases[] = {
        {"loadVideoAd",
         {"1", wrongListener},
         "com.vorn.solvin.AdManager.loadVideoAd: argument 2: expected a "
         "com.vorn.solvin.AdManager$IVideoListener, "
         "got a com.vorn.solvin.AdManager$IAdListener"},
        {"loadVideoAd",
         {int64_t{1}, VideoListener()},
         "com.vorn.solvin.AdManager.loadVideoAd: argument 1: expected a string, got a long"},
        {"loadInsertAd", {"1"}, "com.vorn.solvin.AdManager.loadInsertAd: takes 2 arguments, got 1"},
        {"loadInsertAd",
         {"1", nullptr},
         "com.vorn.solvin.AdManager.loadInsertAd: argument 2: the listener is null"},
        {"showInserAd",
         {"not an advert"},
         "com.vorn.solvin.AdManager.showInserAd: argument 1: expected an object, got a string"},
        {"showVideoAd",
         {Manager()},
         "com.vorn.solvin.AdManager.showVideoAd: argument 1: expected an advert of this advert manager"},
        {"showAd", {}, "com.vorn.solvin.AdManager has no method showAd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        try {
            Manager()->Call(c.method, c.args);
            ADD_FAILURE() << "accepted";
        } catch (const engine::AndroidException& e) {
            // Compared as strings by content and in full, so a change to the wording of a refusal
            // must be made here too.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A refused call leaves no trace: it is neither counted as in flight nor recorded as a
    // request.
    EXPECT_EQ(ads().loadsInFlight(), 0);
    EXPECT_TRUE(ads().requests().empty());
}

TEST_F(SimulatedAdManagerTest, AListenerThatThrowsIsReportedAndTheOthersStillHearTheirAnswers) {
    // Implements onRequestAd alone, and that handler throws. One load therefore provokes two
    // different failures: a handler that breaks and a method that is not there.
    class Throwing : public engine::AndroidProxy {
    public:
        Throwing() : AndroidProxy(SimulatedAdManager::kVideoListener) {
            On("onRequestAd", [](const AndroidArgs&) { throw engine::Exception("listener broke"); });
        }
    };
    auto bad = std::make_shared<Throwing>();
    auto good = VideoListener();
    // The failing listener is loaded first, so its answers are delivered before those of the good
    // one. If its exception escaped PumpAll, the good listener would hear nothing.
    Manager()->Call("loadVideoAd", {"1", bad});
    Manager()->Call("loadVideoAd", {"2", good});
    ads().PumpAll();
    EXPECT_TRUE(log().Contains(
        engine::LogType::Exception,
        "Android listener com.vorn.solvin.AdManager$IVideoListener.onRequestAd: listener broke"));
    // onReadyAd is not implemented by the throwing proxy: reported too.
    EXPECT_TRUE(log().Contains(engine::LogType::Exception, "has no method onReadyAd"));
    EXPECT_EQ(good->methods(), (Strings{"onRequestAd", "onReadyAd"}));
}

TEST_F(SimulatedAdManagerTest, ASeededProfileRepeatsAndKeepsItsProportions) {
    engine::AdProfile profile;
    profile.seed = 42;
    // Captures profile by reference, so the change of seed further down takes effect in the third
    // run.
    auto run = [&] {
        // Starts each run from a fresh manager, and UseProfile then sets the seed again. Two runs
        // with the same seed must make the same draws.
        Restart();
        ads().UseProfile(profile);
        std::vector<std::string> outcome;
        int watched = 0, shows = 0;
        for (int i = 0; i < 400; ++i) {
            auto l = VideoListener();
            Manager()->Call("loadVideoAd", {"1", l});
            // PumpAll does not wait for the clock, so the delays drawn from the profile need no
            // stepping here.
            ads().PumpAll();
            auto advert = l->advert();
            if (!advert) {
                // A failed load takes a place in the list too, so the runs are compared attempt by
                // attempt and not just by their totals.
                outcome.push_back("load error");
                continue;
            }
            l->Clear();
            Manager()->Call("showVideoAd", {advert});
            ads().PumpAll();
            auto m = l->methods();
            ++shows;
            if (std::find(m.begin(), m.end(), "onCompletedAd") != m.end()) ++watched;
            outcome.push_back(testing::PrintToString(m));
        }
        return std::make_tuple(outcome, watched, shows);
    };
    auto [first, watched, shows] = run();
    auto [second, watched2, shows2] = run();
    EXPECT_EQ(first, second);
    // Of 400 loads about 360 should succeed. The limits of 320 and 390 leave room for the scatter
    // of a seeded draw.
    EXPECT_GT(shows, 320);  // about 10 % of loads fail
    EXPECT_LT(shows, 390);
    double share = static_cast<double>(watched) / shows;
    EXPECT_GT(share, 0.82);  // about 90 % of the shown (2 % show errors) are watched to the end
    EXPECT_LT(share, 0.95);
    profile.seed = 43;
    auto [third, w3, s3] = run();
    EXPECT_NE(first, third);
}

TEST_F(SimulatedAdManagerTest, ProfileDelaysFallInTheirRanges) {
    engine::AdProfile profile;
    // The loop below steps until an advert arrives, so a load error would keep it running for
    // ever.
    profile.loadErrorChance = 0;
    ads().UseProfile(profile);
    double minDelay = 1e9, maxDelay = 0;
    for (int i = 0; i < 200; ++i) {
        auto l = VideoListener();
        // Read from the manager's own clock, the one that stamps the deliveries, so the difference
        // below is the delay.
        double requested = ads().now();
        Manager()->Call("loadVideoAd", {"1", l});
        // Step the clock until the advert arrives, then read when it came.
        while (!l->advert()) {
            ads().Advance(0.05);
            ads().Pump();
        }
        double delay = ads().deliveries().back().time - requested;
        minDelay = std::min(minDelay, delay);
        maxDelay = std::max(maxDelay, delay);
    }
    // Delays run from 1 to 3 s. The upper limit is 3.05 because the clock moves in steps of 0.05 s
    // and an answer may be noticed one step late. The limits of 1.2 and 2.8 make sure that 200
    // draws spread over the range and do not gather in the middle.
    EXPECT_GE(minDelay, 1.0 - 1e-6);
    EXPECT_LT(minDelay, 1.2);
    EXPECT_LE(maxDelay, 3.05);
    EXPECT_GT(maxDelay, 2.8);
}

// The hand-over a game needs: the proxy only queues under a lock, the game thread drains after updates.
class HandOver {
public:
    explicit HandOver(engine::Runtime& runtime) : runtime_(runtime) {
        // Added in the constructor body, when the mutex and the queue already exist. The hook runs
        // in LateUpdate of each step and captures this, so the object must not move.
        hook_ = runtime.AddPhaseHook(engine::Phase::LateUpdate, [this] {
            std::vector<std::pair<std::string, std::string>> batch;
            {
                // The lock is held only for the swap. The entries are handled after it is
                // released, so the worker can go on queueing while the game thread works through
                // the batch.
                std::lock_guard lock(mutex_);
                batch.swap(queue_);
            }
            for (auto& e : batch) {
                drained.push_back(e.first + " " + e.second);
                drainedOnGameThread = drainedOnGameThread && engine::LogStream::OnGameThread();
            }
        });
    }
    // The hook refers to this object, so it has to go before the members do. The runtime must
    // therefore outlive the HandOver.
    ~HandOver() { runtime_.RemovePhaseHook(hook_); }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    std::shared_ptr<engine::AndroidProxy> Listener(const std::string& id) {
        struct Proxy : engine::AndroidProxy {
            // The proxy keeps a bare pointer to the HandOver, so no answer may be delivered to it
            // once that object is gone.
            Proxy(HandOver* h, std::string id) : AndroidProxy(SimulatedAdManager::kVideoListener) {
                for (const char* m : {"onRequestAd", "onReadyAd", "onShowAd", "onClickAd", "onCloseAd",
                                      "onErrorAd", "onCompletedAd"}) {
                    On(m, [h, id, name = std::string(m)](const AndroidArgs& a) {
                        // This body may run on the worker thread. It touches only members guarded
                        // by the mutex, and leaves drained to the hook.
                        std::lock_guard lock(h->mutex_);
                        // One callback on the game thread turns the flag false for good. In
                        // lockstep runs the flag is not checked.
                        h->callbackOffGameThread =
                            h->callbackOffGameThread && !engine::LogStream::OnGameThread();
                        h->queue_.emplace_back(id, name);
                        // The advert is the first argument of onReadyAd. It is kept apart from the
                        // queue, which carries only names.
                        if (name == "onReadyAd") h->adverts_.push_back(a.Object(0));
                    });
                }
            }
        };
        return std::make_shared<Proxy>(this, id);
    }
    std::vector<std::shared_ptr<engine::AndroidObject>> TakeAdverts() {
        std::lock_guard lock(mutex_);
        // Leaves an empty list behind, so an advert is handed out once and cannot be shown twice
        // by mistake.
        return std::exchange(adverts_, {});
    }

    std::vector<std::string> drained;  // game thread only
    bool drainedOnGameThread = true;
    bool callbackOffGameThread = true;  // guarded by mutex_

private:
    engine::Runtime& runtime_;
    int hook_ = 0;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> queue_;
    std::vector<std::shared_ptr<engine::AndroidObject>> adverts_;
};

TEST_F(SimulatedAdManagerTest, ThreadedAnswersComeOffTheGameThreadInOrderAndAreDrainedOnIt) {
    ads().SetThreading(engine::AdThreading::Threaded);
    HandOver handOver(runtime());
    for (const char* id : {"1", "2", "3"})
        Manager()->Call("loadVideoAd", {id, handOver.Listener(id)});
    // WaitIdle lets the worker finish what is due, and the one Step then runs the LateUpdate hook.
    // Without the wait, the step could drain a queue that is only partly filled.
    ads().WaitIdle();
    Step();
    EXPECT_EQ(handOver.drained, (Strings{"1 onRequestAd", "1 onReadyAd", "2 onRequestAd", "2 onReadyAd",
                                         "3 onRequestAd", "3 onReadyAd"}));
    for (auto& advert : handOver.TakeAdverts())
        Manager()->Call("showVideoAd", {advert});
    ads().WaitIdle();
    Step();
    // Three loads give 2 answers each and three shows give onShowAd, onCompletedAd and onCloseAd:
    // 6 + 9 = 15.
    EXPECT_EQ(handOver.drained.size(), 15u);
    EXPECT_EQ(handOver.drained.back(), "3 onCloseAd");
    EXPECT_TRUE(handOver.drainedOnGameThread);
    EXPECT_TRUE(handOver.callbackOffGameThread);
    EXPECT_EQ(ads().pendingAnswers(), 0u);
    // While the worker delivers the answers, pumping by hand is refused with an exception.
    EXPECT_THROW(ads().Pump(), engine::Exception);
}

// A seeded game-like run: load when idle, show when loaded; what arrives in which frame must repeat.
Strings LockstepRun(engine::Runtime& runtime, SimulatedAdManager& ads, uint32_t seed) {
    engine::AdProfile profile;
    profile.seed = seed;
    // Well above the usual rate, so that a run with only a few loads still meets an error.
    profile.loadErrorChance = 0.3;
    ads.UseProfile(profile);
    ads.SetThreading(engine::AdThreading::Lockstep);
    HandOver handOver(runtime);
    bool busy = false;
    int n = 0;
    Strings timeline;
    for (int frame = 0; frame < 1200; ++frame) {
        runtime.Step(0.1);
        // The timeline gets one entry for each drained one, so its size is also the index of the
        // first entry not yet seen.
        for (size_t i = timeline.size(); i < handOver.drained.size(); ++i) {
            const std::string& e = handOver.drained[i];
            timeline.push_back(std::to_string(frame) + " " + e);
            // These three end a load or a show. After onReadyAd the loop below shows the advert
            // and sets busy again in the same frame, so no new load slips in between.
            if (e.ends_with("onReadyAd") || e.ends_with("onErrorAd") || e.ends_with("onCloseAd"))
                busy = false;
        }
        for (auto& advert : handOver.TakeAdverts()) {
            Manager()->Call("showVideoAd", {advert});
            busy = true;
        }
        if (!busy) {
            ++n;
            Manager()->Call("loadVideoAd", {std::to_string(n), handOver.Listener(std::to_string(n))});
            busy = true;
        }
    }
    return timeline;
}

TEST_F(SimulatedAdManagerTest, LockstepRunsRepeatFrameForFrame) {
    Strings first = LockstepRun(runtime(), ads(), 5);
    // The first run's HandOver has already removed its hook from the old runtime. The second run
    // fetches the new runtime and manager through the fixture.
    Restart();
    Strings second = LockstepRun(runtime(), ads(), 5);
    EXPECT_EQ(first, second);
    // 120 s of loads (1-3 s) and videos (15-30 s): a few of each.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](auto& e) { return e.ends_with("onCompletedAd"); }),
              2);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](auto& e) { return e.ends_with("onErrorAd"); }), 0);
    // Nothing arrives in the frame of its request: the first answer lands one frame later.
    EXPECT_EQ(first.front(), "1 1 onRequestAd");
}

TEST_F(SimulatedAdManagerTest, StoppingDropsPendingAnswersAndARuntimeEndsWithItsWorkerRunning) {
    ads().SetThreading(engine::AdThreading::Threaded);
    ads().ScriptLoad({AdLoadOutcome::Ready, 30});
    auto l = VideoListener();
    Manager()->Call("loadVideoAd", {"1", l});
    // An answer that lies in the future does not keep the worker busy: WaitIdle returns with
    // onReadyAd still pending.
    ads().WaitIdle();
    EXPECT_EQ(ads().pendingAnswers(), 1u);  // onReadyAd, 30 s away
    engine::AndroidDevice::Get().Stop();
    EXPECT_EQ(ads().threading(), engine::AdThreading::Manual);
    EXPECT_EQ(ads().pendingAnswers(), 0u);
    // Moves the clock well past the 30 s of the dropped answer, so a leftover would show up in the
    // Pump below. Pumping is allowed again because Stop has put the mode back to Manual.
    ads().Advance(60);
    EXPECT_EQ(ads().Pump(), 0u);
    EXPECT_EQ(l->methods(), Strings{"onRequestAd"});

    ads().SetThreading(engine::AdThreading::Threaded);
    ads().ScriptLoad({AdLoadOutcome::Ready, 30});
    Manager()->Call("loadVideoAd", {"1", VideoListener()});
    Restart();  // joins the worker with an answer pending
    EXPECT_EQ(ads().threading(), engine::AdThreading::Manual);
}

TEST_F(SimulatedAdManagerTest, AManagerKeptFromAnEarlierRuntimeServesTheLiveOne) {
    auto kept = Manager();
    auto l = VideoListener();
    auto oldAdvert = LoadedVideo(l);
    Restart();
    auto fresh = VideoListener();
    // The kept object holds no state of the earlier runtime: its call reaches the manager that
    // ads() pumps now.
    kept->Call("loadVideoAd", {"1", fresh});
    ads().PumpAll();
    EXPECT_EQ(fresh->methods(), (Strings{"onRequestAd", "onReadyAd"}));
    // The advert, unlike the manager object, belongs to the runtime that loaded it and is refused
    // after a restart.
    EXPECT_THROW(kept->Call("showVideoAd", {oldAdvert}), engine::AndroidException);
}

}  // namespace
