#include "engine/bt/basic_tasks.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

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

TaskStatus SetActive::OnUpdate() {
    GameObject* go = gameObject.Value().get();
    if (!go) return TaskStatus::Failure;
    go->SetActive(active.Value());
    return TaskStatus::Success;
}

TaskStatus IsActive::OnUpdate() {
    GameObject* go = gameObject.Value().get();
    return go && go->activeInHierarchy() ? TaskStatus::Success : TaskStatus::Failure;
}

namespace {

// Depth first over same-named children, so a pooled inactive copy does not hide an active one.
Transform* FindUnder(Transform* at, std::string_view path, bool activeOnly) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty()) return at;
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (int i = 0; i < at->childCount(); ++i) {
        Transform* child = at->GetChild(i);
        if (child->name() != part) continue;
        if (activeOnly && !child->gameObject()->activeInHierarchy()) continue;
        if (Transform* found = FindUnder(child, rest, activeOnly)) return found;
    }
    return nullptr;
}

// From the roots of the loaded scenes: the path's first part names a root.
Transform* FindFromRoots(std::string_view path, bool activeOnly) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& scene : Runtime::Current().scenes()) {
        for (const auto& root : scene->roots()) {
            if (root->name() != rootName || (activeOnly && !root->activeInHierarchy())) continue;
            if (Transform* found = FindUnder(root->transform(), rest, activeOnly)) return found;
        }
    }
    return nullptr;
}

}  // namespace

TaskStatus FindChild::OnUpdate() {
    Transform* from = parent.Value().get();
    Transform* found = nullptr;
    // No parent given at all (not a variable left empty): a path from the scene's roots, such as an
    // object of the world the tree's own template does not hold.
    if (!from && !parent.IsBound() && !path.Value().empty()) {
        found = FindFromRoots(path.Value(), activeOnly);
    } else if (from && !path.Value().empty()) {
        found = FindUnder(from, path.Value(), activeOnly);
    }
    result = Handle<Transform>(found);
    return found ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace engine::bt
