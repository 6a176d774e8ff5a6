#include "engine/bt/composites.h"

#include <functional>

namespace engine::bt {

TaskStatus Sequence::OnUpdate() {
    while (current_ < children().size()) {
        TaskStatus s = RunChild(current_);
        if (s != TaskStatus::Success) return s;
        ++current_;
    }
    return TaskStatus::Success;
}

TaskStatus Selector::OnUpdate() {
    while (current_ < children().size()) {
        TaskStatus s = RunChild(current_);
        if (s != TaskStatus::Failure) return s;
        ++current_;
    }
    return TaskStatus::Failure;
}

namespace {
// Runs every child that has not answered yet; `decisive` ends the whole at once.
TaskStatus RunAll(std::vector<TaskStatus>& results, size_t count, TaskStatus decisive,
                  const std::function<TaskStatus(size_t)>& run) {
    bool waiting = false;
    for (size_t i = 0; i < count; ++i) {
        if (results[i] != TaskStatus::Inactive && results[i] != TaskStatus::Running) continue;
        results[i] = run(i);
        if (results[i] == decisive) return decisive;
        if (results[i] == TaskStatus::Running) waiting = true;
    }
    if (waiting) return TaskStatus::Running;
    return decisive == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}
}  // namespace

void Parallel::OnStart() {
    results_.assign(children().size(), TaskStatus::Inactive);
}

TaskStatus Parallel::OnUpdate() {
    TaskStatus s =
        RunAll(results_, children().size(), TaskStatus::Failure, [this](size_t i) { return RunChild(i); });
    if (s == TaskStatus::Failure) AbortChildren();
    return s;
}

void ParallelSelector::OnStart() {
    results_.assign(children().size(), TaskStatus::Inactive);
}

TaskStatus ParallelSelector::OnUpdate() {
    TaskStatus s =
        RunAll(results_, children().size(), TaskStatus::Success, [this](size_t i) { return RunChild(i); });
    if (s == TaskStatus::Success) AbortChildren();
    return s;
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
