/*
 * Checks how callbacks registered under an integer key are called, limited and removed. The
 * fixture's callbacks append names to one list, so a test reads from it both who ran and in what
 * order. The two tables events (by key) and events_id (by registration id) are inspected directly,
 * since removals must show in both. Later tests tie registrations to listeners and components, and
 * send again once these are gone.
 */
#include "foundation/framework/event_mgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "foundation/framework/base_mono.h"
#include "tests/support/game_fixture.h"
#include "tests/support/listener_scenarios.h"

using namespace Vessmark;
using testing::ElementsAre;

namespace {

class EventMgrTest : public testing_support::GameTest {
protected:
    EventMgr& mgr = EventMgr::Instance();
    std::vector<std::string> calls;
    // The callback holds a copy of the name but a bare pointer to the fixture, so it must not run
    // after the fixture has ended.
    std::function<void(const std::any&)> Note(std::string name) {
        return [this, name](const std::any&) { calls.push_back(name); };
    }
};

TEST_F(EventMgrTest, CountsOfCalls) {
    // The third argument limits the calls: of three sends, a limit of 2 lets the first two
    // through, and a limit of 0 lets none.
    int64_t twice = mgr.Add(5, Note("twice"), 2);
    mgr.Add(6, Note("never"), 0);
    for (int i = 0; i < 3; ++i) {
        mgr.Send(5);
        mgr.Send(6);
    }
    EXPECT_THAT(calls, ElementsAre("twice", "twice"));
    // Exhausted registrations stay listed, silent.
    ASSERT_EQ(mgr.events[5].size(), 1u);
    EXPECT_FALSE(mgr.events[5][0]->m_event);
    EXPECT_EQ(mgr.events[6].size(), 1u);
    EXPECT_EQ(mgr.events_id.count(twice), 1u);
}

TEST_F(EventMgrTest, NewestFirstParametersAndSingles) {
    mgr.Add(1000001, Note("A"));
    // The parameter must arrive as an int, or any_cast throws; the 3 sent below gives "B:3", while
    // A ignores it.
    int64_t b = mgr.Add(1000001, [this](const std::any& p) {
        calls.push_back("B:" + std::to_string(std::any_cast<int>(p)));
    });
    mgr.Send(1000001, 3);
    EXPECT_THAT(calls, ElementsAre("B:3", "A"));
    calls.clear();
    mgr.SendSingle(b, 4);
    mgr.SendSingle(12345, 4);  // unknown: nothing
    EXPECT_THAT(calls, ElementsAre("B:4"));
    EXPECT_NE(b, 0);
}

TEST_F(EventMgrTest, Removal) {
    int64_t a = mgr.Add(1, Note("a"));
    mgr.Add(1, Note("b"));
    mgr.Add(2, Note("c"));
    mgr.RemoveSingle(a);
    mgr.Send(1);
    EXPECT_THAT(calls, ElementsAre("b"));
    mgr.Remove(1);
    EXPECT_EQ(mgr.events.count(1), 0u);
    // Of three registrations one went by id and one with its key, which leaves only the id of "c".
    EXPECT_EQ(mgr.events_id.size(), 1u);
    mgr.RemoveAll();
    mgr.RemoveSingle(a);  // an old id after RemoveAll: nothing
    mgr.Remove(99);
    mgr.Send(2);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(mgr.events_id.empty());
}

TEST_F(EventMgrTest, CallbacksMayRemoveRegistrationsWhileTheKeyIsSent) {
    // The lambda captures self by reference because its id is known only once Add returns; the
    // value is read later, during the send.
    int64_t first = 0, self = 0;
    first = mgr.Add(7, Note("first"));
    self = mgr.Add(7, [&](const std::any&) {
        calls.push_back("self");
        mgr.RemoveSingle(self);
        mgr.RemoveSingle(first);  // removed before its turn: not called
        // Added in the middle of a send, this one waits for the next, where it is the only
        // registration left.
        mgr.Add(7, Note("added"));
    });
    mgr.Send(7);
    EXPECT_THAT(calls, ElementsAre("self"));
    calls.clear();
    mgr.Send(7);
    EXPECT_THAT(calls, ElementsAre("added"));
}

TEST_F(EventMgrTest, ARegistrationWhoseOwnerIsGoneOrThatWasRemovedIsSkippedAndDropped) {
    using testing_support::NamedListener;
    for (const auto& s : testing_support::kListenerGoneScenarios) {
        SCOPED_TRACE(s.what);
        mgr.RemoveAll();
        calls.clear();
        testing_support::ListenerTrio<NamedListener> owners(s, calls);
        // The callback dereferences a raw pointer, so skipping registrations whose owner is gone
        // keeps it from touching a destroyed listener.
        auto note = [](NamedListener* o) { return [o](const std::any&) { o->Note(); }; };
        // Newest first: first, then second, then third.
        mgr.Add(3, note(owners.third), -1, owners.third);
        int64_t second = mgr.Add(3, note(owners.second), -1, owners.second);
        mgr.Add(
            3,
            [&](const std::any&) {
                owners.first->Note();
                // Runs before second's turn in the same send, so second must be skipped though it
                // was still registered when the send began.
                owners.FromFirst([&] { mgr.RemoveSingle(second); });
            },
            -1, owners.first);
        if (owners.DestroyBefore()) Step(1);
        mgr.Send(3);
        EXPECT_THAT(calls, ElementsAre("first", "third"));
        EXPECT_EQ(mgr.events[3].size(), 2u) << "dropped";
        EXPECT_EQ(mgr.events_id.count(second), 0u);
        // The dropped id adds nothing, and the next send reaches the two survivors again, making
        // four entries.
        mgr.SendSingle(second);
        mgr.Send(3);
        EXPECT_THAT(calls, ElementsAre("first", "third", "first", "third"));
    }
}

TEST_F(EventMgrTest, AnEventComponentDropsItsRegistrationsWhenDestroyed) {
    auto* go = engine::GameObject::Create("Listener");
    auto* mono = go->AddComponent<EventMono>();
    int destroyed = 0;
    mono->OnDestroyEvt.Add(engine::Delegate<>::Bind(this, [&] { ++destroyed; }));
    int64_t id = mono->AddGlobalEvent(1000001, Note("lang"));
    mono->AddGlobalEvent(1000001, Note("lang2"));
    mono->RemoveGlobalEvent(id);
    EXPECT_EQ(mono->globalEvents().size(), 1u);
    mgr.Send(1000001);
    engine::Object::Destroy(go);
    Step(1);
    EXPECT_EQ(destroyed, 1);
    // Must reach nobody: "lang2" appears once, from the send before the destruction.
    mgr.Send(1000001);
    EXPECT_THAT(calls, ElementsAre("lang2"));
    EXPECT_TRUE(mgr.events_id.empty());
}

TEST_F(EventMgrTest, BaseMonoAnnouncesItsLife) {
    std::vector<std::string> seen;
    auto* go = engine::GameObject::Create("Mono");
    // Kept inactive so that the handlers are bound before the component awakes; otherwise "awake"
    // would be missed.
    go->SetActive(false);
    auto* mono = go->AddComponent<BaseMono>();
    mono->OnAwakeEvt.Add(engine::Delegate<>::Bind(this, [&] { seen.push_back("awake"); }));
    mono->OnStartEvt.Add(engine::Delegate<>::Bind(this, [&] { seen.push_back("start"); }));
    mono->OnDestroyEvt.Add(engine::Delegate<>::Bind(this, [&] { seen.push_back("destroy"); }));
    go->SetActive(true);
    Step(1);
    engine::Object::Destroy(go);
    Step(1);
    EXPECT_THAT(seen, ElementsAre("awake", "start", "destroy"));
}

}  // namespace
