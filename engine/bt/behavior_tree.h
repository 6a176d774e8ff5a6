// The component that owns and runs a behaviour tree.
//
// Template form:
//   {"type": "BehaviorTree", "fields": {
//       "behaviorName": "AttackMonster",
//       "tree": { ...tree data (tree.h); references name objects of this template... },
//       "external": {"res": "Trees/Patrol"},      // used when "tree" is not given; references
//                                                 // resolve from this component's object
//       "startWhenEnabled": true, "pauseWhenDisabled": false,
//       "restartWhenComplete": false, "resetValuesOnRestart": false}}
//
// Trees run in the frame's per-frame step, after every component's Update (a Phase::Update hook), one
// tick a frame each, in the order they were started. A tree started during that step or later in the
// frame first ticks in the next frame's step, unless it was started before the trees' step ran.
// When the component is enabled with `startWhenEnabled` the tree starts (or resumes, when it was
// paused); when it is disabled it stops, or pauses with `pauseWhenDisabled`. A tree that ends with
// `restartWhenComplete` starts again at the next tick. Calls that start, stop, pause or restart the tree
// from inside one of its own tasks are carried out when that tick ends.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/bt/tree.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace engine::bt {

class BehaviorTree : public Component {
public:
    BehaviorTree();
    ~BehaviorTree() override;

    std::string behaviorName;
    Handle<BehaviorTreeAsset> external;
    bool startWhenEnabled = true;
    bool pauseWhenDisabled = false;
    bool restartWhenComplete = false;
    bool resetValuesOnRestart = false;

    // Raised when the tree ends by itself, with the root's answer.
    Event<TaskStatus> onBehaviorEnd;

    Tree* tree() const { return tree_.get(); }
    // Replaces the tree (the old one is stopped first).
    void SetTree(std::unique_ptr<Tree> tree);
    // Builds the tree from data; references resolve from this component's object. False when the data
    // is wrong (the old tree stays).
    bool LoadTree(const Json& data, std::string_view source = "behaviour tree");

    // Starts the tree, or resumes it when paused.
    void EnableBehavior();
    // Stops the tree, or pauses it.
    void DisableBehavior(bool pause = false);
    void Restart();

    TaskStatus status() const { return tree_ ? tree_->status() : TaskStatus::Inactive; }
    bool isPaused() const { return tree_ && tree_->paused(); }

    template <class T>
    T GetVariable(std::string_view name, T def = T{}) const {
        return tree_ ? tree_->variables().GetValue<T>(name, def) : def;
    }
    template <class T>
    bool SetVariable(std::string_view name, T value) {
        return tree_ && tree_->variables().SetValue<T>(name, std::move(value));
    }
    template <class T>
    T* FindTask() const {
        return tree_ ? tree_->FindTask<T>() : nullptr;
    }
    Task* FindTaskWithName(std::string_view name) const {
        return tree_ ? tree_->FindTaskWithName(name) : nullptr;
    }

    // The trees' step calls this once a frame; false once the tree no longer needs ticks.
    bool Step();

    static void Register();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Adopt();
    void Schedule();

    std::unique_ptr<Tree> tree_;
    bool restartPending_ = false;
};

}  // namespace engine::bt
