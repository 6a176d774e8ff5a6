// Tweens: values moved over time by an easing curve, stepped in the frame's animation step.
//
//   engine::tween::Scale(panel->transform(), Vector3::one(), 0.3f).SetEase(Ease::OutBack).OnComplete(done);
//   auto call = engine::tween::DelayedCall(2.0f, [] { ... });   // call.Kill() cancels it
//
// Rules the game relies on:
// - Progress follows the clock (game time, or real time after SetUpdate(true)) from the moment the tween is
//   made; the start value is taken when its delay is over, in the first animation step after that.
// - A tween bound to a target (every shortcut binds its transform or widget) ends silently when the target
//   is destroyed; tween::Kill(target) ends the tweens of a target (a game object also names the tweens of
//   its transform and components), for example when a pooled object is recycled.
// - OnComplete fires exactly once, when the last loop ends or on Complete()/Kill(true); never after a
//   plain Kill, and never for a target that is gone.
// - Errors escaping a callback are logged; the tween ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;

enum class LoopType { Restart, Yoyo, Incremental };

// What a tween changes; kill by target and kind uses it.
enum class TweenKind {
    Value,
    Move,
    LocalMove,
    Scale,
    Rotate,
    Fade,
    Color,
    Path,
    AnchorPos,
    Size,
    Fill,
    Call
};

namespace detail {
struct TweenState;
}

// A handle to a tween; copies name the same tween. An empty or ended handle does nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> s) : s_(std::move(s)) {}

    // Still running (waiting for its delay included).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    TweenKind kind() const;
    Object* target() const;
    float duration() const;
    // Seconds since the start value was taken (delay excluded), over all loops.
    float elapsed() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0: forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: real (unscaled) time; false: game time (the default).
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(Object* target);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);

    // Ends the tween; with `complete` it first jumps to the end value and fires OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool operator==(const Tween& o) const { return s_ == o.s_; }

private:
    std::shared_ptr<detail::TweenState> s_;
};

namespace tween {

// A tween of any value kind that lerps (float, Vector2, Vector3, Color) through a getter and setter.
template <class V>
Tween To(Object* target, TweenKind kind, std::function<V()> getter, std::function<void(V)> setter, V end,
         float duration);

// A call after `delay` seconds (game time, or real time with `ignoreTimeScale`); Kill() cancels it.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

// Transform shortcuts; `snapping` rounds to whole numbers.
Tween Move(Transform* t, Vector3 end, float duration, bool snapping = false);
Tween MoveX(Transform* t, float end, float duration, bool snapping = false);
Tween MoveY(Transform* t, float end, float duration, bool snapping = false);
Tween MoveZ(Transform* t, float end, float duration, bool snapping = false);
Tween LocalMove(Transform* t, Vector3 end, float duration, bool snapping = false);
Tween LocalMoveX(Transform* t, float end, float duration, bool snapping = false);
Tween LocalMoveY(Transform* t, float end, float duration, bool snapping = false);
Tween LocalMoveZ(Transform* t, float end, float duration, bool snapping = false);
Tween Scale(Transform* t, Vector3 end, float duration);
Tween Scale(Transform* t, float end, float duration);
Tween Rotate(Transform* t, Vector3 endEuler, float duration);
Tween LocalRotate(Transform* t, Vector3 endEuler, float duration);
// Through the points (from the current position) along a uniform Catmull-Rom curve at constant speed.
Tween Path(Transform* t, std::vector<Vector3> points, float duration, bool local = false);

// A point of the uniform Catmull-Rom segment between p1 and p2 at s in 0..1.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s);

// Ends every tween of the target (a game object: also those of its transform and components).
// Returns how many ended.
int Kill(Object* target, bool complete = false);
int Kill(Object* target, TweenKind kind, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(Object* target);
// Running tweens.
int Count();

}  // namespace tween

// ---- internals -----------------------------------------------------------------------------------

namespace detail {

struct TweenState {
    TweenKind kind = TweenKind::Value;
    Handle<Object> target;
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Unset;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realTime = false;
    double madeGameTime = 0;
    double madeRealTime = 0;
    bool started = false;
    bool ended = false;
    bool completing = false;
    float lastElapsed = 0;
    // Applies the value at (loop index, eased progress); beside the fields above, which every step reads.
    std::function<void(int loop, float eased)> apply;
    std::function<void()> onUpdate;
    // Takes the start value.
    std::function<void()> capture;
    std::function<void()> onComplete;
};

std::shared_ptr<TweenState> NewTween(TweenKind kind, Object* target, float duration);

inline Color Plus(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Color Minus(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline Color Times(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}
template <class V>
V Plus(const V& a, const V& b) {
    return a + b;
}
template <class V>
V Minus(const V& a, const V& b) {
    return a - b;
}
template <class V>
V Times(const V& a, float s) {
    return a * s;
}
// Unclamped, so that overshooting eases overshoot the value too.
template <class V>
V Lerp(const V& a, const V& b, float t) {
    return Plus(a, Times(Minus(b, a), t));
}
// The value at `eased` in loop `loop`: incremental loops go on from where the previous one ended (loop is 0
// for the other kinds).
template <class V>
V LoopLerp(const V& from, const V& end, int loop, float eased) {
    V a = from;
    V b = end;
    if (loop > 0) {
        V step = Minus(end, from);
        a = Plus(a, Times(step, static_cast<float>(loop)));
        b = Plus(b, Times(step, static_cast<float>(loop)));
    }
    return Lerp(a, b, eased);
}

}  // namespace detail

template <class V>
Tween tween::To(Object* target, TweenKind kind, std::function<V()> getter, std::function<void(V)> setter,
                V end, float duration) {
    auto s = detail::NewTween(kind, target, duration);
    auto from = std::make_shared<V>();
    s->capture = [getter, from] { *from = getter(); };
    s->apply = [setter, from, end](int loop, float eased) {
        setter(detail::LoopLerp(*from, end, loop, eased));
    };
    return Tween(s);
}

}  // namespace engine
