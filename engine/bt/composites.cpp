/*
 * Turns the answers of children into the answer of their parent, one tick at a time. Each OnUpdate
 * reaches its children through RunChild, which starts a child that is not running and continues
 * one that is. What must last between ticks (current_, results_, rounds_) is set afresh in
 * OnStart, so a task entered again begins anew.
 */
#include "engine/bt/composites.h"

namespace engine::bt {

TaskStatus OrderedComposite::OnUpdate() {
    while (current_ < children().size()) {
        TaskStatus s = RunChild(current_);
        // Running differs from goOn_ too: it leaves current_ alone, so the same child is continued
        // next tick. Children that finish with goOn_ are passed within one tick.
        if (s != goOn_) return s;
        ++current_;
    }
    return goOn_;
}

void ParallelComposite::OnStart() {
    results_.assign(children().size(), TaskStatus::Inactive);
}

TaskStatus ParallelComposite::OnUpdate() {
    bool waiting = false;
    for (size_t i = 0; i < results_.size(); ++i) {
        // A child that has already answered is skipped, because RunChild would start it again.
        if (results_[i] != TaskStatus::Inactive && results_[i] != TaskStatus::Running) continue;
        results_[i] = RunChild(i);
        if (results_[i] == decisive_) {
            AbortChildren();
            return decisive_;
        }
        if (results_[i] == TaskStatus::Running) waiting = true;
    }
    if (waiting) return TaskStatus::Running;
    return decisive_ == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus ParallelComplete::OnUpdate() {
    // An empty race has nothing to wait for.
    if (children().empty()) return TaskStatus::Success;
    // Index order breaks ties: once a child ends, later ones are not run in this tick.
    for (size_t i = 0; i < children().size(); ++i) {
        TaskStatus s = RunChild(i);
        if (s == TaskStatus::Success || s == TaskStatus::Failure) {
            AbortChildren();
            return s;
        }
    }
    return TaskStatus::Running;
}

TaskStatus Inverter::OnUpdate() {
    TaskStatus s = RunChild(0);
    if (s == TaskStatus::Success) return TaskStatus::Failure;
    if (s == TaskStatus::Failure) return TaskStatus::Success;
    return s;
}

TaskStatus ReturnSuccess::OnUpdate() {
    TaskStatus s = RunChild(0);
    return s == TaskStatus::Running ? s : TaskStatus::Success;
}

TaskStatus ReturnFailure::OnUpdate() {
    TaskStatus s = RunChild(0);
    return s == TaskStatus::Running ? s : TaskStatus::Failure;
}

TaskStatus Repeater::OnUpdate() {
    // Checked before the child runs, so a count of 0 succeeds without running it.
    if (!repeatForever && rounds_ >= count) return TaskStatus::Success;
    TaskStatus s = RunChild(0);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Failure && endOnFailure) return TaskStatus::Failure;
    ++rounds_;
    if (!repeatForever && rounds_ >= count) return TaskStatus::Success;
    return TaskStatus::Running;
}

TaskStatus UntilSuccess::OnUpdate() {
    TaskStatus s = RunChild(0);
    return s == TaskStatus::Success ? s : TaskStatus::Running;
}

TaskStatus UntilFailure::OnUpdate() {
    TaskStatus s = RunChild(0);
    return s == TaskStatus::Failure ? s : TaskStatus::Running;
}

}  // namespace engine::bt
