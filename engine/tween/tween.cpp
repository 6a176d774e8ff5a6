/*
 * Runs the tweens: a service of the runtime keeps the shared states and steps them in the
 * animation phase, while the public functions build new states or search that list. A state can
 * carry a capture closure, which takes the start value once the delay is over, and an apply
 * closure, which writes the value for an eased progress, so the player itself knows nothing of
 * transforms. Handle and player share one state, so a setting changed through the handle is read
 * by the next step. Ending a tween only flags its state; flagged states leave the list later, when
 * no step is walking it.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// The runtime's running tweens, stepped in the frame's animation step.
class TweenPlayer : public RuntimeService {
public:
    explicit TweenPlayer(Runtime& rt) : rt_(rt) {
        // The hook captures this, so the destructor takes it off again before the player's memory
        // goes.
        hook_ = rt.AddPhaseHook(Phase::Animation, [this] { StepAll(); });
    }
    ~TweenPlayer() override {
        if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
    }

    void Add(std::shared_ptr<detail::TweenState> s) { tweens_.push_back(std::move(s)); }

    // Ends the running tweens that match and returns how many. With complete, each one jumps to
    // its end value and fires its callback before the next is looked at.
    template <class F>
    int KillWhere(F&& match, bool complete) {
        int n = 0;
        // A snapshot: completion callbacks may kill or make tweens.
        auto snapshot = tweens_;
        for (auto& s : snapshot) {
            // The flag is read at each tween's turn, because the callback of an earlier one may
            // have ended it by then; such a tween is not counted.
            if (s->ended || !match(*s)) continue;
            ++n;
            End(*s, complete);
        }
        // While StepAll is running it holds a plain reference to a state, so the list must not
        // shrink here; the pending flag set by End makes StepAll compact it afterwards.
        if (!stepping_) Compact();
        return n;
    }

    template <class F>
    bool Any(F&& match) const {
        // A tween whose target was destroyed stays unflagged until the next step reaches it, so
        // the target is tested here as well.
        for (const auto& s : tweens_) {
            if (!s->ended && !TargetGone(*s) && match(*s)) return true;
        }
        return false;
    }

    int Count() const {
        int n = 0;
        for (const auto& s : tweens_)
            n += s->ended ? 0 : 1;
        return n;
    }

    // The clock the tween follows. NewTween stores a start time for both clocks, so whichever is
    // chosen has a matching one to subtract.
    double Now(const detail::TweenState& s) const { return s.realTime ? rt_.unscaledTime() : rt_.time(); }

    // hasTarget tells a tween that never had a target, which is never gone, from one whose handle
    // now gives null.
    static bool TargetGone(const detail::TweenState& s) { return s.hasTarget && !s.target.get(); }

    // Ends a tween outside its normal course. A plain kill, or a target that is gone, just sets
    // the flag; otherwise the final value is applied and onComplete runs.
    void End(detail::TweenState& s, bool complete) {
        if (s.ended) return;
        // Covers a state that no StepAll pass would notice by itself, such as one ended between
        // two steps or after its turn in the current one.
        compactPending_ = true;
        if (!complete || TargetGone(s)) {
            s.ended = true;
            return;
        }
        Guarded(s, [&] {
            // A tween completed during its delay has no start value yet, and an incremental tween
            // or a yoyo that ends at its start needs one to compute the final value.
            if (!s.started) {
                s.started = true;
                if (s.capture) s.capture();
            }
            Apply(s, FinalLoop(s), EndProgress(s));
            Finish(s);
        });
    }

private:
    // Zero-based index of the last loop: 3 loops give 2. An endless tween gives 0, so completing
    // it lands on the end of its first loop.
    static int FinalLoop(const detail::TweenState& s) { return s.loops > 0 ? s.loops - 1 : 0; }
    // With 2 loops the last index is 1, which is odd, so a yoyo finishes at 0; with 3 loops it is
    // 2 and the finish is 1.
    static float EndProgress(const detail::TweenState& s) {
        // A yoyo with an even number of loops ends where it started.
        return s.loopType == LoopType::Yoyo && s.loops > 0 && FinalLoop(s) % 2 == 1 ? 0.0f : 1.0f;
    }
    static void Apply(detail::TweenState& s, int loop, float progress) {
        if (!s.apply) return;
        // Only incremental loops pass their index on, because LoopLerp shifts the range for any
        // index above 0.
        s.apply(s.loopType == LoopType::Incremental ? loop : 0, EaseValue(s.ease, progress));
    }
    void Finish(detail::TweenState& s) {
        s.ended = true;
        // A setter or onUpdate may complete the tween from inside its own step; when that step
        // then gets here too, this stops a second onComplete.
        if (s.completing) return;
        s.completing = true;
        if (s.onComplete) {
            // Moved to a local first, so the function being run is not destroyed if the callback
            // replaces onComplete through a handle.
            auto cb = std::move(s.onComplete);
            s.onComplete = nullptr;
            cb();
        }
    }
    // Runs f and turns an escaping exception into a logged end of this tween, so the remaining
    // tweens of the step or of KillWhere still get their turn.
    template <class F>
    void Guarded(detail::TweenState& s, F&& f) {
        try {
            f();
        } catch (...) {
            s.ended = true;
            Debug::LogException(std::current_exception(), "in a tween");
        }
    }

    void Step(detail::TweenState& s) {
        if (s.ended) return;
        // Tested before the delay, so a waiting tween also ends when its target goes.
        if (TargetGone(s)) {
            s.ended = true;
            return;
        }
        double made = s.realTime ? s.madeRealTime : s.madeGameTime;
        // Seconds past the delay. Made at 10 with a delay of 0.5, a tween looked at when the clock
        // says 10.7 has e = 0.2. Measuring from the creation time, not adding up frame times,
        // means late frames do not slow it down.
        double e = Now(s) - made - s.delay;
        if (e < 0) return;
        Guarded(s, [&] {
            // The start value is read here and not at creation, so changes made to the object
            // during the delay are taken into account.
            if (!s.started) {
                s.started = true;
                if (s.capture) s.capture();
            }
            s.lastElapsed = static_cast<float>(e);
            double d = s.duration;
            double total = s.loops < 0 ? std::numeric_limits<double>::infinity() : d * s.loops;
            // With 3 loops of 2 seconds the end comes at 6. A zero duration ends in its first
            // step, unless the loops are endless: then it stays alive and applies its end value in
            // each step.
            bool done = d <= 0 ? s.loops >= 0 : e >= total;
            if (done) {
                // Uses the exact end progress, since e has usually run a little past the total.
                Apply(s, FinalLoop(s), EndProgress(s));
                if (s.onUpdate) s.onUpdate();
                Finish(s);
                return;
            }
            const double q = d > 0 ? e / d : 0;
            // With d = 2 and e = 2.5, q is 1.25, so the loop is 1 and local is 0.25; a yoyo runs
            // odd loops backwards and turns that into 0.75.
            int loop = static_cast<int>(std::floor(q));
            // In the first loop e - loop * d is e itself, so its quotient is the one just taken.
            float local = d <= 0      ? 1.0f
                          : loop == 0 ? static_cast<float>(q)
                                      : static_cast<float>((e - loop * d) / d);
            if (s.loopType == LoopType::Yoyo && loop % 2 == 1) local = 1 - local;
            Apply(s, loop, local);
            if (s.onUpdate) s.onUpdate();
        });
    }

    void StepAll() {
        // Tweens made during this step start in the next one. Ended ones leave the list only after the
        // step (a callback's Kill does not compact it meanwhile), so each state stays owned by the list
        // while it is stepped.
        stepping_ = true;
        const size_t n = tweens_.size();
        bool ended = false;
        for (size_t i = 0; i < n; ++i) {
            // A reference to the state, not to the list entry: a callback that makes a tween may
            // move the vector's storage, which leaves the state where it is.
            detail::TweenState& s = *tweens_[i];
            Step(s);
            ended = ended || s.ended;
        }
        stepping_ = false;
        if (ended || compactPending_) Compact();
    }

    void Compact() {
        compactPending_ = false;
        std::erase_if(tweens_, [](const auto& s) { return s->ended; });
    }

    Runtime& rt_;
    int hook_ = 0;
    bool stepping_ = false;
    bool compactPending_ = false;  // a tween ended outside the step
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

TweenPlayer& Player() {
    return Runtime::Current().Service<TweenPlayer>();
}

// The game object that a transform or component belongs to, a game object itself, or null for
// other kinds of object.
GameObject* OwnerOf(Object* o) {
    if (auto* t = dynamic_cast<Transform*>(o)) return t->gameObject();
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return dynamic_cast<GameObject*>(o);
}

// A tween matches its exact target, or the game object that owns the target. It does not work the
// other way round: asking for a transform does not find tweens bound to its game object or to
// sibling components.
bool Matches(const detail::TweenState& s, Object* target) {
    if (!target || !s.hasTarget) return false;
    Object* t = s.target.get();
    if (!t) return false;
    if (t == target) return true;
    return dynamic_cast<GameObject*>(target) && OwnerOf(t) == target;
}

// std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vector3 Snap(Vector3 v, bool snapping) {
    return snapping ? Vector3{std::round(v.x), std::round(v.y), std::round(v.z)} : v;
}

}  // namespace

// ---- Tween -----------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return s_ && !s_->ended && !TweenPlayer::TargetGone(*s_);
}
TweenKind Tween::kind() const {
    return s_ ? s_->kind : TweenKind::Value;
}
Object* Tween::target() const {
    return s_ ? s_->target.get() : nullptr;
}
float Tween::duration() const {
    return s_ ? s_->duration : 0;
}
// The time as of the last step that ran past the delay, not as of now. Completing the tween by
// hand leaves it unchanged.
float Tween::elapsed() const {
    return s_ ? s_->lastElapsed : 0;
}
Tween& Tween::SetEase(Ease ease) {
    if (s_) s_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Once the start value is taken the delay is fixed; changing it then would make the progress
    // jump.
    if (s_ && !s_->started) s_->delay = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (s_) {
        // Zero would make the total time 0 and end the tween at once, so it counts as one loop.
        s_->loops = loops == 0 ? 1 : loops;
        s_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (s_) s_->realTime = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    if (s_) {
        s_->target = target;
        // A null target unbinds the tween: it then outlives any object, and Kill by target no
        // longer finds it.
        s_->hasTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (s_) s_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (s_) s_->onUpdate = std::move(callback);
    return *this;
}
void Tween::Kill(bool complete) {
    if (!s_ || s_->ended || !Runtime::Exists()) return;
    // The completion callback may reset or reassign the handle this was called on, so a second
    // owner keeps the state alive until End returns.
    auto keep = s_;
    Player().End(*keep, complete);
}

// ---- the player's entry points ---------------------------------------------------------------------

namespace detail {
// Creates the state and puts it in the player's list right away; the caller fills in the closures
// afterwards. Negative durations become 0.
std::shared_ptr<TweenState> NewTween(TweenKind kind, Object* target, float duration) {
    auto& rt = Runtime::Current();
    auto s = std::make_shared<TweenState>();
    s->kind = kind;
    s->target = target;
    s->hasTarget = target != nullptr;
    s->duration = duration < 0 ? 0 : duration;
    s->madeGameTime = rt.time();
    s->madeRealTime = rt.unscaledTime();
    Player().Add(s);
    return s;
}
}  // namespace detail

namespace tween {

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    // The wait is the duration itself, with no apply or capture, so the callback fires through
    // Finish when that one loop is over. A SetDelay on the result adds to the wait.
    auto s = detail::NewTween(TweenKind::Call, nullptr, delay);
    s->realTime = ignoreTimeScale;
    s->onComplete = std::move(callback);
    return Tween(s);
}

namespace {
// Shared by the Move functions. A negative axis moves the whole position; 0, 1 or 2 moves x, y or
// z and leaves the others to whoever else changes them.
Tween Position(Transform* t, TweenKind kind, bool local, int axis, Vector3 end, float duration, bool snap) {
    Handle<Transform> h(t);
    std::function<Vector3()> get = [h, local] {
        Transform* tr = h.get();
        return tr ? (local ? tr->localPosition() : tr->position()) : Vector3{};
    };
    if (axis < 0) {
        // The whole position: one call a step, nothing read back.
        auto s = detail::NewTween(kind, t, duration);
        // Shared between the two closures: capture fills it, and apply reads it in each step.
        auto from = std::make_shared<Vector3>();
        s->capture = [get, from] { *from = get(); };
        s->apply = [h, from, end, local, snap](int loop, float eased) {
            // The transform may be destroyed between steps, or by a callback within one, so each
            // closure asks the handle again.
            Transform* tr = h.get();
            if (!tr) return;
            Vector3 v = Snap(detail::LoopLerp(*from, end, loop, eased), snap);
            if (local) {
                tr->SetLocalPosition(v);
            } else {
                tr->SetPosition(v);
            }
        };
        return Tween(s);
    }
    std::function<void(Vector3)> set = [h, local, axis, snap](Vector3 v) {
        Transform* tr = h.get();
        if (!tr) return;
        // One axis keeps the other two where they are.
        Vector3 cur = local ? tr->localPosition() : tr->position();
        v = Snap(v, snap);
        if (axis == 0) cur.x = v.x;
        if (axis == 1) cur.y = v.y;
        if (axis == 2) cur.z = v.z;
        if (local) {
            tr->SetLocalPosition(cur);
        } else {
            tr->SetPosition(cur);
        }
    };
    // Only that axis moves: the end keeps the other two of the start.
    auto s = detail::NewTween(kind, t, duration);
    auto from = std::make_shared<float>();
    float target = axis == 0 ? end.x : axis == 1 ? end.y : end.z;
    s->capture = [get, from, axis] {
        Vector3 v = get();
        *from = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    };
    // The single-number form of LoopLerp. From 2 to 5 in incremental loop 1 at eased 0.5: the step
    // is 3, a is 5 and v is 6.5.
    s->apply = [set, from, target, axis](int loop, float eased) {
        float step = target - *from;
        float a = *from + step * static_cast<float>(loop);
        float v = a + step * eased;
        set(Vector3{axis == 0 ? v : 0, axis == 1 ? v : 0, axis == 2 ? v : 0});
    };
    return Tween(s);
}
}  // namespace

Tween Move(Transform* t, Vector3 end, float duration, bool snapping) {
    return Position(t, TweenKind::Move, false, -1, end, duration, snapping);
}
Tween MoveX(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::Move, false, 0, {end, 0, 0}, duration, snapping);
}
Tween MoveY(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::Move, false, 1, {0, end, 0}, duration, snapping);
}
Tween MoveZ(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::Move, false, 2, {0, 0, end}, duration, snapping);
}
Tween LocalMove(Transform* t, Vector3 end, float duration, bool snapping) {
    return Position(t, TweenKind::LocalMove, true, -1, end, duration, snapping);
}
Tween LocalMoveX(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::LocalMove, true, 0, {end, 0, 0}, duration, snapping);
}
Tween LocalMoveY(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::LocalMove, true, 1, {0, end, 0}, duration, snapping);
}
Tween LocalMoveZ(Transform* t, float end, float duration, bool snapping) {
    return Position(t, TweenKind::LocalMove, true, 2, {0, 0, end}, duration, snapping);
}

Tween Scale(Transform* t, Vector3 end, float duration) {
    Handle<Transform> h(t);
    return To<Vector3>(
        t, TweenKind::Scale, [h] { return h.get() ? h.get()->localScale() : Vector3{}; },
        [h](Vector3 v) {
            if (Transform* tr = h.get()) tr->SetLocalScale(v);
        },
        end, duration);
}
Tween Scale(Transform* t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}

namespace {
// The angles are lerped as plain numbers, so going from 350 to 10 turns back through 180 instead
// of forward by 20 degrees.
Tween Rotation(Transform* t, Vector3 endEuler, float duration, bool local) {
    Handle<Transform> h(t);
    // Euler angles move the short way from the start only when the caller asks for it; here they lerp.
    return To<Vector3>(
        t, TweenKind::Rotate,
        [h, local] {
            Transform* tr = h.get();
            return tr ? (local ? tr->localEulerAngles() : tr->eulerAngles()) : Vector3{};
        },
        [h, local](Vector3 e) {
            Transform* tr = h.get();
            if (!tr) return;
            if (local) {
                tr->SetLocalEulerAngles(e);
            } else {
                tr->SetEulerAngles(e);
            }
        },
        endEuler, duration);
}
}  // namespace

Tween Rotate(Transform* t, Vector3 endEuler, float duration) {
    return Rotation(t, endEuler, duration, false);
}
Tween LocalRotate(Transform* t, Vector3 endEuler, float duration) {
    return Rotation(t, endEuler, duration, true);
}

// At s = 0 the terms reduce to p1 and at s = 1 to p2, so neighbouring segments meet at the
// waypoints; p0 and p3 only shape the bend.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    float s2 = s * s, s3 = s2 * s;
    return ((-1 * p0 + 3 * p1 - 3 * p2 + p3) * s3 + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s2 +
            (-1 * p0 + p2) * s + 2 * p1) *
           0.5f;
}

namespace {
// Waypoints with their control points, and a table of lengths for constant speed.
struct PathShape {
    std::vector<Vector3> points;    // start, then the given points
    // Running length with a leading 0 and kSamples entries for each segment: three points make 2
    // segments and 33 entries.
    std::vector<float> cumulative;  // length at each sample
    static constexpr int kSamples = 16;

    // The curve needs a neighbour beyond each end, so one is made by mirroring: points 0 and 10
    // give -10 before the start and 20 after the end. This needs at least two points.
    Vector3 Control(int i) const {
        int n = static_cast<int>(points.size());
        if (i < 0) return 2 * points[0] - points[1];
        if (i >= n) return 2 * points[static_cast<size_t>(n - 1)] - points[static_cast<size_t>(n - 2)];
        return points[static_cast<size_t>(i)];
    }
    Vector3 At(int segment, float s) const {
        return CatmullRom(Control(segment - 1), Control(segment), Control(segment + 1), Control(segment + 2),
                          s);
    }
    // Adds up the straight distances between samples, which is slightly short of the true curve
    // length. Must run after the points are set and before Sample.
    void Measure() {
        cumulative.assign(1, 0.0f);
        int segments = static_cast<int>(points.size()) - 1;
        Vector3 prev = points[0];
        for (int seg = 0; seg < segments; ++seg) {
            for (int k = 1; k <= kSamples; ++k) {
                Vector3 p = At(seg, static_cast<float>(k) / kSamples);
                cumulative.push_back(cumulative.back() + (p - prev).magnitude());
                prev = p;
            }
        }
    }
    // Turns a share of the total length into a point. The clamp means that overshooting eases rest
    // at the ends of the path.
    Vector3 Sample(float t) const {
        int segments = static_cast<int>(points.size()) - 1;
        // With no given points there is only the start, and the transform stays there.
        if (segments < 1) return points.front();
        t = Mathf::Clamp01(t);
        float total = cumulative.back();
        if (total <= 0) return points.back();
        float want = t * total;
        size_t i = 1;
        // Finds the first sample at or past the wanted length; stopping at the last entry keeps
        // the index valid if rounding puts want beyond it.
        while (i < cumulative.size() - 1 && cumulative[i] < want)
            ++i;
        float a = cumulative[i - 1], b = cumulative[i];
        float f = b > a ? (want - a) / (b - a) : 0.0f;
        // With i = 21 and f = 0.5, u is 20.5 / 16 = 1.28125: segment 1 at s = 0.28125.
        float u = (static_cast<float>(i - 1) + f) / kSamples;  // in segments
        // At the very end u equals the number of segments, so the last segment is used with s = 1.
        int seg = std::min(static_cast<int>(u), segments - 1);
        return At(seg, u - static_cast<float>(seg));
    }
};
}  // namespace

Tween Path(Transform* t, std::vector<Vector3> points, float duration, bool local) {
    Handle<Transform> h(t);
    auto s = detail::NewTween(TweenKind::Path, t, duration);
    auto shape = std::make_shared<PathShape>();
    // The path is built when the delay is over, because its first point is where the transform is
    // at that moment.
    s->capture = [h, shape, points, local] {
        Transform* tr = h.get();
        shape->points.clear();
        shape->points.push_back(tr ? (local ? tr->localPosition() : tr->position()) : Vector3{});
        shape->points.insert(shape->points.end(), points.begin(), points.end());
        shape->Measure();
    };
    // The loop index is ignored, so incremental loops go over the same path again.
    s->apply = [h, shape, local](int, float eased) {
        Transform* tr = h.get();
        if (!tr || shape->points.empty()) return;
        Vector3 p = shape->Sample(eased);
        if (local) {
            tr->SetLocalPosition(p);
        } else {
            tr->SetPosition(p);
        }
    };
    return Tween(s);
}

int Kill(Object* target, bool complete) {
    if (!target || !Runtime::Exists()) return 0;
    return Player().KillWhere([target](const detail::TweenState& s) { return Matches(s, target); }, complete);
}
int Kill(Object* target, TweenKind kind, bool complete) {
    if (!target || !Runtime::Exists()) return 0;
    return Player().KillWhere(
        [target, kind](const detail::TweenState& s) { return s.kind == kind && Matches(s, target); },
        complete);
}
int KillAll(bool complete) {
    if (!Runtime::Exists()) return 0;
    return Player().KillWhere([](const detail::TweenState&) { return true; }, complete);
}
bool IsTweening(Object* target) {
    if (!target || !Runtime::Exists()) return false;
    // The lookup may give null, which reads as nothing tweening.
    auto* p = Runtime::Current().FindService<TweenPlayer>();
    return p && p->Any([target](const detail::TweenState& s) { return Matches(s, target); });
}
int Count() {
    if (!Runtime::Exists()) return 0;
    auto* p = Runtime::Current().FindService<TweenPlayer>();
    return p ? p->Count() : 0;
}

}  // namespace tween

}  // namespace engine
