// Callables with an identity: two delegates are equal when they call the same method on the same
// object (or the same free function, or the same lambda expression bound to the same target).
#pragma once

#include <cstring>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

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
    // same delegate. A null target compares by the expression alone.
    template <class F>
    static Delegate Bind(const void* target, F&& f) {
        Delegate d;
        d.fn_ = std::function<void(Args...)>(std::forward<F>(f));
        d.target_ = target;
        d.kind_ = typeid(std::decay_t<F>);
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }
    const void* Target() const { return target_; }

    bool operator==(const Delegate& o) const {
        if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
        return target_ == o.target_ && kind_ == o.kind_ && std::memcmp(key_, o.key_, sizeof(key_)) == 0;
    }

private:
    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    std::type_index kind_ = typeid(void);
    alignas(void*) unsigned char key_[2 * sizeof(void*)] = {};
};

// An ordered list of handlers: adding appends, removing takes out the most recently added equal
// handler, raising calls a snapshot of the handlers in order (so handlers may add and remove).
template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    void Add(Handler h) {
        if (h) handlers_.push_back(std::move(h));
    }
    void Remove(const Handler& h) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (*it == h) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (const auto& h : snapshot)
            h(args...);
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
    std::vector<Handler> handlers_;
};

}  // namespace engine
