/*
 * Runs an Animator on the Fighter controller one step at a time and compares its states,
 * transitions, parameters and behaviours with expected values. The behaviour classes declared here
 * are registered under type names, write to a log and a counter shared by the whole file, and are
 * made by the animator when it gets its controller. A component on the same object collects the
 * animation events. The usual order in a test is to set parameters, call Step, and then read the
 * state and the logs, since a change of state waits for a step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// Shared by all StateLog instances so that the order of entries and exits across states can be
// compared. The fixture clears it, or lines from an earlier test would stay in.
std::vector<std::string> stateLog;
// Keyed by label, so states whose behaviours carry different labels are counted apart; reading a
// label that was not updated gives 0.
std::map<std::string, int> stateUpdates;

class StateLog : public StateMachineBehaviour {
public:
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layer) override {
        // A plain "enter" stands for an entry on layer 0 at time 0. Entering part way through, as
        // Play with an offset of 0.5 does, is logged with " late".
        stateLog.push_back("enter " + label + (layer == 0 && info.normalizedTime == 0 ? "" : " late"));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++stateUpdates[label]; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
        stateLog.push_back("exit " + label);
    }
};

// A behaviour whose registered base sits behind another base with data: Fighter's attack state uses it,
// so its label reaches StateLog's member only when fields are applied through the registry's up-cast.
struct Padding {
    virtual ~Padding() = default;
    std::array<int, 4> words{7, 7, 7, 7};
};
// Padding comes first so that the StateLog part does not sit at the start of the object. A label
// written without adjusting the pointer would miss it.
class PaddedStateLog : public Padding, public StateLog {};

// Puts listed parameters back to zero on entry unless something changed them during the entry: the shape
// of the game's dispatcher companion.
class ResetOnEnter : public StateMachineBehaviour {
public:
    std::vector<std::string> resetParams;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int) override {
        // A state tagged "Ignore", as Idle is, leaves the parameters as they were.
        if (info.tagHash == Animator::StringToHash("Ignore")) return;
        for (const auto& p : animator.parameters()) {
            // Walks the animator's parameters rather than the names to reset: the type is needed
            // to pick the setter, and a listed name the controller lacks is passed over without a
            // warning.
            if (std::find(resetParams.begin(), resetParams.end(), p.name) == resetParams.end()) continue;
            switch (p.type) {
                case AnimatorControllerParameterType::Bool:
                    animator.SetBool(p.nameHash(), false);
                    break;
                case AnimatorControllerParameterType::Int:
                    animator.SetInteger(p.nameHash(), 0);
                    break;
                case AnimatorControllerParameterType::Float:
                    animator.SetFloat(p.nameHash(), 0);
                    break;
                // A listed trigger is left as it is; the transition that takes it uses it up.
                case AnimatorControllerParameterType::Trigger:
                    break;
            }
        }
    }
};

class EventSink : public Component {
public:
    std::vector<std::string> events;
};

// Registered, but not derived from StateMachineBehaviour, so a controller state that names it must
// be reported.
struct NotABehaviour {};

// The registered names are how a controller asset refers to these classes. PaddedStateLog declares
// no field of its own: its label is found through Base<StateLog>.
ENGINE_REGISTRATION(AnimatorTestTypes) {
    auto& r = TypeRegistry::Get();
    r.AssetType<StateLog>("Tests.StateLog").Base<StateMachineBehaviour>().Field("label", &StateLog::label);
    r.AssetType<PaddedStateLog>("Tests.PaddedStateLog").Base<StateLog>();
    r.AssetType<ResetOnEnter>("Tests.ResetOnEnter")
        .Base<StateMachineBehaviour>()
        .Field("resetParams", &ResetOnEnter::resetParams);
    r.Component<EventSink>("Tests.EventSink").Method("OnAnimEvent", 1, [](EventSink& s, const auto& args) {
        s.events.push_back(args.at(0));
    });
    r.Record<NotABehaviour>("Tests.NotABehaviour");
}

class AnimatorTest : public testing_support::EngineTest {
protected:
    // The controller is loaded by the member initialiser below before this body runs. Both logs
    // are emptied before the animator exists, so nothing it reports is lost.
    AnimatorTest() {
        stateLog.clear();
        stateUpdates.clear();
        go = GameObject::Create("Fighter");
        sink = go->AddComponent<EventSink>();
        animator = go->AddComponent<Animator>();
        animator->SetController(fighter);
    }
    AnimatorController* fighter = Resources::Load<AnimatorController>("Animator/Fighter");
    GameObject* go = nullptr;
    EventSink* sink = nullptr;
    Animator* animator = nullptr;

    // The state info holds hashes, not names, so known names are tried in turn. During a
    // cross-fade this still gives the state being left, and "-" before the first step.
    std::string Current() {
        auto info = animator->GetCurrentAnimatorStateInfo(0);
        for (const char* s : {"Idle", "Run", "Attack"}) {
            if (info.IsName(s)) return s;
        }
        return "-";
    }
};

TEST_F(AnimatorTest, ControllerLoadsParametersWithTheirDefaults) {
    ASSERT_NE(fighter, nullptr);
    ASSERT_EQ(animator->parameterCount(), 4);
    EXPECT_EQ(animator->parameters()[0].type, AnimatorControllerParameterType::Trigger);
    EXPECT_EQ(animator->parameters()[3].nameHash(), Animator::StringToHash("combo"));
    EXPECT_TRUE(animator->GetBool("busy"));
    EXPECT_EQ(animator->GetInteger("combo"), 3);
    EXPECT_FALSE(animator->GetBool("attack"));
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));

    // An unknown parameter type and a class of the wrong kind are both logged, yet the controller
    // stays usable: its state "Only" is current after a step.
    auto* bad = Resources::Load<AnimatorController>("Animator/BadParameter");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "unknown parameter type \"Double\""));
    animator->SetController(bad);
    EXPECT_TRUE(
        log().Contains(LogType::Error, "names \"Tests.NotABehaviour\", which is not a registered state"));
    Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Only"));
}

TEST_F(AnimatorTest, TheDefaultStateEntersOnTheFirstStepAndItsTimeGrows) {
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    // The default state is entered at time 0 and advanced within the same step, so a 0.25 s step
    // leaves a one-second state at 0.25 and counts one update.
    Step(1, 0.25);
    EXPECT_THAT(stateLog, ElementsAre("enter idle"));
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_EQ(info.tagHash, Animator::StringToHash("Ignore"));
    EXPECT_TRUE(info.IsTag("Ignore"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    Step(4, 0.25);
    // Five steps of 0.25 s make 1.25: normalized time goes on past 1 and is not wrapped.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
    EXPECT_EQ(stateUpdates["idle"], 5);
    animator->SetEnabled(false);
    Step(2, 0.25);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.25f);
    animator->SetEnabled(true);
    animator->speed = 2;
    runtime().SetTimeScale(0.5f);
    // 0.5 s at time scale 0.5 and animator speed 2 adds 0.5, from 1.25 to 1.75. The two disabled
    // steps added nothing.
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.75f);
}

TEST_F(AnimatorTest, ConditionsOnNumbersSwitchStatesAtOnce) {
    Step(1, 0.25);
    animator->SetFloat("speed", 1);
    Step(1, 0.25);
    EXPECT_EQ(Current(), "Run");
    // The new state is entered before the old one is left, even without a fade.
    EXPECT_THAT(stateLog, ElementsAre("enter idle", "enter run", "exit idle"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // The step that switches does not advance the new state. The next 0.25 s brings it to 0.5, as
    // Run lasts half a second.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    Step(1, 0.25);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    animator->SetFloat(Animator::StringToHash("speed"), 0.05f);
    Step(1, 0.25);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, ATriggerCrossFadesFromAnyStateAndTheExitTimeLeadsBack) {
    Step(1, 0.25);
    animator->SetTrigger("attack");
    EXPECT_TRUE(animator->GetBool("attack"));
    // Not zero, so that the reset on entering Attack can be seen below.
    animator->SetFloat("speed", 0.05f);
    Step(1, 0.25);
    // Any-state transitions are tried first; the trigger is used up; the destination enters at once.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_FALSE(animator->GetBool("attack"));
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_THAT(stateLog, ElementsAre("enter idle", "enter attack"));
    // Entering a state not tagged "Ignore" put the listed parameters back.
    EXPECT_FALSE(animator->GetBool("busy"));
    EXPECT_EQ(animator->GetInteger("combo"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.0f);
    // The fade lasts 0.25 s: still running after 0.125 s, over after another 0.125 s. The step
    // that started it updated Idle but not yet Attack, hence 3 updates against 1.
    Step(1, 0.125);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(stateUpdates["attack"], 1);  // both states update during the fade
    EXPECT_EQ(stateUpdates["idle"], 3);
    Step(1, 0.125);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "Attack");
    EXPECT_THAT(stateLog, ElementsAre("enter idle", "enter attack", "exit idle"));
    // Attack has been playing since the fade began, so 0.25 s of its half second is 0.5.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_THAT(sink->events, ElementsAre("swing"));
    // Brings Attack to its end, where the exit time sends it back to Idle within this step.
    Step(1, 0.25);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_THAT(stateLog,
                ElementsAre("enter idle", "enter attack", "exit idle", "enter idle", "exit attack"));
    EXPECT_THAT(sink->events, ElementsAre("swing"));  // the state does not loop
}

TEST_F(AnimatorTest, ParametersByNameAndHash) {
    animator->SetFloat(Animator::StringToHash("speed"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.0f);
    animator->SetInteger("speed", 7);  // another type: no effect
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.0f);
    animator->SetBool("attack", true);  // triggers are bools too
    EXPECT_TRUE(animator->GetBool("attack"));
    animator->ResetTrigger("attack");
    EXPECT_FALSE(animator->GetBool("attack"));
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("missing")));
    animator->SetBool("missing", true);
    EXPECT_FALSE(animator->GetBool("missing"));
    // The count fits one warning from SetBool and one from GetBool; asking with HasParameter adds
    // none.
    EXPECT_EQ(log().Count(LogType::Warning, "no parameter with hash"), 2);
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviours) {
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<Animator>();
    // This animator gets the shared controller through the field and Rebind instead of
    // SetController, and must end up with an equal set of behaviours.
    second->runtimeAnimatorController = fighter;
    second->Rebind();
    auto mine = animator->GetBehaviours<StateLog>();
    auto theirs = second->GetBehaviours<StateLog>();
    // Found before any step, so behaviours exist as soon as the controller is in place. The three
    // include Attack's PaddedStateLog, matched through its base.
    ASSERT_EQ(mine.size(), 3u);
    ASSERT_EQ(theirs.size(), 3u);
    EXPECT_NE(mine[0], theirs[0]);
    // Run comes before Idle here although Idle is the default state, so this is not the order of
    // entry.
    EXPECT_EQ(mine[0]->label, "run");
    EXPECT_EQ(mine[1]->label, "idle");
    ASSERT_NE(animator->GetBehaviour<ResetOnEnter>(), nullptr);
    EXPECT_THAT(animator->GetBehaviour<ResetOnEnter>()->resetParams, ElementsAre("busy", "combo", "speed"));
    // Parameters are per animator too.
    animator->SetInteger("combo", 9);
    EXPECT_EQ(second->GetInteger("combo"), 3);
}

TEST_F(AnimatorTest, PlayTakesEffectAtTheNextStep) {
    Step(1, 0.25);
    animator->SetFloat("speed", 1);  // keeps Run from going back
    animator->Play("Run", 0, 0.5f);
    EXPECT_EQ(Current(), "Idle");
    // Starts at 0.5 and moves on in the same step: 0.125 s of a half-second state adds 0.25,
    // giving 0.75.
    Step(1, 0.125);
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    // With Play the old state is left before the new one is entered, the reverse of a transition.
    // "late" shows that the offset was used, not the speed condition.
    EXPECT_THAT(stateLog, ElementsAre("enter idle", "exit idle", "enter run late"));
    animator->Play("Nowhere");
    EXPECT_TRUE(log().Contains(LogType::Warning, "has no state \"Nowhere\""));
}

}  // namespace
