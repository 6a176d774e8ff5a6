/*
 * Plays the states of an animator and checks what the dispatcher attached to them does on entry,
 * loop and exit. A listener registered with the manager for one animator writes each callback down
 * as text, such as "enter Attack", and the tests compare these texts and the animator's
 * parameters. Play only asks for a state, and the step after it brings the callbacks. Listeners
 * have to be registered before the first entry, because the dispatcher takes its list then and
 * keeps it.
 */
#include "world/presentation/anim_state_event_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/support/game_fixture.h"
#include "world/presentation/anim_state_event_manager.h"

using namespace engine;
using game::AnimStateEventDispatcher;
using game::AnimStateEventManager;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A power of two, so the steps add up without rounding and 64 of them make exactly one second.
constexpr double kStep = 1.0 / 64;

// The state info is only asked whether it has a given name, so the known names are tried in turn.
// Another state would show up in the texts as "?".
std::string StateName(const AnimatorStateInfo& info) {
    for (const char* s : {"Idle", "Attack", "Strike"}) {
        if (info.IsName(s)) return s;
    }
    return "?";
}

// onEnter runs inside the entry callback, after the entry is written down, so a case can change
// parameters while the dispatcher is still handling that entry.
class StateEar : public game::IAnimStateEventListener {
public:
    std::vector<std::string> heard;
    std::function<void(Animator&)> onEnter;
    void OnStateEnter(Animator& a, const AnimatorStateInfo& info, int) override {
        heard.push_back("enter " + StateName(info));
        if (onEnter) onEnter(a);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override {
        heard.push_back("exit " + StateName(info));
    }
    void OnStateLoop(Animator&, const AnimatorStateInfo& info, int) override {
        heard.push_back("loop " + StateName(info));
    }
};

// A listener that is a scene component too.
class StateEarComponent : public Component, public StateEar {};

class AnimStateEventDispatcherTest : public testing_support::GameTest {
protected:
    // The controller is set but no state is entered until a step, which leaves the test time to
    // register listeners first.
    Animator* MakeAnimator(const char* name) {
        GameObject* go = GameObject::Create(name);
        auto* a = go->AddComponent<Animator>();
        a->SetController(Resources::Load<AnimatorController>("Animator/StateEvents"));
        return a;
    }
    // Plays the state and steps the frame in which it is entered.
    void Enter(Animator* a, const char* state) {
        a->Play(state);
        Step(1, kStep);
    }
};

TEST_F(AnimStateEventDispatcherTest, ListedParametersAreResetOnEntryUnlessAListenerChangedThem) {
    Animator* animator = MakeAnimator("Fighter");
    StateEar ear;
    // Registered ahead of the first step, since that step enters a state.
    AnimStateEventManager::AddListener(animator, &ear);
    Step(1, kStep);  // the default state, "Idle"
    ASSERT_NE(animator->GetBehaviour<AnimStateEventDispatcher>(), nullptr);

    // before sets parameters ahead of the entry and duringEntry sets them from within it. The
    // remaining fields are the values expected afterwards.
    struct Case {
        const char* rule;
        const char* state;
        std::function<void(Animator&)> before;
        std::function<void(Animator&)> duringEntry;
        bool hit, other, flash;
        int combo;
        float power;
    };
    auto none = [](Animator&) {};
    // Attack lists hit, combo, power and flash, but a trigger is left alone. Strike lists hit and
    // not combo, so there 5 stays. In the listener case combo goes from 5 to 7 and power from 0 to
    // 1.5 during the entry, and both are kept; hit was only set beforehand and becomes false.
    const std::vector<Case> cases = {
        {"a listed bool true becomes false", "Attack", [](Animator& a) { a.SetBool("hit", true); }, none,
         false, false, false, 0, 0},
        {"a listed int 5 becomes 0, a float 2.5 0", "Attack",
         [](Animator& a) {
             a.SetInteger("combo", 5);
             a.SetFloat("power", 2.5f);
         },
         none, false, false, false, 0, 0},
        {"an unlisted bool and a listed trigger stay", "Attack",
         [](Animator& a) {
             a.SetBool("other", true);
             a.SetTrigger("flash");
         },
         none, false, true, true, 0, 0},
        {"values a listener set during entry stay", "Attack",
         [](Animator& a) {
             a.SetInteger("combo", 5);
             a.SetBool("hit", true);
         },
         [](Animator& a) {
             a.SetInteger("combo", 7);
             a.SetFloat("power", 1.5f);
         },
         false, false, false, 7, 1.5f},
        {"a state tagged Ignore is untouched", "Idle",
         [](Animator& a) {
             a.SetBool("hit", true);
             a.SetInteger("combo", 5);
         },
         none, true, false, false, 5, 0},
        {"only the state's own list counts", "Strike",
         [](Animator& a) {
             a.SetBool("hit", true);
             a.SetInteger("combo", 5);
         },
         none, false, false, false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Leaves the state of the previous case first. Idle is ignored by the dispatcher, so the
        // parameters can then be given a known start.
        Enter(animator, "Idle");
        animator->SetBool("hit", false);
        animator->SetBool("other", false);
        animator->SetInteger("combo", 0);
        animator->SetFloat("power", 0);
        // The case in which flash stays set would otherwise leak into the next ones.
        animator->ResetTrigger("flash");
        c.before(*animator);
        ear.onEnter = c.duringEntry;
        Enter(animator, c.state);
        ear.onEnter = nullptr;
        EXPECT_EQ(animator->GetBool("hit"), c.hit);
        EXPECT_EQ(animator->GetBool("other"), c.other);
        EXPECT_EQ(animator->GetBool("flash"), c.flash);
        EXPECT_EQ(animator->GetInteger("combo"), c.combo);
        EXPECT_FLOAT_EQ(animator->GetFloat("power"), c.power);
    }
    // Listeners heard the entries and exits of every state but "Idle".
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), "enter Attack"), 4);
    // The Idle entry at the start of the next case ends each Attack. Strike is the last case and
    // has no such follower, so the final text is its entry.
    EXPECT_EQ(std::count(ear.heard.begin(), ear.heard.end(), "exit Attack"), 4);
    EXPECT_THAT(std::vector<std::string>(ear.heard.end() - 1, ear.heard.end()), ElementsAre("enter Strike"));
    for (const auto& h : ear.heard)
        EXPECT_EQ(h.find("Idle"), std::string::npos) << h;
}

// Loops are counted per entry, so entering a state again starts a new count.
TEST_F(AnimStateEventDispatcherTest, LoopsAreToldOncePerLoopOfALoopingState) {
    Animator* animator = MakeAnimator("Fighter");
    StateEar ear;
    AnimStateEventManager::AddListener(animator, &ear);
    Step(1, kStep);
    Enter(animator, "Attack");
    // 3.5 s of a 1 s state pass its end three times; the unfinished fourth round is not told.
    StepSeconds(3.5, kStep);  // a 1 s state
    EXPECT_THAT(ear.heard, ElementsAre("enter Attack", "loop Attack", "loop Attack", "loop Attack"));
    // The states have dispatchers of their own. The second in the list belongs to Attack, as the
    // name check below confirms.
    auto* dispatcher = animator->GetBehaviours<AnimStateEventDispatcher>()[1];
    EXPECT_EQ(dispatcher->lastLoopCount, 3);
    EXPECT_TRUE(dispatcher->lastStateInfo.IsName("Attack"));

    // A new entry counts from 0 again; a state that does not loop never loops; "Idle" is ignored.
    ear.heard.clear();
    Enter(animator, "Attack");
    // One second more completes one loop. Entering Attack from Attack itself still gives an exit
    // and an entry.
    StepSeconds(1.0, kStep);
    Enter(animator, "Strike");
    StepSeconds(2.0, kStep);
    Enter(animator, "Idle");
    StepSeconds(2.0, kStep);
    EXPECT_THAT(ear.heard, ElementsAre("exit Attack", "enter Attack", "loop Attack", "exit Attack",
                                       "enter Strike", "exit Strike"));
}

TEST_F(AnimStateEventDispatcherTest, TheListenersAreFetchedOnceAtTheFirstEntry) {
    // With a list at the first entry, the dispatcher shares it and sees later changes.
    Animator* listed = MakeAnimator("Listed");
    StateEar first, later;
    AnimStateEventManager::AddListener(listed, &first);
    AnimStateEventManager::AddListener(listed, &first);  // once only
    ASSERT_EQ(AnimStateEventManager::GetListeners(listed)->Count(), 1u);
    Enter(listed, "Attack");
    AnimStateEventManager::AddListener(listed, &later);
    // Removed before the second entry, so first does not even hear the exit of the state whose
    // entry it heard. later joined in between and hears that exit first.
    AnimStateEventManager::RemoveListener(listed, &first);
    Enter(listed, "Attack");
    EXPECT_THAT(first.heard, ElementsAre("enter Attack"));
    EXPECT_THAT(later.heard, ElementsAre("exit Attack", "enter Attack"));

    // Without one, it keeps the empty list it made: a listener added afterwards is not told.
    Animator* bare = MakeAnimator("Bare");
    EXPECT_EQ(AnimStateEventManager::GetListeners(bare), nullptr);
    // A null animator is answered with null, the same as an animator without listeners.
    EXPECT_EQ(AnimStateEventManager::GetListeners(nullptr), nullptr);
    // With no list to share, this entry settles the dispatcher on its own empty one. The manager's
    // list, made by the AddListener below, is a different object, which is why it counts 1 and yet
    // nothing is heard.
    Enter(bare, "Attack");
    StateEar tooLate;
    AnimStateEventManager::AddListener(bare, &tooLate);
    Enter(bare, "Attack");
    EXPECT_THAT(tooLate.heard, IsEmpty());
    EXPECT_EQ(AnimStateEventManager::GetListeners(bare)->Count(), 1u);

    // A listener whose object is destroyed is skipped.
    Animator* third = MakeAnimator("Third");
    GameObject* holder = GameObject::Create("Holder");
    auto* component = holder->AddComponent<StateEarComponent>();
    AnimStateEventManager::AddListener(third, component);
    Enter(third, "Attack");
    // Read before the holder is destroyed, because the component goes with it.
    EXPECT_THAT(component->heard, ElementsAre("enter Attack"));
    Object::DestroyImmediate(holder);
    // Causes an exit and an entry while the destroyed listener is still registered; calling it
    // would show up as a logged exception.
    Enter(third, "Strike");
    EXPECT_EQ(log().Count(LogType::Exception), 0);
}

}  // namespace
