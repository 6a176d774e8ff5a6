// Single-instance bases of the managers.
//
// Scene managers (components):
//   game::MonoSingleton<T>       the stored instance, else an active one found in the loaded scenes, else a
//                                new object named after T's full type name under "SuperManager" (or what
//                                T::NewInstance makes in its place); runs T::Init once for the component
//                                that becomes the instance. The first one created wins. A second
//                                argument names an abstract component to derive from in place of
//                                engine::Component (an interface a lower layer declares).
//   Vessmark::NormalSingleMono<T> the last one created wins; a missing one is found or made on a new object.
// Plain managers:
//   game::Singleton<T>, Vessmark::NormalSingleScript<T>: made on first access, kept for the process.
// Lock-guarded variants (nothing derives from them): Vessmark::SingletonMonoAsync<T>,
// SingletonObjectAsync<T>.
//
// Instance of a scene manager is a pointer (a component); Instance of a plain manager is a reference.
// Plain managers live for the process; SingletonRegistry::ResetAllForTests gives each test a clean start.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "foundation/utility/game_object_utility.h"

namespace game {

// Every plain singleton made so far, so tests can drop them all.
class SingletonRegistry {
public:
    static void Add(std::function<void()> reset);
    // Only tests call this: the next Instance of each plain singleton makes a new one.
    static void ResetAllForTests();
};

template <class T, class Base = engine::Component>
class MonoSingleton : public Base {
    static_assert(std::is_base_of_v<engine::Component, Base>);

public:
    static T* Instance() {
        if (T* t = s_instance.get()) return t;
        T* found = engine::FindObjectOfType<T>();
        // T may name what is made in its place (its scene form) with a NewInstance of its own.
        if (!found) found = T::NewInstance();
        s_instance = found;
        static_cast<MonoSingleton*>(found)->RunInitOnce();
        return found;
    }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

    // What Instance makes when none is found: a new C on a new object named after C's full type name,
    // under "SuperManager" (made at the scene root when missing).
    static T* NewInstance() { return NewUnderSuperManager<T>(); }
    template <class C>
    static C* NewUnderSuperManager() {
        engine::GameObject* super = GameObjectUtility::FindOrNew("SuperManager");
        auto* go = engine::GameObject::Create(engine::TypeNameOf(typeid(C), true));
        go->transform()->SetParent(super->transform(), true);
        // Its creation hook runs here and, with no instance set, makes it the instance and runs Init.
        return go->template AddComponent<C>();
    }

protected:
    // One-time set-up of the manager; the base does nothing.
    virtual void Init() {}

    // The creation step. A manager with a creation hook of its own replaces it, and then becomes the
    // instance only through Instance.
    void Awake() override {
        if (!s_instance) {
            s_instance = static_cast<T*>(this);
            RunInitOnce();
        }
    }
    void OnApplicationQuit() override {
        if (s_instance.get() == this) s_instance = nullptr;
    }

private:
    void RunInitOnce() {
        if (initRan_) return;
        initRan_ = true;
        Init();
    }
    bool initRan_ = false;
    static inline engine::Handle<T> s_instance;
};

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!s_instance) {
            s_instance = std::make_unique<T>();
            SingletonRegistry::Add([] { s_instance.reset(); });
        }
        return *s_instance;
    }
    // Whether one was made (and not dropped by a test reset); never makes one.
    static bool HasInstance() { return static_cast<bool>(s_instance); }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> s_instance;
};

}  // namespace game

namespace Vessmark {

template <class T>
class NormalSingleMono : public engine::Component {
public:
    static T* Instance() {
        if (T* t = m_instance.get()) return t;
        if (T* found = engine::FindObjectOfType<T>()) {
            m_instance = found;
            return found;
        }
        auto* go = engine::GameObject::Create("GameObject");
        T* made = go->template AddComponent<T>();
        if (!m_instance) m_instance = made;
        return m_instance.get();
    }

protected:
    // The component being created always becomes the instance; overrides call this first.
    void Awake() override { m_instance = static_cast<T*>(this); }

private:
    static inline engine::Handle<T> m_instance;
};

template <class T>
class NormalSingleScript {
public:
    static T& Instance() {
        if (!m_instance) {
            m_instance = std::make_unique<T>();
            game::SingletonRegistry::Add([] { m_instance.reset(); });
        }
        return *m_instance;
    }

protected:
    NormalSingleScript() = default;

private:
    static inline std::unique_ptr<T> m_instance;
};

// The first component to register wins for the rest of the process.
template <class T>
class SingletonMonoAsync : public engine::Component {
public:
    static T* instance() {
        std::lock_guard lock(locked);
        if (instanceIsNull) {
            T* c = engine::FindObjectOfType<T>();
            if (!c) {
                engine::GameObject* main = engine::GameObject::Find("Main");
                if (!main) {
                    main = engine::GameObject::Create("Main");
                    engine::SceneManager::DontDestroyOnLoad(main);
                }
                c = main->template AddComponent<T>();
            }
            static_cast<SingletonMonoAsync*>(c)->ApplyLocked();
        }
        return s_Instance.get();
    }
    void AppyInstance() {
        std::lock_guard lock(locked);
        ApplyLocked();
    }

protected:
    void Awake() override { AppyInstance(); }
    void Start() override {}

private:
    void ApplyLocked() {
        if (!instanceIsNull) return;
        s_Instance = static_cast<T*>(this);
        instanceIsNull = false;
    }
    static inline engine::Handle<T> s_Instance;
    static inline bool instanceIsNull = true;
    static inline std::recursive_mutex locked;
};

template <class T>
class SingletonObjectAsync {
public:
    static T& Instance() {
        std::lock_guard lock(locked);
        if (!_this) _this = std::make_unique<T>();
        return *_this;
    }

private:
    static inline std::unique_ptr<T> _this;
    static inline std::mutex locked;
};

}  // namespace Vessmark
