// Frame-stepped sequences as C++20 coroutines.
//
//   engine::Coroutine Blink(GameObject* go) {
//       go->SetActive(false);
//       co_await engine::WaitForSeconds(0.5f);
//       go->SetActive(true);
//   }
//   component->StartCoroutine(Blink(go));
//
// A started sequence runs at once up to its first wait; after that it is resumed in the frame's coroutine
// step (or at the end of the frame for WaitForEndOfFrame). Awaiting another Coroutine runs it nested.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;

namespace detail {
struct Routine;
}

class Coroutine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::Routine* routine = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(handle_type h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    // Nested use: `co_await Other();`
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(handle_type parent) noexcept;
    void await_resume();

    handle_type Release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Coroutine(handle_type h) : h_(h) {}
    handle_type h_;
};

// Identifies a started sequence; stopping a finished one does nothing.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
};

void SetWait(detail::Routine* routine, WaitRequest request);

template <class Derived>
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::handle_type h) {
        SetWait(h.promise().routine, static_cast<Derived*>(this)->Request());
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes in the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame> {
    detail::WaitRequest Request() const { return {detail::WaitKind::NextFrame, 0, {}}; }
};
// Resumes in the first frame whose game time is at least the given seconds later (never while time stands).
struct WaitForSeconds : detail::WaitAwaiter<WaitForSeconds> {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    detail::WaitRequest Request() const { return {detail::WaitKind::GameSeconds, seconds, {}}; }
};
// The same on the unscaled clock.
struct WaitForSecondsRealtime : detail::WaitAwaiter<WaitForSecondsRealtime> {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    detail::WaitRequest Request() const { return {detail::WaitKind::RealSeconds, seconds, {}}; }
};
// Resumes in the first later frame in which the condition holds.
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    detail::WaitRequest Request() const { return {detail::WaitKind::Until, 0, predicate}; }
};
struct WaitWhile : detail::WaitAwaiter<WaitWhile> {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    detail::WaitRequest Request() const {
        auto p = predicate;
        return {detail::WaitKind::Until, 0, [p] { return !p(); }};
    }
};
// Resumes at the end of this frame, after the after-update hooks.
struct WaitForEndOfFrame : detail::WaitAwaiter<WaitForEndOfFrame> {
    detail::WaitRequest Request() const { return {detail::WaitKind::EndOfFrame, 0, {}}; }
};

// Runs the started sequences of one runtime.
class CoroutineScheduler {
public:
    CoroutineScheduler();
    ~CoroutineScheduler();

    CoroutineHandle Start(Component* owner, Coroutine coroutine);
    void Stop(CoroutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(CoroutineHandle handle) const;
    size_t Count() const;

    // The frame's coroutine step, and the end-of-frame step.
    void Step(uint64_t frame, double gameTime, double realTime);
    void StepEndOfFrame(uint64_t frame);
    void Clear();

    // Clock values handed to waits when they begin.
    void SetClock(uint64_t frame, double gameTime, double realTime);

private:
    void Resume(detail::Routine& r);
    void Finish(detail::Routine& r);
    void Compact();

    std::vector<std::unique_ptr<detail::Routine>> routines_;
    uint64_t nextId_ = 1;
    int iterating_ = 0;
    friend void detail::SetWait(detail::Routine*, detail::WaitRequest);
};

}  // namespace engine
