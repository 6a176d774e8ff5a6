// The trail of the finger (or the mouse) as a smoothed line that fades from its tail. Points are kept in the
// component's local space with an expiry time; after each frame's work the line is rebuilt through them as a
// uniform Catmull-Rom curve, its tail sliding along the trail as points expire. Releasing the pointer clears
// the trail at once.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/render/renderer.h"

namespace game {

class MouseTrail : public engine::Component {
public:
    engine::Handle<engine::Camera> camera;              // the main camera when unset
    float time = 0.35f;                                 // seconds a point lives
    int threshold = 10;                                 // pixels the mouse must move for a new point
    int precision = 5;                                  // curve samples per segment
    engine::Handle<engine::LineRenderer> lineRenderer;  // its own when unset
    std::vector<engine::Vector3> pos;                   // reused position buffer
    std::vector<engine::Vector3> points;                // local space, z = 0
    std::vector<float> times;                           // expiry of each point, game time
    engine::Vector2 lastPos;                            // mouse position of the last accepted point

    // A point of the uniform Catmull-Rom curve between p1 and p2 (s clamped to 0..1).
    static engine::Vector3 GetCurvePathPosition(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                engine::Vector3 p3, float s);
    // The control points of segment `index` (clamped to the last segment); needs at least two points.
    void GetParamer(int index, engine::Vector3& p0, engine::Vector3& p1, engine::Vector3& p2,
                    engine::Vector3& p3) const;
    // The mouse button as a touch phase: released this frame Ended, pressed Began, held and moved more than
    // `threshold` pixels Moved (which moves lastPos), anything else Stationary.
    engine::TouchPhase GetMouseTouchState(int buttonId);

protected:
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void AddPoint(engine::Vector2 screen);
    void Clear();
};

}  // namespace game
