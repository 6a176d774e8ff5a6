// Base of everything the engine owns (scene objects, components, assets), and weak handles to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object is gone.
struct Life {
    Object* object;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole process and never reused.
    int64_t GetInstanceID() const { return id_; }
    virtual const std::string& name() const;

    // Marks the object for destruction at the end of the frame (or after `delay` seconds of game time).
    static void Destroy(Object* object, float delay = 0.0f);
    // Destroys at once; for tests and tools, never from inside a hook of the object itself.
    static void DestroyImmediate(Object* object);

    bool IsPendingDestroy() const { return pendingDestroy_; }

    const std::shared_ptr<detail::Life>& life() const { return life_; }

protected:
    // Called by the runtime when the deferred destruction is carried out.
    virtual void DestroyNow();
    bool pendingDestroy_ = false;
    friend class Runtime;

private:
    int64_t id_;
    std::shared_ptr<detail::Life> life_;
};

// A weak reference: answers null once the object is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}                                                                    // NOLINT
    Handle(T* object) : life_(object ? static_cast<const Object*>(object)->life() : nullptr) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}  // NOLINT

    T* get() const {
        Object* o = life_ ? life_->object : nullptr;
        return o ? static_cast<T*>(o) : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    // Using a gone handle raises an error that the hook boundary catches and logs; check with get() first
    // where gone is a normal case.
    T* operator->() const;
    T& operator*() const { return *operator->(); }

    // Handles compare by the object they were made from, also after it is gone.
    bool operator==(const Handle& o) const { return life_ == o.life_; }
    bool operator==(const T* o) const { return get() == o; }
    bool SameAs(const Handle& o) const { return life_ == o.life_; }
    size_t Hash() const { return std::hash<const void*>()(life_.get()); }
    void Reset() { life_.reset(); }

private:
    std::shared_ptr<detail::Life> life_;
};

[[noreturn]] void ThrowGoneHandle();

template <class T>
T* Handle<T>::operator->() const {
    T* p = get();
    if (!p) ThrowGoneHandle();
    return p;
}

// True when the pointer is null, or the handle is gone.
template <class T>
bool IsNull(const Handle<T>& h) {
    return h.get() == nullptr;
}

}  // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    size_t operator()(const engine::Handle<T>& h) const { return h.Hash(); }
};
