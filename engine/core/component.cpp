/*
 * Ties a component to its scene object and to the current Runtime, which does the work of
 * enabling, destroying, coroutines and timed calls. The object pointer may be null, so the methods
 * that follow it check it first. Timed calls sit in one list shared by all components: ownerRaw
 * tells whose an entry is, and id 0 marks a cancelled one.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) gameObject_->MarkTreeChanged();
    // The flag is already stored when this returns, so a change made on an inactive object is
    // kept; the runtime is told only when the change takes effect now.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awake_ || IsPendingDestroy()) return;
    auto& rt = Runtime::Current();
    if (enabled) {
        rt.EnableComponent(this);
    } else {
        rt.DisableComponent(this);
    }
}

bool Component::isActiveAndEnabled() const {
    return gameObject_ && gameObject_->activeInHierarchy() && enabled_;
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because \"" + name() + "\" is inactive");
        return {};
    }
    return Runtime::Current().coroutines().Start(this, std::move(coroutine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (handle) Runtime::Current().coroutines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Runtime::Current().coroutines().StopAll(this);
}

int Component::Invoke(std::function<void()> action, float delay) {
    auto& rt = Runtime::Current();
    int id = rt.nextInvokeId_++;
    // InvokeRepeating clamps its period to 0 or more, so the -1.0 here cannot be mistaken for a
    // repeating call.
    rt.invocations_.push_back(
        {id, Handle<Component>(this), this, std::move(action), rt.time() + delay, -1.0});
    return id;
}

int Component::InvokeRepeating(std::function<void()> action, float delay, float period) {
    auto& rt = Runtime::Current();
    int id = rt.nextInvokeId_++;
    rt.invocations_.push_back({id, Handle<Component>(this), this, std::move(action), rt.time() + delay,
                               std::max(0.0, double(period))});
    return id;
}

void Component::CancelInvoke(int id) {
    for (auto& inv : Runtime::Current().invocations_) {
        // Marked rather than erased, so the list keeps its size and order even while something is
        // walking it. The owner check stops one component from cancelling another's call.
        if (inv.id == id && inv.ownerRaw == this) inv.id = 0;
    }
}

void Component::CancelInvoke() {
    for (auto& inv : Runtime::Current().invocations_) {
        if (inv.ownerRaw == this) inv.id = 0;
    }
}

bool Component::IsInvoking() const {
    const auto& list = Runtime::Current().invocations_;
    return std::any_of(list.begin(), list.end(),
                       [this](const auto& inv) { return inv.id != 0 && inv.ownerRaw == this; });
}

std::string Component::TypeName() const {
    return TypeNameOf(typeid(*this), true);
}
std::string Component::ShortTypeName() const {
    return TypeNameOf(typeid(*this), false);
}

void Component::DestroyNow() {
    Runtime::Current().DestroyComponent(this);
}

}  // namespace engine
