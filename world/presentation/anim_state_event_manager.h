// Listeners of an animator's state notices, by animator. AnimStateEventDispatcher (placed on the
// animator's states) calls them on entry, exit and each loop of a state.
//
// GetListeners answers the animator's list, or null (also for no animator); AddListener makes the list on
// first use and adds the listener unless it is there; RemoveListener takes it out. The list is shared: a
// dispatcher that fetched it sees later changes. Listeners are not owned; one that is also an engine object
// is skipped once that object is destroyed, and a destroyed animator's list is dropped.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animator.h"

namespace game {

class IAnimStateEventListener {
public:
    virtual ~IAnimStateEventListener() = default;
    virtual void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                              int layerIndex) = 0;
    virtual void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                             int layerIndex) = 0;
    virtual void OnStateLoop(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                             int layerIndex) = 0;
};

class AnimStateListenerList {
public:
    // The live listeners, in the order they were added.
    std::vector<IAnimStateEventListener*> Live() const;
    bool Contains(const IAnimStateEventListener* listener) const;
    void Add(IAnimStateEventListener* listener);
    void Remove(const IAnimStateEventListener* listener);
    size_t Count() const { return items_.size(); }

private:
    struct Item {
        IAnimStateEventListener* listener;
        engine::Handle<engine::Object> object;  // set when the listener is an engine object
        bool isObject;
    };
    std::vector<Item> items_;
};

class AnimStateEventManager {
public:
    static std::shared_ptr<AnimStateListenerList> GetListeners(const engine::Animator* animator);
    static void AddListener(engine::Animator* animator, IAnimStateEventListener* listener);
    static void RemoveListener(engine::Animator* animator, IAnimStateEventListener* listener);
};

}  // namespace game
