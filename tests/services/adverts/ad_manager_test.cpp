// The advert bridge: slots, background loading, shows and the hand-over of results to the game thread.
#include "services/adverts/ad_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/services/services_fixture.h"

namespace {

using engine::AdLoadOutcome;
using engine::AdShowOutcome;
using engine::LogType;
using game::AdManager;
using game::AdType;
using Strings = std::vector<std::string>;

// Most tests follow one path: register or load a slot, run frames so that the request goes out and
// its answer is applied, then show the advert and run frames again until the callback is heard.
// Google Test builds a new fixture for each test, so slots do not carry over.
class AdManagerTest : public testing_support::ServicesTest {
protected:
    // The initializer runs after the ServicesTest base is built and before the test body, so the
    // manager is there from the first line of a test.
    AdManager* m = MakeManager();

    // A slot of the type with an advert loaded (two frames: the request, then the answer applied).
    void Loaded(const std::string& id, AdType type = AdType::Reward) {
        if (type == AdType::Reward) {
            m->LoadRewardAd(id);
        } else {
            m->LoadInterstitialAd(id);
        }
        Frame();
        // A failed ASSERT returns from this helper only, and the calling test runs on.
        ASSERT_TRUE(m->CanShowAD(id)) << id;
    }
};

// A load takes two frames here, one for the request and one for applying the answer. Slot 1 uses
// frames 1 and 2, slot 2 frames 3 and 4, slot 3 frames 5 and 6.
TEST_F(AdManagerTest, AutoSlotsLoadOneAtATimeInOrder) {
    m->AutoLoad("1", AdType::Reward);
    m->AutoLoad("2", AdType::Interstitial);
    m->AutoLoad("3", AdType::Reward);
    m->AutoLoad("banner", AdType::Banner);  // ignored
    // Four calls but three slots: the banner is not even registered.
    EXPECT_EQ(m->slots().size(), 3u);

    Frame();
    EXPECT_EQ(Loads(), Strings{"1"});
    EXPECT_TRUE(m->Find("1")->IsLoading());
    // The answer arrives; the next load waits for it to be applied.
    Frame();
    EXPECT_EQ(Loads(), Strings{"1"});
    EXPECT_TRUE(m->CanShowAD("1"));
    Frame();
    EXPECT_EQ(Loads(), (Strings{"1", "2"}));
    // Seven frames in all by now, one more than the three loads need.
    Frame(4);
    EXPECT_EQ(Loads(), (Strings{"1", "2", "3"}));
    EXPECT_TRUE(m->CanShowAD("2") && m->CanShowAD("3"));
    EXPECT_EQ(ads().maxLoadsInFlight(), 1);
    // Everything loaded: nothing more is asked for.
    Frame(10);
    EXPECT_EQ(Loads().size(), 3u);
}

TEST_F(AdManagerTest, AFailedLoadIsRetriedTwoSecondsAfterItsAnswerNotSooner) {
    // The scripted error is used up by the first load, so the retry gets the normal answer and
    // succeeds.
    ads().ScriptLoad("1", {AdLoadOutcome::Error, 0});
    m->AutoLoad("1", AdType::Reward);
    Frame(2);
    AdManager::AD* slot = m->Find("1");
    EXPECT_FALSE(slot->IsLoaded());
    EXPECT_FALSE(slot->IsLoading());
    // The failure was applied in the last frame; retries wait 2 s from there.
    FrameSeconds(2.0 - 1.0 / 60.0);
    // One frame short of the two seconds, the retry must not have gone out. The next frame sends
    // it and the one after applies its answer.
    EXPECT_EQ(Loads().size(), 1u);
    Frame();
    EXPECT_EQ(Loads().size(), 2u);
    Frame();
    EXPECT_TRUE(slot->IsLoaded());
}

TEST_F(AdManagerTest, ASilentLoadIsGivenUpAfterTheTimeoutAndOthersGoOn) {
    ads().ScriptLoad("1", {AdLoadOutcome::NoAnswer, 0});
    m->AutoLoad("1", AdType::Reward);
    m->AutoLoad("2", AdType::Reward);
    Frame();
    EXPECT_EQ(Loads(), Strings{"1"});
    // The two checks close in on the timeout: still waiting after 29.9 s, given up by about 30.1
    // s.
    FrameSeconds(29.9);
    EXPECT_EQ(Loads(), Strings{"1"});
    EXPECT_TRUE(m->Find("1")->IsLoading());
    FrameSeconds(0.2);
    EXPECT_FALSE(m->Find("1")->IsLoading());
    // Giving up on slot 1 frees the line, and slot 2 gets its turn within the same 0.2 s.
    EXPECT_EQ(Loads(), (Strings{"1", "2"}));
    EXPECT_TRUE(log().Contains(LogType::Warning, "gave no answer"));
    // The silent slot is tried again after the retry delay and this time answers.
    FrameSeconds(2.5);
    EXPECT_EQ(Loads(), (Strings{"1", "2", "1"}));
    EXPECT_TRUE(m->CanShowAD("1") && m->CanShowAD("2"));
}

// The native slot is registered first and can be found, but nothing is requested for it. If it
// were marked as loading, the video behind it would wait for an answer that cannot come.
TEST_F(AdManagerTest, SlotKindsWithoutALoadCallNeverBlockTheLine) {
    m->AutoLoad("native", AdType::Native);
    m->AutoLoad("video", AdType::Reward);
    Frame(3);
    EXPECT_EQ(Loads(), Strings{"video"});
    EXPECT_FALSE(m->Find("native")->IsLoading());
    EXPECT_TRUE(m->CanShowAD("video"));
}

TEST_F(AdManagerTest, ShowsWithoutAnAdvertAnswerFalseOnTheNextDrainNotAtOnce) {
    Loaded("inter", AdType::Interstitial);
    Results r;
    m->RewardAdShow("none", r.Callback());         // no slot
    m->RewardAdShow("inter", r.Callback());        // a slot of the other kind
    m->InterstitialAdShow("video", r.Callback());  // no slot
    m->LoadRewardAd("empty");                      // a slot still loading
    // The show is judged at the moment of the call. The load may be answered by the next frame,
    // but this call still gets false.
    m->RewardAdShow("empty", r.Callback());
    EXPECT_TRUE(r.got.empty());
    Frame();
    EXPECT_EQ(r.got, (std::vector<bool>{false, false, false, false}));
    // The reward call on this slot was refused because of its kind, and the refusal must not use
    // up the interstitial.
    EXPECT_TRUE(m->CanShowAD("inter"));
}

TEST_F(AdManagerTest, ShowOutcomesGiveOneResultEach) {
    struct Case {
        AdType type;
        AdShowOutcome outcome;
        bool expected;
    };
    const Case cases[] = {
        {AdType::Reward, AdShowOutcome::Completed, true},        // completed, then closed: true once
        {AdType::Reward, AdShowOutcome::ClosedEarly, false},     // closed before the end
        {AdType::Reward, AdShowOutcome::Error, false},           // show error
        {AdType::Interstitial, AdShowOutcome::Completed, true},  // closed
        {AdType::Interstitial, AdShowOutcome::Error, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // A new id for each case keeps the slot and the scripted outcome of one case out of the
        // next.
        std::string id = "slot" + std::to_string(n++);
        Loaded(id, c.type);
        ads().ScriptShow(id, {c.outcome, 0, false});
        Results r;
        if (c.type == AdType::Reward) {
            m->RewardAdShow(id, r.Callback());
        } else {
            m->InterstitialAdShow(id, r.Callback());
        }
        // The slot lets go of the advert at once.
        EXPECT_FALSE(m->CanShowAD(id));
        // More frames than the answer needs, so that a second result, for example from the close
        // after a completed video, would show up in the list.
        Frame(3);
        EXPECT_EQ(r.got, std::vector<bool>{c.expected});
    }
}

TEST_F(AdManagerTest, AShownAutoSlotLoadsItsNextAdvert) {
    m->AutoLoad("1", AdType::Reward);
    Frame(2);
    ASSERT_TRUE(m->CanShowAD("1"));
    ads().ScriptShow({AdShowOutcome::Completed, 5.0, false});
    Results r;
    m->RewardAdShow("1", r.Callback());
    // The next advert loads while the first is still on screen.
    Frame(3);
    // The slot let go of its advert when the show began, so it counts as empty and is loaded again
    // without waiting for the 5 s video to end.
    EXPECT_EQ(Loads(), (Strings{"1", "1"}));
    EXPECT_TRUE(m->CanShowAD("1"));
    EXPECT_TRUE(r.got.empty());
    FrameSeconds(5.1);
    EXPECT_EQ(r.got, std::vector<bool>{true});
}

// The nested event goes to the back of the queue: it runs after "third", yet still within the same
// drain.
TEST_F(AdManagerTest, TheDrainRunsWhatItsCallbacksQueueAndSurvivesAThrowingOne) {
    std::vector<std::string> order;
    m->SendEvent(
        [&](bool) {
            order.push_back("first");
            m->SendEvent([&](bool r) { order.push_back(r ? "queued by first" : "?"); }, true);
        },
        true);
    m->SendEvent([&](bool) { throw std::runtime_error("callback failed"); }, false);
    m->SendEvent([&](bool) { order.push_back("third"); }, false);
    // Three events queued here plus the one added by the first. The throwing callback counts as
    // run, and it does not keep the later ones from running.
    EXPECT_EQ(m->DispatchEvent(), 4u);
    EXPECT_EQ(order, (Strings{"first", "third", "queued by first"}));
    EXPECT_TRUE(log().Contains(LogType::Exception, "callback failed"));
    EXPECT_EQ(m->eventList()->size(), 0u);
}

TEST_F(AdManagerTest, WorkQueuedFromOtherThreadsArrivesInOrderWhileTheGameDrains) {
    auto queue = std::make_shared<game::AdEventQueue>();
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    // One list for each thread. The queued jobs write to them, and those run inside Drain on this
    // thread alone, so the lists need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                queue->Enqueue([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
            // Raised after the thread's last Enqueue, so once it reaches kThreads every job is in
            // the queue.
            ++finished;
        });
    }
    // The game thread drains while the others are still queueing.
    size_t ran = 0;
    while (finished < kThreads)
        ran += queue->Drain();
    for (auto& th : threads)
        th.join();
    // The loop can end with jobs queued after its last drain. This one picks them up and brings
    // the total to 4 * 2000 = 8000.
    ran += queue->Drain();
    EXPECT_EQ(ran, static_cast<size_t>(kThreads * kEach));
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(s[static_cast<size_t>(i)], i);
    }
}

// The Android side on its own thread, as on a phone.
TEST_F(AdManagerTest, AnswersFromTheAndroidThreadReachTheGameThreadInOrder) {
    ads().SetThreading(engine::AdThreading::Threaded);
    for (int i = 0; i < 5; ++i) {
        // Given without an id, the outcomes go to the loads in the order they are made, so the
        // third load, that of slot 2, is the one that fails.
        ads().ScriptLoad({i == 2 ? AdLoadOutcome::Error : AdLoadOutcome::Ready, 0.05});
        m->AutoLoad(std::to_string(i), AdType::Reward);
    }
    // Waits after each step until the Android side is idle, so the answers to one frame are queued
    // before the next frame and the test does not depend on thread timing.
    auto settle = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            Step();
            ads().WaitIdle();
        }
    };
    settle(200);
    EXPECT_EQ(ads().maxLoadsInFlight(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m->CanShowAD(std::to_string(i))) << i;
    Strings loads = Loads();
    // Five slots and one retry make at least six loads. Only the first three are compared in
    // order, because where the retry falls among the later ones depends on timing.
    ASSERT_GE(loads.size(), 6u);
    EXPECT_EQ(Strings(loads.begin(), loads.begin() + 3), (Strings{"0", "1", "2"}));

    std::vector<std::pair<std::string, bool>> results;
    const AdShowOutcome outcomes[] = {AdShowOutcome::Completed, AdShowOutcome::ClosedEarly,
                                      AdShowOutcome::Completed, AdShowOutcome::Error,
                                      AdShowOutcome::Completed};
    for (int i = 0; i < 5; ++i) {
        std::string id = std::to_string(i);
        // The delays are 0.10, 0.08, 0.06, 0.04 and 0.02 s for slots 0 to 4, so the videos end in
        // the reverse of the order of the calls. Slot 3 fails to show, and its error is expected
        // ahead of them all.
        ads().ScriptShow(id, {outcomes[i], 0.02 * (5 - i), false});
        // The id is copied because the callback runs long after this pass of the loop has ended;
        // results outlives the frames that fill it.
        m->RewardAdShow(id, [&results, id](bool r) { results.emplace_back(id, r); });
    }
    settle(60);
    // Each answer once, in the order the Android side gave them (the shortest video first).
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{
                           {"3", false}, {"4", true}, {"2", true}, {"1", false}, {"0", true}}));
}

TEST_F(AdManagerTest, DebugTextsNameEveryStep) {
    engine::Object::DestroyImmediate(m->gameObject());
    // The debug texts are chosen when the manager is made, so the fixture's own is destroyed first
    // and m is pointed at the new one.
    m = MakeManager(true);
    ads().ScriptLoad("2", {AdLoadOutcome::Error, 0});
    m->AutoLoad("1", AdType::Reward);
    m->AutoLoad("2", AdType::Interstitial);
    Frame(5);
    // The log type is part of what is checked: some of these texts go out as errors even though
    // the step went well. The spacing must match exactly too.
    EXPECT_TRUE(log().Contains(LogType::Error, "Load :1"));
    EXPECT_TRUE(log().Contains(LogType::Error, "Reward 1 load: True"));
    EXPECT_TRUE(log().Contains(LogType::Log, "onRequestAd  :1"));
    EXPECT_TRUE(log().Contains(LogType::Log, "onRewardedLoaded  :1"));
    EXPECT_TRUE(log().Contains(LogType::Log, "onRequestAd  : 2"));
    EXPECT_TRUE(log().Contains(LogType::Log, "onErrorAd  :2   code(1001) no fill"));
    EXPECT_TRUE(log().Contains(LogType::Error, "Interstitial 2 load: False"));
}

TEST_F(AdManagerTest, AMissingAndroidClassFailsLoadsAndShowsWithoutAnAnswerOnTheSpot) {
    engine::AndroidDevice::Get().classes().Unregister(AdManager::kClassName);
    m->AutoLoad("1", AdType::Reward);
    Frame(2);
    EXPECT_TRUE(log().Contains(LogType::Error, "com.vorn.solvin.AdManager"));
    // Nothing can answer this load, so it has to end on the spot. Otherwise the slot would hold up
    // the line until the timeout.
    EXPECT_FALSE(m->Find("1")->IsLoading());
    Results r;
    m->RewardAdShow("1", r.Callback());
    Frame();
    EXPECT_EQ(r.got, std::vector<bool>{false});
}

}  // namespace
