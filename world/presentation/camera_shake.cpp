/*
 * Shakes a camera by overriding its world-to-camera matrix, leaving its transform alone. OnEnter
 * enlists the shake and OnStay only stores the time; the matrix is written when Shake(Camera*)
 * walks the list. Exit, completion and disabling all end in Release, which may run more than once.
 */
#include "world/presentation/camera_shake.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace game {

using engine::Matrix4x4;
using engine::Vector3;

engine::AnimationCurve CameraShake::DefaultPositionCurve() {
    std::vector<engine::Keyframe> keys;
    // Five pushes of falling height with zeros between: 1 at 0.1, 0.8 at 0.3, down to 0.2 at 0.9.
    // Both ends are 0, so the shake starts and stops at rest.
    const float peaks[] = {0, 1, 0, 0.8f, 0, 0.6f, 0, 0.4f, 0, 0.2f, 0};
    for (int i = 0; i <= 10; ++i)
        keys.push_back({static_cast<float>(i) / 10.0f, peaks[i], 0, 0});
    return engine::AnimationCurve(std::move(keys));
}

void CameraShake::OnInitialize() {
    // Equals the offset of a shake with no movement, which SetTargetShakePhase inverts on its
    // first call.
    lastOffset = Matrix4x4::Scale({1, 1, -1});
}

void CameraShake::OnEnter() {
    if (!camera) return;
    engine::Handle<CameraShake> self(this);
    if (std::find(shakes.begin(), shakes.end(), self) == shakes.end()) shakes.push_back(self);
}

void CameraShake::OnStay(float seconds) {
    runTime = seconds;
}

void CameraShake::OnExit() {
    Release();
}

void CameraShake::CompleteShake() {
    Release();
}

void CameraShake::OnDisable() {
    EffectBase::OnDisable();
    Release();
}

void CameraShake::Release() {
    engine::Camera* cam = camera.get();
    if (isModify) {
        // Must run while isModify is still true, or the call would count this shake into refCount
        // again.
        if (cam) SetTargetShakePhase(Vector3::zero(), Vector3::zero());
        isModify = false;
        refCount -= 1;
        if (refCount < 1) {
            refCount = 0;
            if (cam) cam->ResetWorldToCameraMatrix();
        }
    }
    std::erase_if(shakes, [this](const engine::Handle<CameraShake>& h) { return !h || h.get() == this; });
}

void CameraShake::SetTargetShakePhase(Vector3 position, Vector3 euler) {
    engine::Camera* cam = camera.get();
    if (!cam) return;
    engine::Transform* node = cam->transform();
    if (!isModify) {
        if (refCount < 1) localToWorldMatrix = node->localToWorldMatrix();
        refCount += 1;
        isModify = true;
    }
    Matrix4x4 offset = Matrix4x4::TRS(position, engine::Quaternion::Euler(euler), {1, 1, -1});
    // With one shake running, the old matrix times the old node pose leaves the last offset, and
    // its inverse cancels it. The new offset then applies at the node's present pose, so offsets
    // do not pile up when the camera moves.
    cam->SetWorldToCameraMatrix(offset * lastOffset.inverse() *
                                (cam->worldToCameraMatrix() * localToWorldMatrix) *
                                node->worldToLocalMatrix());
    localToWorldMatrix = node->localToWorldMatrix();
    lastOffset = offset;
}

void CameraShake::RunCurve(float seconds) {
    // A zero duration goes straight to the curves' end. With a duration of 0.5, 0.05 seconds gives
    // 0.1, the default curve's first peak.
    const float u = duration != 0 ? seconds / duration : 1.0f;
    Vector3 force = positionForce;
    if (space == Space::Self) {
        if (engine::Camera* main = engine::Camera::main())
            force = main->transform()->InverseTransformDirection(force);
    }
    SetTargetShakePhase(force * positionCurve.Evaluate(u), rotationForce * rotationCurve.Evaluate(u));
}

void CameraShake::Shake() {
    RunCurve(runTime);
    if (runTime >= duration) CompleteShake();
}

void CameraShake::Shake(engine::Camera* /*culling*/) {
    if (shakes.empty()) return;
    // Walks a copy, since a shake that completes takes itself out of shakes during the loop.
    auto running = shakes;
    for (auto& h : running) {
        if (CameraShake* s = h.get()) s->Shake();
    }
    std::erase_if(shakes, [](const engine::Handle<CameraShake>& h) { return !h; });
}

}  // namespace game
