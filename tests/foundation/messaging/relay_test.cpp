/*
 * Checks when TriggerEvent runs its configured call lists, how PersistentEvent copes with broken
 * calls, and how PhysicsEvent passes on a trigger entry. A template built from JSON wires each
 * list to a child Lamp, and a Lamp appends the string it receives to the shared g_lit. Comparing
 * that whole vector checks order and repeats as well as presence. Frames are driven by hand
 * through Step and StepSeconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/physics/physics.h"
#include "engine/resources/prefab.h"
#include "foundation/messaging/physics_event.h"
#include "foundation/messaging/trigger_event.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using game::TriggerEvent;

std::vector<std::string> g_lit;

class Lamp : public engine::Component {
public:
    void Light(const std::string& why) { g_lit.push_back(why); }
};

// The template and the PersistentEvent calls reach Lamp by these strings, so they must match. The
// 1 is the declared argument count; a call with two arguments is reported and never gets to
// a.at(0).
ENGINE_REGISTRATION(RelayTestTypes) {
    engine::TypeRegistry::Get()
        .Component<Lamp>("Tests.Lamp")
        .Method("Light", 1, [](Lamp& l, const std::vector<std::string>& a) { l.Light(a.at(0)); });
}

// A template whose event lists light the lamp with the moment's name.
engine::TemplateNode TriggerTemplate() {
    auto call = [](const char* why) {
        return nlohmann::json::array({{{"target", {{"ref", "Lamp"}, {"component", "Tests.Lamp"}}},
                                       {"method", "Light"},
                                       {"args", {why}}}});
    };
    // The extra braces matter: nlohmann reads a list made only of string-led pairs as an object,
    // so components and children need one more level to become arrays.
    nlohmann::json j = {
        {"name", "Trigger"},
        {"components",
         {{{"type", "TriggerEvent"},
           {"fields",
            {{"onAwake", call("awake")},
             {"onEnable", call("enable")},
             {"onStart", call("start")},
             {"onDiable", call("disable")},
             {"onDestroy", call("destroy")},
             {"onDelayed", call("delayed")}}}}}},
        {"children", {{{"name", "Lamp"}, {"components", {{{"type", "Tests.Lamp"}}}}}}},
    };
    return engine::TemplateNode::Parse(j, "test trigger");
}

class RelayTest : public testing_support::GameTest {
protected:
    // g_lit is a global and would otherwise carry strings from one test into the next.
    void SetUp() override { g_lit.clear(); }
    // Awake and enable have already run when this returns, so tests that look only at later
    // moments clear g_lit first.
    TriggerEvent* MakeTrigger() {
        GameObject* go = engine::Instantiate(TriggerTemplate(), "test trigger");
        return go->GetComponent<TriggerEvent>();
    }
    using Lit = std::vector<std::string>;
};

TEST_F(RelayTest, TriggerEventRunsItsListsAtItsMoments) {
    TriggerEvent* t = MakeTrigger();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(g_lit, (Lit{"awake", "enable"}));
    Step(3);
    EXPECT_EQ(g_lit, (Lit{"awake", "enable"})) << "onStart is never invoked";
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    // This adds both a second "disable" and "destroy", which are checked after one more frame.
    engine::Object::Destroy(t->gameObject());
    Step();
    EXPECT_EQ(g_lit, (Lit{"awake", "enable", "disable", "enable", "disable", "destroy"}));
}

// The second call at 1 s moves the due time from 2 s to 3 s: nothing at 2.9 s, one entry at 3.1 s,
// and still one at 6.1 s.
TEST_F(RelayTest, DoDelayedRestartsTheDelay) {
    TriggerEvent* t = MakeTrigger();
    g_lit.clear();
    t->DoDelayed(2.0f);
    StepSeconds(1.0);
    t->DoDelayed(2.0f);
    StepSeconds(1.9);
    EXPECT_TRUE(g_lit.empty()) << "the first delay was replaced";
    StepSeconds(0.2);
    EXPECT_EQ(g_lit, (Lit{"delayed"})) << "once, 3 s after the first call";
    StepSeconds(3.0);
    EXPECT_EQ(g_lit, (Lit{"delayed"}));
}

TEST_F(RelayTest, DisablingCancelsThePendingDelay) {
    TriggerEvent* t = MakeTrigger();
    g_lit.clear();
    t->DoDelayed(1.0f);
    EXPECT_TRUE(t->DelayPending());
    t->SetEnabled(false);  // the component alone: coroutines would otherwise go on
    EXPECT_FALSE(t->DelayPending());
    StepSeconds(2.0);
    EXPECT_EQ(g_lit, (Lit{"disable"}));
}

// The first three calls fail for different reasons, a missing method, two arguments instead of
// one, and a null target, which gives the three logged errors. The last call also shows that the
// text "false" is converted to a bool.
TEST_F(RelayTest, BrokenCallsAreReportedAndTheRestStillRun) {
    auto* go = GameObject::Create("holder");
    auto* lamp = go->AddComponent<Lamp>();
    engine::PersistentEvent e;
    e.calls.push_back({engine::Handle<engine::Object>(lamp), "NoSuchMethod", {}});
    e.calls.push_back({engine::Handle<engine::Object>(lamp), "Light", {"a", "b"}});  // wrong argument count
    e.calls.push_back({engine::Handle<engine::Object>(nullptr), "Light", {"x"}});
    e.calls.push_back({engine::Handle<engine::Object>(lamp), "Light", {"ok"}});
    e.calls.push_back({engine::Handle<engine::Object>(go), "SetActive", {"false"}});
    int code = 0;
    e.AddListener([&] { ++code; });
    e.Invoke();
    EXPECT_EQ(g_lit, (Lit{"ok"}));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(code, 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Event call"), 3);
}

TEST_F(RelayTest, PhysicsEventRelaysTriggerEntry) {
    auto* zone = GameObject::Create("zone");
    zone->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    auto* relay = zone->AddComponent<game::PhysicsEvent>();
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({5, 0});
    ball->AddComponent<engine::BoxCollider2D>();
    std::vector<std::string> got;
    Step();
    ball->transform()->SetPosition({0, 0});
    Step();  // no action set: nothing happens
    // The ball has to leave for a frame so that moving back counts as a new entry. The three steps
    // afterwards still give one "ball", as staying inside is no entry.
    ball->transform()->SetPosition({5, 0});
    Step();
    relay->SetTriggerEnter2DEvent(
        [&](engine::Collider2D* other) { got.push_back(other->gameObject()->name()); });
    ball->transform()->SetPosition({0, 0});
    Step(3);
    EXPECT_EQ(got, std::vector<std::string>{"ball"});
}

}  // namespace
