/*
 * Splits the screen between two orthographic cameras and switches a shake on when UnlockLine
 * arrives. Setting derives the split and both zooms from the aspect and the boundary's place at
 * the time of the call, so a change in either needs another call. The observer lives from OnEnable
 * to OnDisable, so messages sent in between those spans leave the shake alone.
 */
#include "world/run/camera_control.h"

#include "engine/core/registry.h"

namespace game {

void CameraControl::Setting() {
    engine::Camera* mainCam = main.get();
    engine::Camera* yard = oreYardCam.get();
    if (!mainCam || !yard) return;
    // Without a boundary the earlier oreYardSize is kept, 0.4 by default, and the rest of the
    // set-up still runs.
    if (engine::Transform* b = boundary.get()) oreYardSize = mainCam->WorldToViewportPoint(b->position()).y;
    mainCam->orthographic = true;
    yard->orthographic = true;
    yard->rect = {0, 0, 1, oreYardSize};
    yard->clearFlags = engine::CameraClearFlags::Nothing;
    // The orthographic size is half the view's height: a width of 5 at aspect 0.5 gives 10, and 10
    // x 0.5 shows 5 units to either side.
    mainCam->orthographicSize = orthographicWidth / mainCam->aspect();
    yard->orthographicSize = orthographicWidth / yard->aspect();
}

void CameraControl::OnEnable() {
    if (CameraShake* s = shake.get()) s->SetEnabled(false);
    MsgCenter::Instance().RegisterObserver(MsgType::UnlockLine,
                                           EventListenerDelegate(this, &CameraControl::OnUnlockLine), 0);
}

void CameraControl::Start() {
    Setting();
}

void CameraControl::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::UnlockLine,
                                         EventListenerDelegate(this, &CameraControl::OnUnlockLine));
}

void CameraControl::OnUnlockLine(MsgType, const MsgArgs&) {
    if (CameraShake* s = shake.get()) s->SetEnabled(true);
}

}  // namespace game

ENGINE_REGISTRATION(CameraControl) {
    using game::CameraControl;
    engine::TypeRegistry::Get()
        .Component<CameraControl>("CameraControl")
        .Field("oreYardSize", &CameraControl::oreYardSize)
        .Field("orthographicWidth", &CameraControl::orthographicWidth)
        .Field("boundary", &CameraControl::boundary)
        .Field("shake", &CameraControl::shake)
        .Field("oreYardCam", &CameraControl::oreYardCam)
        .Field("main", &CameraControl::main);
}
