/*
 * Passes the enter, loop and exit events of an animator state on to the listeners registered for
 * that animator. On entry it also notes the values of the parameters named in resetParams, tells
 * the listeners, and then clears the parameters whose value is still the same. States tagged
 * "Ignore" reach no listener. The listener list is looked up on the first entry that is not
 * ignored and kept; the last entered state and its loop count are what updates are compared with.
 */
#include "world/presentation/anim_state_event_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"

namespace game {

using engine::AnimatorControllerParameterType;

const int AnimStateEventDispatcher::IgnoreHash = engine::Animator::StringToHash("Ignore");

std::vector<IAnimStateEventListener*> AnimStateEventDispatcher::Listeners() const {
    // A copy: listeners may add or remove listeners while they are told.
    return eventListenerList ? eventListenerList->Live() : std::vector<IAnimStateEventListener*>();
}

void AnimStateEventDispatcher::Record(engine::Animator& animator) {
    if (!parametersRead_) {
        parameters = animator.parameters();
        parametersRead_ = true;
    }
    // Emptied on each entry, so values noted for an earlier one cannot cause a reset now.
    tempIntMap.clear();
    tempFloatMap.clear();
    tempBoolMap.clear();
    for (const auto& p : parameters) {
        if (std::find(resetParams.begin(), resetParams.end(), p.name) == resetParams.end()) continue;
        const int hash = p.nameHash();
        switch (p.type) {
            case AnimatorControllerParameterType::Bool:
                tempBoolMap[hash] = animator.GetBool(hash);
                break;
            case AnimatorControllerParameterType::Int:
                tempIntMap[hash] = animator.GetInteger(hash);
                break;
            case AnimatorControllerParameterType::Float:
                tempFloatMap[hash] = animator.GetFloat(hash);
                break;
            // Nothing is noted for a trigger, so ResetUnchanged leaves it alone even when
            // resetParams names it.
            case AnimatorControllerParameterType::Trigger:
                break;
        }
    }
}

// Must run after the listeners, with Record before them. An Int noted as 3 and still 3 becomes 0;
// if a listener set it to 5, the 5 stays. Writing the same 3 again cannot be told from leaving it
// untouched.
void AnimStateEventDispatcher::ResetUnchanged(engine::Animator& animator) {
    for (const auto& [hash, value] : tempBoolMap) {
        if (animator.GetBool(hash) == value) animator.SetBool(hash, false);
    }
    for (const auto& [hash, value] : tempIntMap) {
        if (animator.GetInteger(hash) == value) animator.SetInteger(hash, 0);
    }
    for (const auto& [hash, value] : tempFloatMap) {
        if (animator.GetFloat(hash) == value) animator.SetFloat(hash, 0);
    }
}

void AnimStateEventDispatcher::OnStateEnter(engine::Animator& animator,
                                            const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    // Stored before the tag test, so that entering an ignored state also replaces the previous
    // state and its loop count.
    lastStateInfo = stateInfo;
    lastLoopCount = 0;
    if (stateInfo.tagHash == IgnoreHash) return;
    // Fetched once, as the listeners of the animator stood then.
    if (!eventListenerList) {
        eventListenerList = AnimStateEventManager::GetListeners(&animator);
        // An empty list stands in when there is none, so the lookup is not repeated on later
        // entries.
        if (!eventListenerList) eventListenerList = std::make_shared<AnimStateListenerList>();
    }
    Record(animator);
    for (IAnimStateEventListener* l : Listeners())
        l->OnStateEnter(animator, stateInfo, layerIndex);
    ResetUnchanged(animator);
}

void AnimStateEventDispatcher::OnStateUpdate(engine::Animator& animator,
                                             const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    // Updates of a state other than the last entered one, such as the one being blended out, must
    // not be measured against its loop count.
    if (stateInfo.fullPathHash != lastStateInfo.fullPathHash) return;
    if (stateInfo.tagHash == IgnoreHash || !stateInfo.loop) return;
    const float whole = std::floor(stateInfo.normalizedTime);
    // The whole part of normalizedTime is the number of finished loops: 2.3 means two. A jump from
    // 0.9 to 3.1 within one update tells the listeners once, not three times. The negated test
    // also turns away NaN.
    if (!(whole > static_cast<float>(lastLoopCount))) return;
    // Capped because converting a float of 2147483648 or more to int is undefined.
    lastLoopCount = whole >= 2147483647.0f ? 2147483647 : static_cast<int>(whole);
    for (IAnimStateEventListener* l : Listeners())
        l->OnStateLoop(animator, stateInfo, layerIndex);
}

void AnimStateEventDispatcher::OnStateExit(engine::Animator& animator,
                                           const engine::AnimatorStateInfo& stateInfo, int layerIndex) {
    if (stateInfo.tagHash == IgnoreHash) return;
    // Before the first entry that is not ignored there is no list yet, and Listeners() then
    // answers an empty one.
    for (IAnimStateEventListener* l : Listeners())
        l->OnStateExit(animator, stateInfo, layerIndex);
}

}  // namespace game

// Makes the behaviour known to the type registry by name. Only resetParams is registered as a
// field; the maps, the loop count and the listener list are working state rebuilt at run time.
ENGINE_REGISTRATION(GameAnimStateEventDispatcher) {
    engine::TypeRegistry::Get()
        .AssetType<game::AnimStateEventDispatcher>("AnimStateEventDispatcher")
        .Base<engine::StateMachineBehaviour>()
        .Field("resetParams", &game::AnimStateEventDispatcher::resetParams);
}
