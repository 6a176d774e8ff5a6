#include "engine/bt/basic_tasks.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine::bt {

double Wait::Now() const {
    auto& rt = Runtime::Current();
    return realTime ? rt.unscaledTime() : rt.time();
}

void Wait::OnStart() {
    start_ = Now();
}

TaskStatus Wait::OnUpdate() {
    return Now() - start_ >= duration.Value() ? TaskStatus::Success : TaskStatus::Running;
}

void Wait::OnPause(bool paused) {
    if (paused) {
        pausedAt_ = Now();
    } else {
        start_ += Now() - pausedAt_;
    }
}

TaskStatus Log::OnUpdate() {
    if (logError) {
        Debug::LogError(text.Value());
    } else {
        Debug::Log(text.Value());
    }
    return TaskStatus::Success;
}

}  // namespace engine::bt
