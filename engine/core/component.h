// Components: behaviour attached to a scene object, called by the engine at fixed moments.
//
// The rules, in one place (tests/engine/core/lifecycle_test.cpp checks each):
// - Awake runs once, the first time the object is active in the hierarchy: at AddComponent on an active
//   object, after the whole tree is built when a template or scene is instantiated (so every object of it
//   can be found from any Awake), or when an inactive object is first switched on. Components of objects
//   that are never switched on never wake.
// - OnEnable follows Awake at once when the component is enabled, and runs again each time the component
//   becomes active and enabled; OnDisable runs each time it stops being so (object switched off, component
//   disabled, or destroyed).
// - Start runs once, before the component's first Update, in the frame's per-frame step; components
//   start in the order they were first enabled.
// - Update and LateUpdate run every frame while active and enabled, in component creation order. A class
//   that does not override one of them is not called for it: the runtime keeps, in creation order, the
//   components whose class overrides each (known where the class is: AddComponent<T>, the type registry's
//   factory; a component added untyped is called for both).
// - Destroy is carried out at the end of the frame: OnDisable (if enabled), then OnDestroy (if awake).
// - Switching the object off stops its coroutines; disabling the component does not.
// - An error escaping a hook is reported on the log stream at level Exception; the frame goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/coroutine/coroutine.h"

namespace engine {

class GameObject;
class Transform;
struct FrameHooks;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Sequences owned by this component.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Timed calls on the game clock, run while the component lives. Ids start at 1.
    int Invoke(std::function<void()> action, float delay);
    int InvokeRepeating(std::function<void()> action, float delay, float period);
    void CancelInvoke(int id);
    void CancelInvoke();
    bool IsInvoking() const;

    // The registered type name of this component ("Skill.SkillManager"), or its C++ name.
    std::string TypeName() const;
    std::string ShortTypeName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    void DestroyNow() override;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    size_t slot_ = 0;  // place in the runtime's creation-order list
    // The per-frame hooks the class overrides (FrameHooks), and the places in the runtime's lists of them.
    uint8_t frameHooks_ = 3;  // both, until the class is known
    size_t updateSlot_ = 0;
    size_t lateUpdateSlot_ = 0;

    friend class Runtime;
    friend class GameObject;
    friend struct FrameHooks;
};

// Which per-frame hooks a component class overrides. A befriended place may name the base's protected
// hook through T: the name is the base's own exactly when T (and every class between) leaves it alone; an
// override of any access, or a hiding overload, counts as overridden.
struct FrameHooks {
    static constexpr uint8_t kUpdate = 1;
    static constexpr uint8_t kLateUpdate = 2;

    template <class T>
    static constexpr uint8_t Of() {
        static_assert(std::is_base_of_v<Component, T>);
        uint8_t hooks = kUpdate | kLateUpdate;
        if constexpr (requires { &T::Update; }) {
            if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks &= ~kUpdate;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
                hooks &= ~kLateUpdate;
        }
        return hooks;
    }
    // Before the component is attached.
    template <class T>
    static void Mark(T* component) {
        Component* base = component;
        base->frameHooks_ = Of<T>();
    }
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {

inline Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

template <class T>
void detail::MarkFrameHooks(T* component) {
    FrameHooks::Mark(component);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
