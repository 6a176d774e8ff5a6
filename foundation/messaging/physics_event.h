// Relays the start of a 2D trigger contact on its object to one settable action.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/physics/physics.h"

namespace game {

class PhysicsEvent : public engine::Component, public engine::TriggerListener2D {
public:
    using Action = std::function<void(engine::Collider2D* other)>;

    const Action& TriggerEnter2DEvent() const { return triggerEnter2D_; }
    void SetTriggerEnter2DEvent(Action action) { triggerEnter2D_ = std::move(action); }

    void OnTriggerEnter2D(engine::Collider2D* other) override {
        if (triggerEnter2D_) triggerEnter2D_(other);
    }

private:
    Action triggerEnter2D_;
};

}  // namespace game
