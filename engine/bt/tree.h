// Behaviour trees: a root task, the tree's variables, and the tick that runs them.
//
// Tree data (a JSON object, stored in a template field or in a resource <path>.tree.json):
//   {"name": "Patrol",
//    "variables": [{"name": "Target", "type": "SharedGameObject", "value": {"ref": "Enemy"}}],
//    "root": {"type": "Sequence", "name": "Main", "children": [
//        {"type": "GameGuide.FindPanel", "fields": {"panelName": "HUDPanel", "panel": {"var": "Target"}}},
//        {"type": "Wait", "fields": {"duration": 1.5}}]}}
// Node types are task types registered with RegisterTask (by full name, or by short name; the built-in
// ones also as "BehaviorTree." + name); "fields" are read like template fields, so references name
// objects of the template that holds the tree. Data whose structure is wrong (unknown type, a leaf with
// children, a decorator without exactly one child, a bad variable list) builds no tree at all, with the
// reason on the error log: a tree with a node left out could run the wrong steps. Field errors are
// reported as for templates.
//
// One tick runs the root: each task that answers at once lets its parent go on in the same tick, so a
// tick ends when every branch is waiting on a Running task or the root has answered. Repeating
// decorators start the next round of their child at the next tick.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/bt/task.h"
#include "engine/bt/variable.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"

namespace engine::bt {

class Tree {
public:
    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Task* root() const { return root_.get(); }
    void SetRoot(std::unique_ptr<Task> root);
    Blackboard& variables() { return *vars_; }
    const Blackboard& variables() const { return *vars_; }
    // The values the variables had when the tree was read; a restart can go back to them.
    void KeepInitialValues();

    BehaviorTree* owner() const { return owner_; }
    void SetOwner(BehaviorTree* owner) { owner_ = owner; }

    // Inactive before the first start and after a stop; Running while it runs; then the root's answer.
    TaskStatus status() const { return status_; }
    bool running() const { return status_ == TaskStatus::Running; }
    bool paused() const { return paused_; }
    // True while the root runs (inside Tick).
    bool ticking() const { return ticking_; }
    // Ticks run since the last start.
    int ticks() const { return ticks_; }

    // Starts the tree (waking its tasks the first time); the root runs at the next Tick. Starting a running
    // tree does nothing.
    void Start();
    // One step of the tree; nothing when it is not running or is paused.
    void Tick();
    // Interrupts the running tasks; the status goes back to Inactive.
    void Stop();
    void Pause(bool paused);
    // Stops, resets every task (and the variables when asked) and starts again.
    void Restart(bool resetValues = false);

    // Tasks in tree order (depth first).
    void ForEachTask(const std::function<void(Task&)>& fn) const;
    Task* FindTaskWithName(std::string_view name) const;
    template <class T>
    T* FindTask() const {
        T* found = nullptr;
        ForEachTask([&](Task& t) {
            if (!found) found = dynamic_cast<T*>(&t);
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindTasks() const {
        std::vector<T*> out;
        ForEachTask([&](Task& t) {
            if (auto* x = dynamic_cast<T*>(&t)) out.push_back(x);
        });
        return out;
    }

    // The tree as data (for copies of the object that holds it): structure, parameters and the variables'
    // initial values.
    Json Write(WriteContext& ctx) const;

private:
    void ApplyDeferred();

    std::string name_;
    std::unique_ptr<Task> root_;
    std::unique_ptr<Blackboard> vars_;
    std::unique_ptr<Blackboard> initial_;
    BehaviorTree* owner_ = nullptr;
    TaskStatus status_ = TaskStatus::Inactive;
    bool paused_ = false;
    bool woken_ = false;
    bool ticking_ = false;
    int ticks_ = 0;
    // Requests made by a task during a tick, carried out when the tick ends.
    enum class Deferred { None, Stop, Restart, RestartWithValues };
    Deferred deferred_ = Deferred::None;
    int deferredPause_ = -1;
};

// Reads tree data. `ctx` resolves references (its root is the template's root, or the owner's object).
std::unique_ptr<Tree> ReadTree(const Json& data, ReadContext& ctx);

// ---- task types ---------------------------------------------------------------------------------------

using TaskFactory = std::function<std::unique_ptr<Task>()>;
void AddTaskFactory(std::type_index type, TaskFactory factory);
// Registers a task type under its full name ("GameGuide.FindPanel"); chain .Base<Action>() and its
// fields: ENGINE_REGISTRATION(Guide) { bt::RegisterTask<FindPanel>("GameGuide.FindPanel").Base<bt::Action>()
//     .Field("panelName", &FindPanel::panelName); }
template <class T>
TypeBuilder<T> RegisterTask(std::string fullName) {
    static_assert(std::is_base_of_v<Task, T>);
    auto builder = TypeRegistry::Get().Record<T>(std::move(fullName));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        AddTaskFactory(typeid(T), [] { return std::unique_ptr<Task>(new T()); });
    }
    return builder;
}
// The task type a node names, or null.
const TypeInfo* FindTaskType(std::string_view name);

// ---- tree resources -----------------------------------------------------------------------------------

// A tree kept as data (<path>.tree.json); each owner builds its own copy.
class BehaviorTreeAsset : public Asset {
public:
    const Json& data() const { return data_; }
    void SetData(Json data) { data_ = std::move(data); }
    // A new tree from the data; references resolve from `root`. Null when the data is wrong.
    std::unique_ptr<Tree> Build(GameObject* root) const;

private:
    Json data_;
};

}  // namespace engine::bt

namespace engine {

// A template field holding a whole tree.
template <>
struct FieldCodec<std::unique_ptr<bt::Tree>> {
    static const char* Name() { return "behaviour tree"; }
    static void Read(std::unique_ptr<bt::Tree>& out, const Json& v, ReadContext& ctx);
    static Json Write(const std::unique_ptr<bt::Tree>& v, WriteContext& ctx);
};

}  // namespace engine
