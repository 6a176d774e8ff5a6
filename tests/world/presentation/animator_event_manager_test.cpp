/*
 * Sends named events through a relay component and checks which listeners are called and in what
 * order. Scene listeners come from a prefab template and are found by registered type and method
 * name, while run-time ones are added in code; both append to one shared list of texts. Once
 * listeners come before general ones of the same origin, and a run-time once listener is dropped
 * after it has been called. The table's cases share one relay and build on each other, so their
 * order matters.
 */
#include "world/presentation/animator_event_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "tests/support/game_fixture.h"

using namespace engine;
using game::AnimatorEventManager;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Global because the scene's listeners are created from the template and have no reference to the
// test. The fixture and each table case clear it first.
std::vector<std::string> heard;

// What the scene's listeners call.
class EventEar : public Component {
public:
    void Hear(const std::string& what) { heard.push_back(what); }
};

// Makes the type and its method known under the names the template below uses. Without it the
// template's component and its two listeners could not be resolved. The 1 is the number of
// arguments, read back as args.at(0).
ENGINE_REGISTRATION(RelayTestTypes) {
    TypeRegistry::Get()
        .Component<EventEar>("Tests.EventEar")
        .Method("Hear", 1, [](EventEar& e, const auto& args) { e.Hear(args.at(0)); });
}

// A run-time listener with an identity.
struct Ear {
    explicit Ear(std::string n) : name(std::move(n)) {}
    std::string name;
    // Runs in the middle of a dispatch, after the name is noted, so a case can add or remove
    // listeners while the relay is calling them.
    std::function<void()> also;
    void Hear() {
        heard.push_back(name);
        if (also) also();
    }
    // Built from the object and the method, so two calls on one Ear describe the same listener.
    // RemoveEvent depends on that to find what an earlier call added.
    AnimatorEventManager::Action action() { return {this, &Ear::Hear}; }
};

class AnimatorEventManagerTest : public testing_support::GameTest {
protected:
    AnimatorEventManagerTest() {
        heard.clear();
        // One object carries the ear, the relay and the animator. The scene gives the relay a
        // single cell, "swing", with one once and one general listener.
        auto node = TemplateNode::Parse(nlohmann::json::parse(R"({
            "name": "Fighter",
            "components": [
              {"type": "Tests.EventEar"},
              {"type": "AnimatorEventManager", "fields": {"eventList": [
                {"eventName": "swing",
                 "onceEvent": [{"target": {"ref": "", "component": "Tests.EventEar"}, "method": "Hear", "args": ["scene once"]}],
                 "generalEvent": [{"target": {"ref": "", "component": "Tests.EventEar"}, "method": "Hear", "args": ["scene general"]}]}]}},
              {"type": "Anim.Animator", "fields": {"runtimeAnimatorController": {"res": "Animator/StateEvents"}}}
            ]
        })"),
                                        "test");
        fighter = Instantiate(node, "test");
        relay = fighter->GetComponent<AnimatorEventManager>();
    }
    GameObject* fighter = nullptr;
    AnimatorEventManager* relay = nullptr;
};

TEST_F(AnimatorEventManagerTest, RelaysNamedEventsToOnceAndGeneralListeners) {
    ASSERT_NE(relay, nullptr);
    Ear a("a"), b("b"), g("g");

    struct Case {
        const char* rule;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // g is added as a general listener in the first case and stays until RemoveEvent takes it out,
    // which is why "g" ends the expected texts of most "hit" cases in between.
    const std::vector<Case> cases = {
        {"two run-time once listeners and a general one: all three, scene ones around them",
         [&] {
             relay->AddOnceEvent("hit", a.action());
             relay->AddOnceEvent("hit", b.action());
             relay->AddGeneralEvent("hit", g.action());
             relay->AnimationStringEvent("hit");
         },
         {"a", "b", "g"}},
        {"the second time only the general one", [&] { relay->AnimationStringEvent("hit"); }, {"g"}},
        {"scene once listeners stay",
         [&] {
             relay->AnimationStringEvent("swing");
             relay->AnimationStringEvent("swing");
         },
         {"scene once", "scene general", "scene once", "scene general"}},
        {"another name reaches no one", [&] { relay->AnimationStringEvent("miss"); }, {}},
        {"nothing while disabled",
         [&] {
             // Added while the relay is enabled. The event sent during the disabled spell must not
             // use the listener up, as the next case shows.
             relay->AddOnceEvent("hit", a.action());
             relay->SetEnabled(false);
             relay->AnimationStringEvent("hit");
             relay->SetEnabled(true);
         },
         {}},
        {"the once listener kept through the disabled event runs after",
         [&] { relay->AnimationStringEvent("hit"); },
         {"a", "g"}},
        {"a listener added during a dispatch waits for the next event",
         [&] {
             // Runs while "hit" is being dispatched: a joins the list but is not called in this
             // event, and "late" only gets a cell, since no such event is sent.
             b.also = [&] {
                 relay->AddOnceEvent("hit", a.action());
                 relay->AddGeneralEvent("late", g.action());  // a new cell while the cells are walked
                 b.also = nullptr;
             };
             relay->AddOnceEvent("hit", b.action());
             relay->AnimationStringEvent("hit");
         },
         {"b", "g"}},
        {"... and runs at it", [&] { relay->AnimationStringEvent("hit"); }, {"a", "g"}},
        {"a listener removed during a dispatch is not called",
         [&] {
             // a comes first and takes out b, which is still waiting in the same dispatch, so b
             // must be skipped.
             a.also = [&] {
                 relay->RemoveEvent("hit", b.action());
                 a.also = nullptr;
             };
             relay->AddOnceEvent("hit", a.action());
             relay->AddOnceEvent("hit", b.action());
             relay->AnimationStringEvent("hit");
         },
         {"a", "g"}},
        {"RemoveEvent takes the listener out of both lists",
         [&] {
             // g is now in both lists of "hit". A single RemoveEvent clears both, so only a is
             // heard.
             relay->AddOnceEvent("hit", g.action());
             relay->AddOnceEvent("hit", a.action());
             relay->RemoveEvent("hit", g.action());
             relay->AnimationStringEvent("hit");
         },
         {"a"}},
        {"empty names are ignored",
         [&] {
             relay->AddOnceEvent("", a.action());
             relay->AddGeneralEvent("", a.action());
             relay->AnimationStringEvent("");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Only the texts are cleared between cases; the relay keeps its listeners.
        heard.clear();
        c.act();
        EXPECT_EQ(heard, c.expected);
    }
    AnimatorEventManager::EventCell* hit = relay->FindeEventCell("hit");
    ASSERT_NE(hit, nullptr);
    // The last once listener was used up and g was removed. The cell itself remains, though empty.
    EXPECT_EQ(hit->onceListenerCount(), 0u);
    EXPECT_EQ(hit->generalListenerCount(), 0u);
    EXPECT_EQ(relay->FindeEventCell(""), nullptr);
    // Sending "miss" did not create a cell; only adding a listener does.
    EXPECT_EQ(relay->FindeEventCell("miss"), nullptr);
    // Cells in order of first use, after the scene's.
    ASSERT_EQ(relay->eventList.size(), 3u);
    EXPECT_EQ(relay->eventList[1].eventName, "hit");
    EXPECT_EQ(relay->eventList[2].eventName, "late");
}

TEST_F(AnimatorEventManagerTest, AnAnimatorStateEventArrives) {
    Ear a("a");
    // Joins the cell that the scene already has for "swing", and is called after the scene's
    // listeners.
    relay->AddGeneralEvent("swing", a.action());
    Animator* animator = fighter->GetComponent<Animator>();
    animator->Play("Attack");
    // A quarter of the 1 s state, short of the key at 0.5 s. The next 0.5 s lead to 0.75 s and
    // pass the key once.
    StepSeconds(0.25, 1.0 / 64);
    EXPECT_THAT(heard, IsEmpty());
    StepSeconds(0.5, 1.0 / 64);  // the state keys "swing" at half its length
    EXPECT_THAT(heard, ElementsAre("scene once", "scene general", "a"));
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

}  // namespace
