/*
 * Runs coroutines frame by frame. Start takes over a coroutine's frame, wraps it in a Routine and
 * resumes it up to its first wait; Step and StepEndOfFrame later resume the routines whose wait is
 * over. A wait is recorded through SetWait against the shared clock, so the clock must be current
 * before sequences run. Finished routines are first marked done and leave the list only while
 * iterating_ is zero, which keeps the stepping loops valid when coroutines start or stop others.
 */
#include "engine/coroutine/coroutine.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/exception.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace detail {

struct Routine {
    uint64_t id = 0;
    CoroutineScheduler* scheduler = nullptr;
    Handle<Component> owner;
    // Never dereferenced, only compared. Set while the handle is empty, it means the owner is
    // gone; null means the routine was started without one.
    const Component* ownerRaw = nullptr;
    // Taken at the start, so that an error can still be logged after the owner is gone.
    std::string ownerName;
    Coroutine::handle_type top;
    // The innermost coroutine, the one to resume; top is the outermost, whose frame the routine
    // owns and destroys.
    std::coroutine_handle<> current;
    WaitRequest wait;
    double until = 0;
    uint64_t setFrame = 0;
    bool setAtEndOfFrame = false;
    bool running = false;
    bool done = false;
    // A coroutine cannot be destroyed while it executes, so stopping a running one leaves this
    // mark and Resume finishes it once control comes back.
    bool stopRequested = false;
};

namespace {
struct Clock {
    uint64_t frame = 0;
    double gameTime = 0;
    double realTime = 0;
    bool inEndOfFrame = false;
};
// One runtime at a time runs coroutines, on the game thread.
Clock g_clock;
}  // namespace

void SetWait(Routine* routine, WaitRequest request) {
    if (!routine) throw Exception("A coroutine waited without being started by a component");
    routine->setFrame = g_clock.frame;
    routine->setAtEndOfFrame = g_clock.inEndOfFrame;
    // The deadline is absolute: a wait of 0.5 begun at game time 10 ends at 10.5.
    if (request.kind == WaitKind::GameSeconds) routine->until = g_clock.gameTime + request.seconds;
    if (request.kind == WaitKind::RealSeconds) routine->until = g_clock.realTime + request.seconds;
    routine->wait = std::move(request);
}

}  // namespace detail

using detail::Routine;
using detail::WaitKind;

// A nested coroutine that ends passes control straight to its parent, which becomes the one to
// resume. A top-level one has no parent, so control returns to the scheduler's Resume.
std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(handle_type h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.routine) p.routine->current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (h_) h_.destroy();
}

// Gives the child the parent's routine, so that waits inside the child are recorded there, then
// starts it by returning its handle. The awaited Coroutine object still owns the child's frame.
std::coroutine_handle<> Coroutine::await_suspend(handle_type parent) noexcept {
    auto& child = h_.promise();
    child.routine = parent.promise().routine;
    child.parent = parent;
    if (child.routine) child.routine->current = h_;
    return h_;
}

void Coroutine::await_resume() {
    // An exception that ended the child continues in the parent at its co_await.
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

CoroutineScheduler::CoroutineScheduler() = default;

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

void CoroutineScheduler::SetClock(uint64_t frame, double gameTime, double realTime) {
    detail::g_clock.frame = frame;
    detail::g_clock.gameTime = gameTime;
    detail::g_clock.realTime = realTime;
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine coroutine) {
    auto h = coroutine.Release();
    if (!h) return {};
    auto r = std::make_unique<Routine>();
    r->id = nextId_++;
    r->scheduler = this;
    r->owner = owner;
    r->ownerRaw = owner;
    if (owner) r->ownerName = owner->gameObject()->transform()->Path();
    r->top = h;
    r->current = h;
    h.promise().routine = r.get();
    Routine& ref = *r;
    routines_.push_back(std::move(r));
    CoroutineHandle handle{ref.id};
    // While this is above zero, no nested call can erase the routine that ref points to. The list
    // may still grow, but each Routine has its own allocation and does not move.
    ++iterating_;
    Resume(ref);
    --iterating_;
    if (iterating_ == 0) Compact();
    return handle;
}

void CoroutineScheduler::Resume(Routine& r) {
    // The old wait is cleared first, so a suspension that records none is seen as WaitKind::None.
    r.wait = {};
    r.setFrame = detail::g_clock.frame;
    r.setAtEndOfFrame = detail::g_clock.inEndOfFrame;
    r.running = true;
    r.current.resume();
    r.running = false;
    if (r.top.done() || r.stopRequested) Finish(r);
}

void CoroutineScheduler::Finish(Routine& r) {
    if (r.done) return;
    // Marked before the frame is destroyed, so that a destructor in it that stops this routine
    // again finds it done.
    r.done = true;
    // Only a coroutine that ran to its end can carry an error; one stopped halfway is dropped
    // without a log entry.
    std::exception_ptr error = r.top && r.top.done() ? r.top.promise().error : nullptr;
    if (r.top) r.top.destroy();
    r.top = {};
    r.current = {};
    if (error) Debug::LogException(error, "in a coroutine of " + r.ownerName);
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id == handle.id && !r->done) {
            if (r->running) {
                r->stopRequested = true;
            } else {
                Finish(*r);
            }
            return;
        }
    }
}

void CoroutineScheduler::StopAll(const Component* owner) {
    for (auto& r : routines_) {
        if (r->ownerRaw == owner && !r->done) {
            if (r->running) {
                r->stopRequested = true;
            } else {
                Finish(*r);
            }
        }
    }
    if (iterating_ == 0) Compact();
}

bool CoroutineScheduler::IsRunning(CoroutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->done; });
}

size_t CoroutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->done; }));
}

void CoroutineScheduler::Step(uint64_t frame, double gameTime, double realTime) {
    SetClock(frame, gameTime, realTime);
    ++iterating_;
    // Routines started during this loop are appended beyond n; they have already run up to their
    // first wait and are not looked at until the next step.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.done || r.running) continue;
        if (r.ownerRaw && !r.owner) {
            Finish(r);
            continue;
        }
        bool ready = false;
        // A wait is never over in the frame it began: set in frame 7, it is first considered in
        // frame 8, even for zero seconds.
        bool later = r.setFrame < frame;
        switch (r.wait.kind) {
            case WaitKind::NextFrame:
                ready = later;
                break;
            case WaitKind::GameSeconds:
                ready = later && gameTime >= r.until;
                break;
            case WaitKind::RealSeconds:
                ready = later && realTime >= r.until;
                break;
            case WaitKind::Until:
                ready = later && r.wait.predicate && r.wait.predicate();
                break;
            case WaitKind::None:
                ready = later;
                break;  // a bare suspension counts as one frame
            case WaitKind::EndOfFrame:
                break;
        }
        if (ready) Resume(r);
    }
    --iterating_;
    if (iterating_ == 0) Compact();
}

void CoroutineScheduler::StepEndOfFrame(uint64_t frame) {
    detail::g_clock.inEndOfFrame = true;
    ++iterating_;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = *routines_[i];
        if (r.done || r.running || r.wait.kind != WaitKind::EndOfFrame) continue;
        if (r.ownerRaw && !r.owner) {
            Finish(r);
            continue;
        }
        // A wait begun earlier in this frame is due now. One begun during an end-of-frame step is
        // held until a later frame.
        if (r.setFrame < frame || !r.setAtEndOfFrame) Resume(r);
    }
    --iterating_;
    detail::g_clock.inEndOfFrame = false;
    if (iterating_ == 0) Compact();
}

void CoroutineScheduler::Clear() {
    for (auto& r : routines_) {
        // A running routine is left alone, since its frame is still executing.
        if (!r->done && !r->running) Finish(*r);
    }
    if (iterating_ == 0) routines_.clear();
}

void CoroutineScheduler::Compact() {
    std::erase_if(routines_, [](const auto& r) { return r->done; });
}

}  // namespace engine
