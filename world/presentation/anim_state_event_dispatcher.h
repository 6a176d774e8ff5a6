// A state behaviour for the state-machine animator ("AnimStateEventDispatcher" on a state in the
// controller asset, with its `resetParams`): on entering a state it records the listed parameters, tells
// the animator's listeners (AnimStateEventManager), then resets each listed parameter that still has its
// recorded value; it forwards exits and loops.
//
//   "behaviours": [{"type": "AnimStateEventDispatcher", "fields": {"resetParams": ["hit", "combo"]}}]
//
// Entry: lastStateInfo = the state, lastLoopCount = 0. Unless the state is tagged "Ignore": the listeners
// are fetched (on the first such entry only, and kept: an animator without a list then keeps an empty
// one), the listed bool, int and float parameters are recorded (triggers never), OnStateEnter goes to each
// listener, then a listed bool still at its recorded value becomes false, an int or float 0 (so a value a
// listener set during entry stays). Exit, unless tagged "Ignore": OnStateExit to each listener.
// Update of the state entered last, unless tagged "Ignore", in a state that loops: when the whole part of
// its normalized time passes lastLoopCount, OnStateLoop once and lastLoopCount follows it (a step that
// passes several loops tells one).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "world/presentation/anim_state_event_manager.h"

namespace game {

class AnimStateEventDispatcher : public engine::StateMachineBehaviour {
public:
    engine::AnimatorStateInfo lastStateInfo;
    int lastLoopCount = 0;
    // The animator's parameters, read on the first entry.
    std::vector<engine::AnimatorControllerParameter> parameters;
    std::vector<std::string> resetParams;
    std::map<int, int> tempIntMap;
    std::map<int, float> tempFloatMap;
    std::map<int, bool> tempBoolMap;
    std::shared_ptr<AnimStateListenerList> eventListenerList;

    static const int IgnoreHash;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

private:
    void Record(engine::Animator& animator);
    void ResetUnchanged(engine::Animator& animator);
    std::vector<IAnimStateEventListener*> Listeners() const;

    bool parametersRead_ = false;
};

}  // namespace game
