/*
 * Runs a single restartable delay on the component's coroutines and offers it to templates under a
 * registered name. DoDelayed drops any waiting run, then keeps the new coroutine's handle in
 * pending_. The coroutine clears that handle when its time is up, and OnDisable cancels the wait
 * early.
 */
#include "foundation/messaging/trigger_event.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {

void TriggerEvent::DoDelayed(float seconds) {
    StopDelay();
    pending_ = StartCoroutine(Delayed(seconds));
}

bool TriggerEvent::DelayPending() const {
    return pending_ && engine::Runtime::Current().coroutines().IsRunning(pending_);
}

engine::Coroutine TriggerEvent::Delayed(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Cleared before the handlers run, so one that calls DoDelayed again does not stop the
    // coroutine it runs in, and its new handle survives.
    pending_ = {};
    onDelayed.Invoke();
}

void TriggerEvent::StopDelay() {
    if (pending_) StopCoroutine(pending_);
    pending_ = {};
}

void TriggerEvent::OnDisable() {
    StopDelay();
    onDiable.Invoke();
}

}  // namespace game

ENGINE_REGISTRATION(GameTriggerEvent) {
    engine::TypeRegistry::Get()
        .Component<game::TriggerEvent>("TriggerEvent")
        .Field("onAwake", &game::TriggerEvent::onAwake)
        .Field("onEnable", &game::TriggerEvent::onEnable)
        .Field("onStart", &game::TriggerEvent::onStart)
        .Field("onDiable", &game::TriggerEvent::onDiable)
        .Field("onDestroy", &game::TriggerEvent::onDestroy)
        .Field("onDelayed", &game::TriggerEvent::onDelayed)
        .Method("DoDelayed", 1, [](game::TriggerEvent& t, const std::vector<std::string>& a) {
            t.DoDelayed(std::stof(a.at(0)));
        });
}
