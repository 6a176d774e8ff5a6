/*
 * Exercises the message centre: who is called, in which order, and what happens when listeners
 * change, vanish or throw in the middle of a delivery. Listeners append their names to one shared
 * record, and a send helper clears that record, sends, and returns what was added. Table-driven
 * tests reset the singletons for each row so that no registration leaks into the next. The
 * remaining tests cover how listeners are compared, how typed arguments are read, and the number
 * and name of each message type.
 */
#include "foundation/messaging/msg_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/exception.h"
#include "engine/core/game_object.h"
#include "tests/support/game_fixture.h"
#include "tests/support/listener_scenarios.h"

namespace {

using game::EventListenerDelegate;
using game::MsgArg;
using game::MsgArgs;
using game::MsgCenter;
using game::MsgType;

// Global because FreeListener is a plain function with no object in which to keep a record.
std::vector<std::string> g_calls;

// A listening object; its name goes to the call record and its action runs on every call.
struct Probe {
    Probe() = default;
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    std::function<void(Probe&)> action;
    int calls = 0;
    // Counts and records before running the action, so an action sees calls == 1 on its first run,
    // and a listener that throws still shows up in the record.
    void On(MsgType, const MsgArgs&) {
        ++calls;
        g_calls.push_back(name);
        if (action) action(*this);
    }
    // Builds a new delegate on each call. Removal still works with it, because delegates are
    // compared by object and method and not by instance.
    EventListenerDelegate Listener() { return EventListenerDelegate(this, &Probe::On); }
};

void FreeListener(MsgType, const MsgArgs&) {
    g_calls.push_back("free");
}

class MsgCenterTest : public testing_support::GameTest {
protected:
    void SetUp() override { g_calls.clear(); }
    MsgCenter& mc() { return MsgCenter::Instance(); }
    // Clears the record first, so the returned copy holds this delivery alone.
    std::vector<std::string> Send(MsgType t = MsgType::GoldChange) {
        g_calls.clear();
        mc().SendMsg(t);
        return g_calls;
    }
};

using Calls = std::vector<std::string>;

struct OrderCase {
    const char* what;
    std::vector<std::pair<const char*, int>> registrations;  // (listener, priority), in order
    Calls expected;
};

// A lower number is called earlier, and a new listener goes in front of those with the same
// priority. In the first row A(0) then B(0) gives B, A; C(2) goes last and D(1) lands between
// them: B, A, D, C.
TEST_F(MsgCenterTest, CallsInPriorityOrderNewestFirstAmongEquals) {
    const std::vector<OrderCase> cases = {
        {"equal priorities, newest first", {{"A", 0}, {"B", 0}, {"C", 2}, {"D", 1}}, {"B", "A", "D", "C"}},
        {"negative before zero", {{"A", 0}, {"B", 0}, {"N", -1}}, {"N", "B", "A"}},
        {"registered again keeps the first priority", {{"A", 0}, {"B", 5}, {"A", 9}}, {"A", "B"}},
        {"descending registrations", {{"A", 3}, {"B", 2}, {"C", 1}}, {"C", "B", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::SingletonRegistry::ResetAllForTests();
        // Delegates keep the address of their probe, and map elements do not move as the map
        // grows. Looking a name up again yields the same probe, which is how the third row
        // registers A twice.
        std::map<std::string, Probe> probes;
        for (const auto& [name, priority] : c.registrations) {
            Probe& p = probes[name];
            p.name = name;
            mc().RegisterObserver(MsgType::GoldChange, p.Listener(), priority);
        }
        EXPECT_EQ(Send(), c.expected);
    }
}

// Listeners A and B (both priority 0, A registered last so it is called first) and a spare C; A's action
// changes the list while the message is delivered.
struct MutationCase {
    const char* what;
    // Stays installed for both sends of a row, so an action meant to act once has to check a.calls
    // itself.
    std::function<void(MsgCenter&, Probe& a, Probe& b, Probe& c)> actionOfA;
    Calls first;
    Calls second;
    // Number of listeners between the two sends, when the deferred changes have been applied.
    size_t listedAfter;
};

// While a delivery runs the list itself stays unchanged, and additions and removals are applied
// when the outermost send ends. A listener marked for removal is nevertheless skipped from that
// moment on, and one that was added waits for the next send.
TEST_F(MsgCenterTest, ChangesDuringADeliveryFollowTheDeferredRules) {
    const auto T = MsgType::GoldChange;
    const std::vector<MutationCase> cases = {
        {"A removes itself",
         [&](MsgCenter& m, Probe& a, Probe&, Probe&) { m.RemoveObserver(T, a.Listener()); },
         {"A", "B"},
         {"B"},
         1},
        {"A removes B before B's turn",
         [&](MsgCenter& m, Probe&, Probe& b, Probe&) { m.RemoveObserver(T, b.Listener()); },
         {"A"},
         {"A"},
         1},
        {"A removes B twice",
         [&](MsgCenter& m, Probe&, Probe& b, Probe&) {
             m.RemoveObserver(T, b.Listener());
             // Asking again for an entry already marked must have no further effect: A stays
             // listed and the count is 1.
             m.RemoveObserver(T, b.Listener());
         },
         {"A"},
         {"A"},
         1},
        {"A registers C in front",
         [&](MsgCenter& m, Probe&, Probe&, Probe& c) { m.RegisterObserver(T, c.Listener(), -1); },
         {"A", "B"},
         {"C", "A", "B"},
         3},
        {"A removes and re-registers B",
         [&](MsgCenter& m, Probe&, Probe& b, Probe&) {
             m.RemoveObserver(T, b.Listener());
             // Registering B again within the same delivery does not cancel its pending removal: B
             // is not called and only A is left afterwards.
             m.RegisterObserver(T, b.Listener(), 0);
         },
         {"A"},
         {"A"},
         1},
        {"A sends the same type once more (nested)",
         [&](MsgCenter& m, Probe& a, Probe&, Probe&) {
             // The guard stops endless recursion. The nested send runs completely inside A's turn:
             // outer A, nested A, nested B, then outer B. By the second send a.calls has reached
             // 3, so nothing is nested.
             if (a.calls == 1) m.SendMsg(T);
         },
         {"A", "A", "B", "B"},
         {"A", "B"},
         2},
        {"a removal inside a nested send waits for the outer one",
         [&](MsgCenter& m, Probe& a, Probe& b, Probe&) {
             if (a.calls != 1) return;
             // B removes itself during the nested delivery, so the outer one, which has not
             // reached B yet, must skip it. That gives A, A, B and not A, A, B, B.
             b.action = [&m](Probe& self) { m.RemoveObserver(T, self.Listener()); };
             m.SendMsg(T);
             EXPECT_EQ(m.ListenerCount(T), 2u) << "still listed while the outer delivery runs";
         },
         {"A", "A", "B"},
         {"A"},
         1},
        {"A sends another type, delivered at once",
         [&](MsgCenter& m, Probe&, Probe&, Probe&) { m.SendMsg(MsgType::DiamondChange); },
         {"A", "C", "B"},
         {"A", "C", "B"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::SingletonRegistry::ResetAllForTests();
        // New probes for each row, so call counts start at zero and no action is left over.
        Probe a("A"), b("B"), spare("C");
        // C listens to another type, so it is called only in the row that sends DiamondChange or
        // once a row registers it for T as well.
        mc().RegisterObserver(MsgType::DiamondChange, spare.Listener(), 0);
        mc().RegisterObserver(T, b.Listener(), 0);
        mc().RegisterObserver(T, a.Listener(), 0);
        a.action = [&](Probe& self) { c.actionOfA(mc(), self, b, spare); };
        EXPECT_EQ(Send(T), c.first);
        EXPECT_EQ(mc().ListenerCount(T), c.listedAfter);
        // The flag must be down again after the outermost send, including the rows that nest one.
        EXPECT_FALSE(mc().Find(T)->isExecute());
        EXPECT_EQ(Send(T), c.second);
    }
}

// Unlike Probe, this listener is a component, so its object can be destroyed while the
// registration is still in the list.
struct EarComponent : testing_support::NamedListener {
    void On(MsgType, const MsgArgs&) { Note(); }
    EventListenerDelegate Listener() { return EventListenerDelegate(this, &EarComponent::On); }
};

// Priorities 0, 1 and 2 would call first, second, third. Each scenario makes second unavailable in
// its own way before its turn, and the outcome must be the same: it is not called, and its entry
// is gone after the send.
TEST_F(MsgCenterTest, AListenerWhoseObjectIsGoneOrThatWasRemovedIsSkippedAndDropped) {
    const auto T = MsgType::GoldChange;
    for (const auto& s : testing_support::kListenerGoneScenarios) {
        SCOPED_TRACE(s.what);
        game::SingletonRegistry::ResetAllForTests();
        testing_support::ListenerTrio<EarComponent> ears(s, g_calls);
        mc().RegisterObserver(T, ears.third->Listener(), 2);
        mc().RegisterObserver(T, ears.second->Listener(), 1);
        // Bind ties a lambda to the component, which lets the first listener run the scenario's
        // step in the middle of the delivery. The removal is passed in as a callback for the
        // scenarios that need it.
        mc().RegisterObserver(
            T,
            EventListenerDelegate::Bind(ears.first,
                                        [&](MsgType, const MsgArgs&) {
                                            ears.first->Note();
                                            ears.FromFirst(
                                                [&] { mc().RemoveObserver(T, ears.second->Listener()); });
                                        }),
            0);
        // Lets a destruction requested before the send complete first.
        if (ears.DestroyBefore()) Step();
        EXPECT_EQ(Send(T), (Calls{"first", "third"}));
        EXPECT_EQ(mc().ListenerCount(T), 2u) << "dropped";
        EXPECT_EQ(Send(T), (Calls{"first", "third"}));
    }
}

TEST_F(MsgCenterTest, ListenersWhoseObjectsAreGoneAreDroppedWhenAnotherRegisters) {
    auto* ear = engine::GameObject::Create("ear")->AddComponent<EarComponent>();
    mc().RegisterObserver(MsgType::ItemChange, ear->Listener());
    // No message is sent after this, so only the registration below can drop the dead entry;
    // without that cleanup the count would be 2.
    engine::Object::DestroyImmediate(ear->gameObject());
    Probe late("late");
    mc().RegisterObserver(MsgType::ItemChange, late.Listener());
    EXPECT_EQ(mc().ListenerCount(MsgType::ItemChange), 1u);
}

TEST_F(MsgCenterTest, AThrowingListenerStopsTheDeliveryAndIsReportedWithItsStack) {
    struct ErrorCase {
        const char* what;
        std::function<void()> raise;
        std::string message;
        // Engine exceptions carry a stack trace and standard ones do not, so the trace may be
        // empty.
        bool hasStack;
    };
    const std::vector<ErrorCase> cases = {
        {"engine error", [] { throw engine::Exception("boom"); }, "boom", true},
        {"plain error", [] { throw std::runtime_error("plain"); }, "plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game::SingletonRegistry::ResetAllForTests();
        Probe first("first"), thrower("thrower"), later("later");
        // Registered in reverse, but the priorities set the order: first, thrower, later.
        mc().RegisterObserver(MsgType::HpChange, later.Listener(), 2);
        mc().RegisterObserver(MsgType::HpChange, thrower.Listener(), 1);
        mc().RegisterObserver(MsgType::HpChange, first.Listener(), 0);
        // Queues a removal before the error occurs, to show that an aborted delivery still applies
        // its pending changes.
        first.action = [&](Probe&) { mc().RemoveObserver(MsgType::HpChange, first.Listener()); };
        thrower.action = [&](Probe&) { c.raise(); };
        g_calls.clear();
        try {
            mc().SendMsg(MsgType::HpChange, {MsgArg(10), MsgArg(20)});
            // FAIL leaves the test, so the checks after the try block run only when the error was
            // caught.
            FAIL() << "SendMsg did not throw";
        } catch (const engine::Exception& e) {
            const std::string what = e.what();
            // The type name follows "event" without a space, and a space separates the message
            // from the stack. For the plain error the full text is "Error dispatching
            // eventHpChange: plain " with nothing after that last space.
            const std::string prefix = "Error dispatching eventHpChange: " + c.message + " ";
            EXPECT_EQ(what.substr(0, prefix.size()), prefix);
            // The original error travels as the inner exception, and its message and stack are
            // read from there.
            std::string stack = engine::ExceptionStackTrace(e.Inner());
            EXPECT_EQ(!stack.empty(), c.hasStack);
            EXPECT_EQ(what, prefix + stack);
            EXPECT_EQ(engine::ExceptionMessage(e.Inner()), c.message);
        }
        EXPECT_EQ(g_calls, (Calls{"first", "thrower"}));
        EXPECT_EQ(later.calls, 0);
        // The removal asked for before the error is applied, and the list is usable again.
        EXPECT_EQ(mc().ListenerCount(MsgType::HpChange), 2u);
        EXPECT_FALSE(mc().Find(MsgType::HpChange)->isExecute());
    }
}

TEST_F(MsgCenterTest, NullListenersAreReportedAndEmptyListsAreNoError) {
    // An empty delegate and a plain nullptr both count as a null listener: each is logged as an
    // error and nothing is thrown.
    mc().RegisterObserver(MsgType::GoldChange, EventListenerDelegate(), 0);
    mc().RemoveObserver(MsgType::GoldChange, nullptr);
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "registerObserver: listener不能为空"));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "removeObserver: listener不能为空"));
    EXPECT_EQ(mc().Find(MsgType::GoldChange), nullptr) << "a null listener creates no list";

    // Nobody has registered for this type, so no list exists, and sending must still be harmless.
    EXPECT_NO_THROW(mc().SendMsg(MsgType::KillBoss));
    Probe a("A");
    mc().RegisterObserver(MsgType::GoldChange, a.Listener());
    mc().RemoveObserver(MsgType::GoldChange, a.Listener());
    EXPECT_NE(mc().Find(MsgType::GoldChange), nullptr) << "the list stays, empty";
    EXPECT_TRUE(Send().empty());
    mc().RemoveObserver(MsgType::GoldChange, a.Listener());  // not listed: nothing happens
}

// Two delegates are equal when object and method match, and a function without an object is
// compared by the function alone. Five registrations therefore leave three entries, called newest
// first: free, B, A.
TEST_F(MsgCenterTest, ListenerIdentityIsMethodAndObject) {
    Probe a("A"), b("B");
    mc().RegisterObserver(MsgType::GoldChange, a.Listener());
    mc().RegisterObserver(MsgType::GoldChange, EventListenerDelegate(&a, &Probe::On));  // same
    mc().RegisterObserver(MsgType::GoldChange, b.Listener());                           // other object
    mc().RegisterObserver(MsgType::GoldChange, &FreeListener);
    mc().RegisterObserver(MsgType::GoldChange, &FreeListener);  // no target: by function alone
    EXPECT_EQ(Send(), (Calls{"free", "B", "A"}));
    mc().RemoveObserver(MsgType::GoldChange, EventListenerDelegate(&FreeListener));
    // Built separately from the registered delegate, yet it removes A because object and method
    // are the same.
    mc().RemoveObserver(MsgType::GoldChange, EventListenerDelegate(&a, &Probe::On));
    EXPECT_EQ(Send(), (Calls{"B"}));
}

TEST_F(MsgCenterTest, RemoveAllObserversDuringADeliveryIsDeferred) {
    Probe a("A"), b("B"), other("O");
    mc().RegisterObserver(MsgType::GoldChange, b.Listener());
    mc().RegisterObserver(MsgType::GoldChange, a.Listener());
    mc().RegisterObserver(MsgType::ExpChange, other.Listener());
    // B is still waiting for its turn when everything is removed, so it is skipped. The call
    // reaches beyond the type being delivered: the ExpChange list ends up empty too.
    a.action = [&](Probe&) { mc().RemoveAllObservers(); };
    EXPECT_EQ(Send(), (Calls{"A"}));
    EXPECT_EQ(mc().ListenerCount(MsgType::GoldChange), 0u);
    EXPECT_EQ(mc().ListenerCount(MsgType::ExpChange), 0u);
}

TEST_F(MsgCenterTest, ArgumentsAreReadByPositionAndKind) {
    auto* go = engine::GameObject::Create("story monster");
    // One argument of each kind; the positions matter because the table of wrong reads below
    // refers to them by index.
    MsgArgs args = {MsgArg(engine::Vector3(1, 2, 3)), MsgArg(7), MsgArg(true),
                    MsgArg(game::TaskType::KillBoss), MsgArg(go)};
    EXPECT_EQ(args[0].AsVector3(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(args[1].AsInt(), 7);
    EXPECT_TRUE(args[2].AsBool());
    EXPECT_EQ(args[3].AsTaskType(), game::TaskType::KillBoss);
    EXPECT_EQ(args[4].As<engine::GameObject>(), go);

    struct CastCase {
        size_t index;
        std::function<void(const MsgArg&)> read;
        const char* text;
    };
    // Reads are strict about the kind: a bool or a task type does not pass as an int. An object
    // argument also checks the class, so a GameObject cannot be read as a Transform.
    const std::vector<CastCase> wrong = {
        {1, [](const MsgArg& a) { a.AsBool(); }, "is an int, not a bool"},
        {2, [](const MsgArg& a) { a.AsInt(); }, "is a bool, not an int"},
        {3, [](const MsgArg& a) { a.AsInt(); }, "is a task type, not an int"},
        {0, [](const MsgArg& a) { a.AsObject(); }, "is a vector, not an object reference"},
        {4, [](const MsgArg& a) { a.As<engine::Transform>(); }, "not an object of the expected type"},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.text);
        try {
            c.read(args[c.index]);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no cast error";
        } catch (const engine::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }

    // The argument notices that its object is gone. From here on go must not be used, and only the
    // argument is read.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(args[4].AsObject(), nullptr) << "a destroyed object reads as null";
}

TEST_F(MsgCenterTest, EveryTypeHasItsName) {
    // The stored numbers and the names that error messages carry, all 37.
    const std::pair<MsgType, const char*> types[] = {
        {MsgType::BattlefieldUpgrade, "BattlefieldUpgrade"},
        {MsgType::TransportUpgrade, "TransportUpgrade"},
        {MsgType::SummonerUpgrade, "SummonerUpgrade"},
        {MsgType::BattlefieldSkillUpgrade, "BattlefieldSkillUpgrade"},
        {MsgType::ExpChange, "ExpChange"},
        {MsgType::PlayerUpgrade, "PlayerUpgrade"},
        {MsgType::GoldChange, "GoldChange"},
        {MsgType::HpChange, "HpChange"},
        {MsgType::DeadComplete, "DeadComplete"},
        {MsgType::Revive, "Revive"},
        {MsgType::ProduceRevive, "ProduceRevive"},
        {MsgType::GameStart, "GameStart"},
        {MsgType::StoryStop, "StoryStop"},
        {MsgType::CreateStoryMonster, "CreateStoryMonster"},
        {MsgType::StorySkip, "StorySkip"},
        {MsgType::UnlockLine, "UnlockLine"},
        {MsgType::ReviveLine, "ReviveLine"},
        {MsgType::LineBuffChange, "LineBuffChange"},
        {MsgType::HandleTip, "HandleTip"},
        {MsgType::MonsterDead, "MonsterDead"},
        {MsgType::HeroDead, "HeroDead"},
        {MsgType::BattlefieldDead, "BattlefieldDead"},
        {MsgType::DiamondChange, "DiamondChange"},
        {MsgType::ItemChange, "ItemChange"},
        {MsgType::Reborn, "Reborn"},
        {MsgType::RebornChange, "RebornChange"},
        {MsgType::GroupBegin, "GroupBegin"},
        {MsgType::BuffEvent, "BuffEvent"},
        {MsgType::KillBoss, "KillBoss"},
        {MsgType::TaskComplete, "TaskComplete"},
        {MsgType::TaskEvent, "TaskEvent"},
        {MsgType::TaskCanGet, "TaskCanGet"},
        {MsgType::ChooseHero, "ChooseHero"},
        {MsgType::UnLoadHero, "UnLoadHero"},
        {MsgType::UpHeroLevel, "UpHeroLevel"},
        {MsgType::UpHeroStar, "UpHeroStar"},
        {MsgType::PassLevel, "PassLevel"},
    };
    // Stops before the loop if a type was added without a row here, or the other way round.
    ASSERT_EQ(std::size(types), static_cast<size_t>(game::kMsgTypeCount));
    // The row index is the expected number, from BattlefieldUpgrade at 0 to PassLevel at 36.
    // Inserting a type in the middle would shift the later numbers and fail here.
    for (size_t value = 0; value < std::size(types); ++value) {
        const auto& [type, name] = types[value];
        EXPECT_EQ(static_cast<size_t>(type), value) << name;
        EXPECT_EQ(game::MsgTypeName(static_cast<MsgType>(value)), name) << value;
    }
    // A value outside the known range gets its number as text instead of a name.
    EXPECT_EQ(game::MsgTypeName(static_cast<MsgType>(99)), "99");
    EXPECT_STREQ(game::TaskTypeName(game::TaskType::WatchIntAD), "WatchIntAD");
    // The spelling is part of the expected text and has to match the enum name letter for letter.
    EXPECT_STREQ(game::TaskTypeName(game::TaskType::KillEnime), "KillEnime");
}

}  // namespace
