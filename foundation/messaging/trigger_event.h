// Template-configured event lists run at the moments of the component's own life, and after a delay.
// Only templates and scenes use it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/persistent_event.h"
#include "engine/coroutine/coroutine.h"

namespace game {

class TriggerEvent : public engine::Component {
public:
    engine::PersistentEvent onAwake;
    engine::PersistentEvent onEnable;
    engine::PersistentEvent onStart;  // configurable, never invoked
    engine::PersistentEvent onDiable;
    engine::PersistentEvent onDestroy;
    engine::PersistentEvent onDelayed;

    // Restarts the delay: `seconds` of game time from now, onDelayed runs.
    void DoDelayed(float seconds);
    bool DelayPending() const;

protected:
    void Awake() override { onAwake.Invoke(); }
    void OnEnable() override { onEnable.Invoke(); }
    void OnDisable() override;
    void OnDestroy() override { onDestroy.Invoke(); }

private:
    engine::Coroutine Delayed(float seconds);
    void StopDelay();

    engine::CoroutineHandle pending_;
};

}  // namespace game
