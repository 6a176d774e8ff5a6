/*
 * Collects pointer positions in Update and rebuilds the drawn line from them in LateUpdate. Update
 * turns touch 0, or the mouse through GetMouseTouchState when nothing touches, into a phase that
 * adds a point or empties the trail. LateUpdate drops expired points, moves the tail and fills pos
 * by way of GetParamer and GetCurvePathPosition. The lists points and times run in parallel, so an
 * entry must enter or leave both together.
 */
#include "foundation/utility/mouse_trail.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {

using engine::Vector3;

Vector3 MouseTrail::GetCurvePathPosition(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    const float s2 = s * s, s3 = s2 * s;
    // At s = 0 only 2 * p1 remains, giving p1; at s = 1 the weights of p0, p1 and p3 cancel and p2
    // is left, so neighbouring segments meet at their shared point.
    return 0.5f * ((-1 * p0 + 3 * p1 - 3 * p2 + p3) * s3 + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s2 +
                   (-1 * p0 + p2) * s + 2 * p1);
}

void MouseTrail::GetParamer(int index, Vector3& p0, Vector3& p1, Vector3& p2, Vector3& p3) const {
    const int n = static_cast<int>(points.size());
    const int k = std::clamp(index, 0, n - 2);
    const auto at = [this](int i) { return points[static_cast<size_t>(i)]; };
    p1 = at(k);
    p2 = at(k + 1);
    p0 = k > 0 ? at(k - 1) : at(1);
    // The last segment has no point after it, so one is mirrored beyond the end: a trail ending in
    // x = 4, 6 gets 8.
    p3 = k + 2 < n ? at(k + 2) : 2 * at(n - 1) - at(n - 2);
}

engine::TouchPhase MouseTrail::GetMouseTouchState(int buttonId) {
    const engine::Vector2 mouse = static_cast<engine::Vector2>(engine::Input::mousePosition());
    // Release is tested first, so a press and release within the same frame reports Ended.
    if (engine::Input::GetMouseButtonUp(buttonId)) return engine::TouchPhase::Ended;
    if (engine::Input::GetMouseButtonDown(buttonId)) {
        lastPos = mouse;
        return engine::TouchPhase::Began;
    }
    if (engine::Input::GetMouseButton(buttonId)) {
        // Squared lengths are compared, which spares a root: with threshold 10, a move of (6, 8)
        // gives 100, not more than 100, and stays Stationary.
        const float limit = static_cast<float>(threshold) * static_cast<float>(threshold);
        if ((mouse - lastPos).sqrMagnitude() > limit) {
            lastPos = mouse;
            return engine::TouchPhase::Moved;
        }
    }
    return engine::TouchPhase::Stationary;
}

void MouseTrail::OnEnable() {
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    if (!camera) camera = engine::Camera::main();
    // AddPoint stores positions relative to this transform, so the line has to read them as local
    // ones.
    if (auto* line = lineRenderer.get()) line->useWorldSpace = false;
}

void MouseTrail::Clear() {
    points.clear();
    times.clear();
}

void MouseTrail::AddPoint(engine::Vector2 screen) {
    engine::Camera* cam = camera.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const Vector3 local = transform()->InverseTransformPoint(world);
    points.push_back({local.x, local.y, 0});
    // The expiry is fixed here; changing the time field later affects only new points. While it
    // stays constant, times is in ascending order, which the search in LateUpdate relies on.
    times.push_back(engine::Time::time() + time);
}

void MouseTrail::Update() {
    engine::TouchPhase phase;
    engine::Vector2 screen;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        phase = touch.phase;
        screen = touch.position;
    } else {
        phase = GetMouseTouchState(0);
        screen = static_cast<engine::Vector2>(engine::Input::mousePosition());
    }
    engine::LineRenderer* line = lineRenderer.get();
    switch (phase) {
        case engine::TouchPhase::Ended:
            Clear();
            if (line) line->SetEnabled(false);
            break;
        case engine::TouchPhase::Began:
            AddPoint(screen);
            if (line) line->SetEnabled(true);
            break;
        case engine::TouchPhase::Moved:
            AddPoint(screen);
            break;
        default:
            break;
    }
}

void MouseTrail::LateUpdate() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    // A line needs two points, and a single one draws nothing.
    if (points.size() < 2 || times.size() != points.size()) {
        line->SetPositionCount(0);
        return;
    }
    const float now = engine::Time::time();
    const auto live = std::find_if(times.begin(), times.end(), [now](float t) { return t > now; });
    if (live == times.end()) {
        Clear();
        line->SetPositionCount(0);
        return;
    }
    if (live != times.begin()) {
        // Keep the last expired point as the tail and slide it towards the first live one.
        const auto drop = std::distance(times.begin(), live) - 1;
        // The newest expired point is kept: with times 1.0, 1.2, 1.5 and now 1.3, live is at index
        // 2, one entry goes and t becomes 0.1 / 0.3, a third of the way.
        points.erase(points.begin(), points.begin() + drop);
        times.erase(times.begin(), times.begin() + drop);
        const float span = times[1] - times[0];
        const float t = span > 0 ? std::clamp((now - times[0]) / span, 0.0f, 1.0f) : 1.0f;
        points[0] = Vector3::LerpUnclamped(points[0], points[1], t);
    }
    const int n = static_cast<int>(points.size());
    if (n == 2) {
        line->SetPositions(points);
        return;
    }
    const int samples = std::max(0, precision);
    // The start point plus the samples of each segment: 4 points at 5 samples make 1 + 3 * 5 = 16.
    const size_t count = 1 + static_cast<size_t>(n - 1) * static_cast<size_t>(samples);
    // The buffer grows but never shrinks here, so it may hold old positions past count; the span
    // at the end keeps them out of the line.
    if (pos.size() < count)
        pos.assign(std::max<size_t>(50, static_cast<size_t>(n) * samples), Vector3::zero());
    size_t at = 0;
    pos[at++] = points[0];
    for (int k = 0; k < n - 1; ++k) {
        Vector3 p0, p1, p2, p3;
        GetParamer(k, p0, p1, p2, p3);
        for (int j = 1; j <= samples; ++j)
            pos[at++] = GetCurvePathPosition(p0, p1, p2, p3, std::min(1.0f, static_cast<float>(j) * 0.2f));
    }
    line->SetPositions(std::span<const Vector3>(pos.data(), count));
}

}  // namespace game

// Only settings are registered; pos, points, times and lastPos are working state.
ENGINE_REGISTRATION(GameMouseTrail) {
    engine::TypeRegistry::Get()
        .Component<game::MouseTrail>("MouseTrail")
        .Field("camera", &game::MouseTrail::camera)
        .Field("time", &game::MouseTrail::time)
        .Field("threshold", &game::MouseTrail::threshold)
        .Field("precision", &game::MouseTrail::precision)
        .Field("lineRenderer", &game::MouseTrail::lineRenderer);
}
