/*
 * Drives a single task through its hooks and its children through theirs. Run() starts, updates
 * and ends a task, while Abort() ends it early; both end the children before the task's own OnEnd.
 * The hooks are called through Guarded(), so an exception from one is logged and does not unwind
 * the tree. The flag running_ decides whether the next Run() enters the task or continues it.
 */
#include "engine/bt/task.h"

#include <fmt/format.h>

#include "engine/bt/behavior_tree.h"
#include "engine/bt/tree.h"
#include "engine/core/exception.h"
#include "engine/core/log.h"

namespace engine::bt {

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Inactive:
            return "Inactive";
        case TaskStatus::Failure:
            return "Failure";
        case TaskStatus::Success:
            return "Success";
        case TaskStatus::Running:
            return "Running";
    }
    return "?";
}

Task::~Task() = default;

BehaviorTree* Task::owner() const {
    return tree_ ? tree_->owner() : nullptr;
}

GameObject* Task::gameObject() const {
    BehaviorTree* o = owner();
    return o ? o->gameObject() : nullptr;
}

Transform* Task::transform() const {
    BehaviorTree* o = owner();
    return o ? o->transform() : nullptr;
}

// A null child is ignored and gives null back. The parent owns the child; the returned pointer is
// only for further set-up.
Task* Task::AddChild(std::unique_ptr<Task> child) {
    if (!child) return nullptr;
    int max = MaxChildren();
    if (max >= 0 && static_cast<int>(children_.size()) >= max) {
        throw Exception(fmt::format("task \"{}\" takes {} {}", name_, max, max == 1 ? "child" : "children"));
    }
    if (running_) throw Exception(fmt::format("task \"{}\" is running; children cannot be added", name_));
    Task* raw = child.get();
    children_.push_back(std::move(child));
    // Passes the tree on to the whole subtree. While tree_ is still null, Tree::SetRoot does this
    // later.
    raw->Attach(tree_);
    return raw;
}

template <class F>
bool Task::Guarded(const char* hook, F&& f) {
    try {
        f();
        return true;
    } catch (...) {
        Debug::LogException(std::current_exception(),
                            fmt::format("in task \"{}\" ({}) of the behaviour tree \"{}\"", name_, hook,
                                        tree_ ? tree_->name() : std::string()));
        return false;
    }
}

TaskStatus Task::Run() {
    bool ok = true;
    if (!running_) {
        running_ = true;
        status_ = TaskStatus::Running;
        ok = Guarded("OnStart", [this] { OnStart(); });
    }
    TaskStatus result = TaskStatus::Failure;
    // After a failed OnStart the update is skipped and the result stays Failure.
    if (ok && !Guarded("OnUpdate", [&] { result = OnUpdate(); })) result = TaskStatus::Failure;
    // An update must answer; no answer counts as a failure.
    if (result == TaskStatus::Inactive) result = TaskStatus::Failure;
    status_ = result;
    if (result != TaskStatus::Running) {
        // A failed start or update leaves children that were entered; they end with it.
        AbortChildren();
        // Cleared before OnEnd, so an Abort() reached from that hook returns at once and OnEnd is
        // not called twice.
        running_ = false;
        Guarded("OnEnd", [this] { OnEnd(); });
    }
    return result;
}

void Task::Abort() {
    if (!running_) return;
    AbortChildren();
    running_ = false;
    status_ = TaskStatus::Inactive;
    Guarded("OnEnd", [this] { OnEnd(); });
}

TaskStatus Task::RunChild(size_t index) {
    // A decorator built in code without a child gets Failure here.
    if (index >= children_.size()) return TaskStatus::Failure;
    return children_[index]->Run();
}

void Task::AbortChildren() {
    for (auto& c : children_)
        c->Abort();
}

void Task::Awake() {
    if (awake_) return;
    awake_ = true;
    Guarded("OnAwake", [this] { OnAwake(); });
}

void Task::Pause(bool paused) {
    if (running_) Guarded("OnPause", [&] { OnPause(paused); });
}

// awake_ is left as it is, so a restart does not call OnAwake again.
void Task::Reset() {
    status_ = TaskStatus::Inactive;
    Guarded("OnReset", [this] { OnReset(); });
}

void Task::Attach(Tree* tree) {
    tree_ = tree;
    for (auto& c : children_)
        c->Attach(tree);
}

}  // namespace engine::bt
