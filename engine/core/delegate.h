// Callables with an identity, and ordered lists of them.
//
// Identity: two delegates are equal when they call the same method on the same object (or the same free
// function, or the same lambda expression bound to the same target).
//
// Lifetime: a delegate made on an engine object (a component, a scene object, an asset; also through an
// interface the object implements) follows that object. Once the object is destroyed the delegate is dead:
// an Event skips it and drops it, never calls it. A delegate on anything else (a free function, a plain
// object) is alive for as long as it is held.
//
// Raising an Event calls the handlers present when the raise began, in order: a handler added during the
// raise is called from the next raise on; one removed during the raise (by an earlier handler), or whose
// object was destroyed meanwhile, is skipped. An Event destroyed by one of its own handlers calls no more.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

namespace detail {
// The life record of the engine object behind `target`, or null when it is not one.
template <class T>
std::shared_ptr<Life> LifeOf(const T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object*>(target)->life();
    } else if constexpr (std::is_polymorphic_v<T>) {
        // A listener interface of a component: reach the object it belongs to.
        if (const auto* o = dynamic_cast<const Object*>(target)) return o->life();
        return nullptr;
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}  // NOLINT: a null listener

    // A method on an object.
    template <class T>
    Delegate(T* target, void (T::*method)(Args...))
        : fn_([target, method](Args... a) { (target->*method)(std::forward<Args>(a)...); }),
          target_(target),
          life_(detail::LifeOf(target)),
          kind_(typeid(method)) {
        static_assert(sizeof(method) <= sizeof(key_));
        std::memcpy(key_, &method, sizeof(method));
    }

    // A free function: compared by the function alone.
    Delegate(void (*function)(Args...)) : target_(nullptr), kind_(typeid(function)) {  // NOLINT
        if (function) fn_ = function;
        std::memcpy(key_, &function, sizeof(function));
    }

    // A lambda or other function object bound to a target; the same expression with the same target is the
    // same delegate. A null target compares by the expression alone. An engine object as target makes the
    // delegate follow its life.
    template <class T, class F>
    static Delegate Bind(const T* target, F&& f) {
        Delegate d;
        d.fn_ = std::function<void(Args...)>(std::forward<F>(f));
        d.target_ = target;
        d.life_ = detail::LifeOf(target);
        d.kind_ = typeid(std::decay_t<F>);
        return d;
    }
    template <class F>
    static Delegate Bind(std::nullptr_t, F&& f) {
        return Bind(static_cast<const void*>(nullptr), std::forward<F>(f));
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
    const void* Target() const { return target_; }
    // False once the engine object it was made on is destroyed.
    bool Alive() const { return !life_ || life_->object != nullptr; }

    // An object destroyed and a new one made at its address are different targets.
    bool operator==(const Delegate& o) const {
        if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
        return target_ == o.target_ && life_ == o.life_ && kind_ == o.kind_ &&
               std::memcmp(key_, o.key_, sizeof(key_)) == 0;
    }

private:
    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    std::shared_ptr<detail::Life> life_;
    std::type_index kind_ = typeid(void);
    alignas(void*) unsigned char key_[2 * sizeof(void*)] = {};
};

// An ordered list of handlers: adding appends, removing takes out the most recently added equal
// handler, raising calls the handlers in order (see the rules at the top).
template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    Event() = default;
    Event(const Event& o) { CopyFrom(o); }
    Event(Event&& o) noexcept : handlers_(std::move(o.handlers_)) {}
    Event& operator=(const Event& o) {
        if (this != &o) {
            Retire();
            CopyFrom(o);
        }
        return *this;
    }
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            Retire();
            handlers_ = std::move(o.handlers_);
        }
        return *this;
    }
    ~Event() { Retire(); }

    void Add(Handler h) {
        if (!h) return;
        Prune();
        handlers_.push_back(std::make_shared<Entry>(Entry{std::move(h), false}));
    }
    void Remove(const Handler& h) {
        Prune();
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if ((*it)->handler == h) {
                (*it)->removed = true;
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { Retire(); }
    // Handlers whose objects are alive.
    bool Empty() const { return Count() == 0; }
    size_t Count() const {
        Prune();
        return handlers_.size();
    }

    void Invoke(Args... args) const {
        Prune();
        if (handlers_.empty()) return;
        if (handlers_.size() == 1) {
            // Held here, so the handler may remove itself or end the event.
            std::shared_ptr<Entry> only = handlers_.front();
            only->handler(args...);
            return;
        }
        // The entries are shared with the snapshot: a removal or the event's end marks them.
        auto snapshot = handlers_;
        for (const auto& e : snapshot) {
            if (!e->removed && e->handler.Alive()) e->handler(args...);
        }
    }

    Event& operator+=(Handler h) {
        Add(std::move(h));
        return *this;
    }
    Event& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

private:
    struct Entry {
        Handler handler;
        bool removed = false;
    };

    // Drops the handlers whose objects are gone; they were never called after that.
    void Prune() const {
        std::erase_if(handlers_, [](const auto& e) {
            if (e->handler.Alive()) return false;
            e->removed = true;
            return true;
        });
    }
    void Retire() {
        for (auto& e : handlers_)
            e->removed = true;
        handlers_.clear();
    }
    void CopyFrom(const Event& o) {
        o.Prune();
        handlers_.reserve(o.handlers_.size());
        for (const auto& e : o.handlers_)
            handlers_.push_back(std::make_shared<Entry>(Entry{e->handler, false}));
    }

    // Dropping the dead is not a change anyone can see, so it happens in const calls too.
    mutable std::vector<std::shared_ptr<Entry>> handlers_;
};

}  // namespace engine
