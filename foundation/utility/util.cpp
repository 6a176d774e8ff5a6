/*
 * Wall-clock helpers and small operations on the transform tree. The clock functions share
 * g_begin, which the first call to any of them sets; elapsed time is counted from there, while the
 * saved timestamps count from the fixed year 2000. The tree helpers keep no state: they walk the
 * children recursively or one level deep, and a null object or transform is ignored or gives an
 * empty result.
 */
#include "foundation/utility/util.h"

#include <limits>

#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/rect_transform.h"
#include "foundation/utility/singleton.h"

namespace game {

namespace {

constexpr int64_t kTicksPerMillisecond = engine::kTicksPerSecond / 1000;

// Falls back to the system clock while no Runtime exists, so the time can be read outside a
// running engine.
int64_t NowTicks() {
    if (engine::Runtime::Exists()) return engine::Runtime::Current().wallClock().NowTicks();
    return engine::SystemWallClock().NowTicks();
}

const int64_t kYear2000 = engine::TicksFromDateTime({2000, 1, 1, 0, 0, 0, 0});

struct BeginState {
    bool set = false;
    int64_t beginTicks = 0;  // kept whole: ticks since year 1 do not fit a double's mantissa
    double beginTime = 0;
};
BeginState g_begin;

// Records the start once. The registered callback clears the whole state, so the next use takes a
// new start and registers the callback again.
double Begin() {
    if (!g_begin.set) {
        g_begin.set = true;
        g_begin.beginTicks = NowTicks();
        g_begin.beginTime =
            static_cast<double>(g_begin.beginTicks) / static_cast<double>(kTicksPerMillisecond);
        // Tests start each with a fresh first use.
        SingletonRegistry::Add([] { g_begin = {}; });
    }
    return g_begin.beginTime;
}

}  // namespace

int32_t Util::CurrentTimeToSeconds() {
    Begin();
    const int64_t seconds = (NowTicks() - kYear2000) / engine::kTicksPerSecond;  // toward zero
    // Clamping must come before the cast: the 32-bit range ends about 68 years after the epoch,
    // early in 2068.
    if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

float Util::GetCurrentTime() {
    Begin();
    // The ticks are subtracted as integers first, so the large common part cancels exactly before
    // the conversion; 1500 ms elapsed gives 1.5. If the wall clock is set back, the result can be
    // negative.
    const double elapsedMs =
        static_cast<double>(NowTicks() - g_begin.beginTicks) / static_cast<double>(kTicksPerMillisecond);
    return static_cast<float>(elapsedMs) / 1000.0f;
}

double Util::BeginTime() {
    return Begin();
}

engine::Vector3 Util::GetRandomPos(const engine::BoxCollider& box) {
    const engine::Bounds b = box.bounds();
    const engine::Vector3 lo = b.min(), hi = b.max();
    return {engine::Random::Range(lo.x, hi.x), b.center.y, engine::Random::Range(lo.z, hi.z)};
}

void Util::Normalize(engine::Transform* t) {
    if (!t) return;
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
    // Plain transforms stop after the local reset; anchors, pivot and offsets exist only on a
    // RectTransform.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition3D({0, 0, 0});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
}

void Util::Normalize(engine::GameObject* go) {
    if (go) Normalize(go->transform());
}

void Util::ChangeLayer(engine::GameObject* go, int layer) {
    if (!go) return;
    go->SetLayer(layer);
    for (const auto& child : go->children())
        ChangeLayer(child.get(), layer);
}

void Util::ChangeLayer(engine::Transform* t, int layer) {
    if (t) ChangeLayer(t->gameObject(), layer);
}

std::vector<engine::Transform*> Util::FindAllChild(const engine::Transform* t, std::string_view name) {
    std::vector<engine::Transform*> out;
    if (!t) return out;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* c = t->GetChild(i);
        if (c->name() == name) out.push_back(c);
    }
    return out;
}

std::vector<engine::Transform*> Util::GetAllChild(engine::Transform* t, std::string_view name) {
    std::vector<engine::Transform*> out;
    GetAll(t, name, out);
    return out;
}

// Appends to out without clearing it. Returning at a match keeps nested matches out: for an "a"
// inside another "a", only the outer one is listed.
void Util::GetAll(engine::Transform* t, std::string_view name, std::vector<engine::Transform*>& out) {
    if (!t) return;
    if (t->name() == name) {
        out.push_back(t);
        return;
    }
    for (int i = 0; i < t->childCount(); ++i)
        GetAll(t->GetChild(i), name, out);
}

engine::Transform* Util::FindChildRecursive(engine::Transform* t, std::string_view name) {
    if (!t) return nullptr;
    if (t->name() == name) return t;
    // All direct children are tested before any subtree is entered, so with children A (holding an
    // X) and X, the direct X wins over the one in A.
    for (int i = 0; i < t->childCount(); ++i) {
        if (t->GetChild(i)->name() == name) return t->GetChild(i);
    }
    // Below that level the search is not by depth: the first child's whole subtree comes first, so
    // A/B/X is found before C/X.
    for (int i = 0; i < t->childCount(); ++i) {
        if (engine::Transform* found = FindChildRecursive(t->GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace game
