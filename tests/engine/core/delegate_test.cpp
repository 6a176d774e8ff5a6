// Handlers that outlive their objects, and handlers removed while an event is raised.
#include "engine/core/delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/listener_scenarios.h"

namespace {

using engine::Component;
using engine::Delegate;
using engine::Event;
using engine::GameObject;

// Names land here in call order, so one comparison checks both which handlers ran and in what
// order.
std::vector<std::string> g_heard;

// A listener interface that a component implements; delegates are made on the interface.
struct IHearing {
    virtual ~IHearing() = default;
    virtual void Heard(int value) = 0;
};

// The interface is a second base, so a pointer to it generally differs from the component's own
// address; a delegate made on the interface must still notice when the component is gone.
struct Ear : testing_support::NamedListener, IHearing {
    void Hear(int) { Note(); }
    void Heard(int) override { Note(); }
};

// The ways a handler is made on a component.
struct Kind {
    const char* what;
    Delegate<int> (*make)(Ear*);
};

const Kind kKinds[] = {
    {"method", [](Ear* e) { return Delegate<int>(e, &Ear::Hear); }},
    {"lambda bound to it", [](Ear* e) { return Delegate<int>::Bind(e, [e](int) { e->Note(); }); }},
    {"method of an interface it implements",
     [](Ear* e) { return Delegate<int>(static_cast<IHearing*>(e), &IHearing::Heard); }},
};

class DelegateTest : public testing_support::EngineTest {
protected:
    DelegateTest() { g_heard.clear(); }
    Ear* MakeEar(const std::string& name) {
        auto* ear = GameObject::Create(name)->AddComponent<Ear>();
        ear->name = name;
        ear->heard = &g_heard;
        return ear;
    }
};

TEST_F(DelegateTest, AHandlerWhoseObjectIsGoneOrThatWasRemovedIsSkippedAndDropped) {
    for (const Kind& kind : kKinds) {
        for (const auto& s : testing_support::kListenerGoneScenarios) {
            SCOPED_TRACE(std::string(kind.what) + ": " + s.what);
            g_heard.clear();
            Event<int> event;
            testing_support::ListenerTrio<Ear> ears(s, g_heard);
            // Kept as a value so that the same delegate is added and later removed; two lambdas
            // built separately need not compare equal.
            const Delegate<int> second = kind.make(ears.second);
            event += Delegate<int>::Bind(ears.first, [&](int) {
                ears.first->Note();
                ears.FromFirst([&] { event -= second; });
            });
            event += second;
            event += kind.make(ears.third);
            // Destroy is carried out at the end of a frame, so a step is needed for the object to
            // be gone before the raise.
            if (ears.DestroyBefore()) Step();

            event.Invoke(1);
            EXPECT_EQ(g_heard, (std::vector<std::string>{"first", "third"}));
            EXPECT_EQ(event.Count(), 2u) << "dropped";
            event.Invoke(2);
            EXPECT_EQ(g_heard, (std::vector<std::string>{"first", "third", "first", "third"}));
        }
    }
}

TEST_F(DelegateTest, AHandlerAddedDuringARaiseWaitsForTheNextOne) {
    Event<int> event;
    Ear* late = MakeEar("late");
    Ear* adder = MakeEar("adder");
    event += Delegate<int>::Bind(adder, [&](int) {
        g_heard.push_back("adder");
        // The count is 1 only in the first raise: late is added then but not called. In the second
        // raise the count is 2, so nothing is added again and late runs once, after adder.
        if (event.Count() == 1) event += Delegate<int>(late, &Ear::Hear);
    });
    event.Invoke(1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"adder"}));
    event.Invoke(2);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"adder", "adder", "late"}));
}

TEST_F(DelegateTest, AnEventEndedByItsOwnHandlerCallsNoMore) {
    // With 1 handler nothing follows the one that ends the event; with 3, two more are waiting and
    // must stay uncalled.
    for (int handlers : {1, 3}) {
        SCOPED_TRACE(handlers);
        g_heard.clear();
        auto event = std::make_unique<Event<int>>();
        *event += Delegate<int>::Bind(nullptr, [&](int) {
            g_heard.push_back("ender");
            // Destroys the event while its Invoke is still on the stack, so Invoke must not touch
            // the event's members once this handler returns.
            event.reset();
        });
        for (int i = 1; i < handlers; ++i)
            *event += Delegate<int>(MakeEar("after"), &Ear::Hear);
        event->Invoke(1);
        EXPECT_EQ(g_heard, (std::vector<std::string>{"ender"}));
    }
}

TEST_F(DelegateTest, DelegatesOnPlainObjectsAndFunctionsStayAlive) {
    struct Plain {
        int calls = 0;
        void On(int) { ++calls; }
    } plain;
    Event<int> event;
    event += Delegate<int>(&plain, &Plain::On);
    event += Delegate<int>::Bind(&plain, [&plain](int) { ++plain.calls; });
    event += Delegate<int>([](int) {});
    event.Invoke(0);
    // The method and the bound lambda add one call each; the third handler has no target and shows
    // only in the count of 3.
    EXPECT_EQ(plain.calls, 2);
    EXPECT_EQ(event.Count(), 3u);

    // A delegate made on a component answers for the component's life.
    Ear* ear = MakeEar("ear");
    Delegate<int> onEar(ear, &Ear::Hear);
    EXPECT_TRUE(onEar.Alive());
    EXPECT_EQ(onEar, Delegate<int>(ear, &Ear::Hear));
    // Takes effect at once, without a Step, so Alive can be checked on the next line.
    engine::Object::DestroyImmediate(ear);
    EXPECT_FALSE(onEar.Alive());
}

}  // namespace
