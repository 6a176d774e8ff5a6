// Shakes a camera through its view matrix, never moving the camera's node: a timed effect (EffectBase)
// whose position offset is positionForce x positionCurve(u) and whose turn is rotationForce x
// rotationCurve(u) (Euler degrees), u = the seconds run / duration.
//
// While running (from its OnEnter, with a camera set) a shake is one of `shakes`; before every camera culls
// (Camera::onPreCull, registered with the type) each of them runs Shake(): RunCurve(runTime), and once
// runTime reaches the duration, CompleteShake(). SetTargetShakePhase(p, e) takes a share of the camera the
// first time (refCount + 1; the first share keeps the camera's pose in `localToWorldMatrix`) and sets the
// view matrix to
//     offset x inverse(lastOffset) x (view x localToWorldMatrix) x (the node's world-to-local)
// with offset = translate(p) x rotate(e) x scale(1, 1, -1): the previous offset is replaced by the new one
// and moves of the camera since the last call are followed, so calling it again with the same values (a
// second camera's pre-cull in the same frame) changes nothing. Ending (OnExit, CompleteShake, disabling) sets
// the zero offset, gives the share back and leaves `shakes`; when the last share goes, the camera follows its
// node again (ResetWorldToCameraMatrix). Ending a shake that holds no share gives nothing back. Without a
// camera a shake does nothing. The statics belong to the process: one shaken camera at a time, as the game
// has.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/math.h"
#include "world/presentation/effect_base.h"

namespace game {

class CameraShake : public EffectBase {
public:
    enum class Space { World = 0, Self = 1 };

    engine::Handle<engine::Camera> camera;
    Space space = Space::World;
    engine::Vector3 positionForce{0, 4, 0};
    engine::AnimationCurve positionCurve = DefaultPositionCurve();
    engine::Vector3 rotationForce{};
    engine::AnimationCurve rotationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float runTime = 0;
    engine::Matrix4x4 lastOffset = engine::Matrix4x4::Scale({1, 1, -1});
    bool isModify = false;

    static inline int refCount = 0;
    static inline engine::Matrix4x4 localToWorldMatrix = engine::Matrix4x4::identity();
    static inline std::vector<engine::Handle<CameraShake>> shakes;

    void SetTargetShakePhase(engine::Vector3 position, engine::Vector3 euler);
    void RunCurve(float seconds);
    void Shake();
    void CompleteShake();
    // Before a camera culls: every running shake steps.
    static void Shake(engine::Camera* culling);

    // A damped bounce: 1, 0.8, 0.6, 0.4, 0.2 at tenths 1, 3, 5, 7, 9, 0 between.
    static engine::AnimationCurve DefaultPositionCurve();

protected:
    void OnExit() override;
    void OnEnter() override;
    void OnStay(float seconds) override;
    void OnInitialize() override;
    void OnDisable() override;

private:
    void Release();
};

}  // namespace game
