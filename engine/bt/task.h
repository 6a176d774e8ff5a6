// Behaviour-tree tasks: the nodes a tree is made of, and their statuses.
//
// A task runs through these hooks, all on the game thread during the tree's tick:
//   OnAwake   once, the first time its tree starts
//   OnStart   each time the task is entered (its parent runs it while it is not running)
//   OnUpdate  in the tick it starts and each later tick until it answers Success or Failure;
//             Running means "call me again at the next tick"
//   OnEnd     when it finished, or was interrupted (its tree stopped, a parallel sibling failed)
//   OnPause   when its tree is paused and resumed (while it is running)
//   OnReset   when its tree is restarted, before it runs again
// An error escaping a hook is reported on the log stream at level Exception, naming the task and the
// tree; the task counts as failed. Composites and decorators are tasks with children (composites.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::bt {

// Inactive: not run yet, or interrupted before it finished.
enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };
const char* TaskStatusName(TaskStatus status);

class Tree;
class BehaviorTree;

class Task {
public:
    Task() = default;
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // The node's name in the tree data, else its type's short name.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The last answer of OnUpdate; Running while the task runs, Inactive before its first run or after an
    // interruption.
    TaskStatus status() const { return status_; }
    bool running() const { return running_; }

    Tree* tree() const { return tree_; }
    // The component that runs the tree; null for a tree run on its own.
    BehaviorTree* owner() const;
    GameObject* gameObject() const;
    Transform* transform() const;

    const std::vector<std::unique_ptr<Task>>& children() const { return children_; }
    // How many children the kind takes: 0 for actions and conditions, 1 for decorators, -1 for any.
    virtual int MaxChildren() const { return 0; }
    // Adds a child (trees built in code); throws when the kind takes no more. Not while the task runs.
    Task* AddChild(std::unique_ptr<Task> child);

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
    virtual void OnEnd() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnReset() {}

    // For tasks with children: one tick of a child, and interrupting every running child.
    TaskStatus RunChild(size_t index);
    void AbortChildren();

private:
    friend class Tree;

    // One tick: starts the task when it is not running, updates it, ends it when it answers.
    TaskStatus Run();
    // Ends a running task (its running children first) without a result.
    void Abort();
    // Hooks called by the tree on every task, each on its own (not on its children).
    void Awake();
    void Pause(bool paused);
    void Reset();
    void Attach(Tree* tree);
    template <class F>
    bool Guarded(const char* hook, F&& f);

    std::string name_;
    TaskStatus status_ = TaskStatus::Inactive;
    bool running_ = false;
    bool awake_ = false;
    Tree* tree_ = nullptr;
    std::vector<std::unique_ptr<Task>> children_;
};

// A task that does something; it may stay Running across ticks.
class Action : public Task {};

// A task that tests something and answers Success or Failure.
class Conditional : public Task {};

}  // namespace engine::bt
