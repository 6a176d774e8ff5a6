// A screen cover with a rectangular hole over a target: it draws a frame around the hole and lets pointer
// hits through only inside it (the guide's cover over the control it points at).
//
// - With no target (none set, or the target destroyed) the cover is whole: it draws its full rectangle
//   and every point hits it.
// - With a target, the hole is the target's rectangle brought into the cover's rectangle (its world corners
//   through the cover's InverseTransformPoint, taken at refresh); a point hits the cover exactly when it
//   lies outside the target's rectangle on screen, through the event's camera.
// - Each frame, when the target's change mark is set, the mark is cleared and the hole refreshed, so a
//   target that moves (or whose parent moves or scales) is followed by the next frame.
// - The mesh: the plain rectangle when both hole corners are zero, else 8 vertices in the cover's colour
//   (outer corners top-left, top-right, bottom-right, bottom-left; hole corners the same way round) and the
//   8 triangles of the frame between them.
#pragma once

#include "engine/ui/graphic.h"

namespace game {

class HollowOutMask : public engine::Graphic, public engine::ICanvasRaycastFilter {
public:
    engine::Handle<engine::RectTransform> _target;
    engine::Vector3 _targetMin;
    engine::Vector3 _targetMax;
    bool _canRefresh = true;
    // The cover's own rectangle, taken when it wakes.
    engine::Handle<engine::RectTransform> _cacheTrans;

    void SetTarget(engine::RectTransform* target);
    void RefreshView();

    bool IsRaycastLocationValid(engine::Vector2 screenPoint,
                                const engine::Camera* eventCamera) const override;
    bool drawsMesh() const override { return true; }

protected:
    void Awake() override;
    void Update() override;
    void OnPopulateMesh(engine::VertexHelper& vh) const override;

private:
    // Stores the corners when either differs from the stored ones.
    void SetHole(engine::Vector3 min, engine::Vector3 max);
    // A target was set when the hole was last refreshed (so its loss is noticed).
    bool hadTarget_ = false;
};

}  // namespace game
