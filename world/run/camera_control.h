// The two cameras of the world: the main camera shows the battle strip, the mine-yard camera the shaft
// stack in the lower part of the screen, below the boundary.
//
// Setting() (when it starts, and from InputControl's set-up): oreYardSize = the viewport y of `boundary`
// through the main camera; both cameras orthographic; the mine-yard camera's viewport (0, 0, 1, oreYardSize),
// clearing nothing (it draws over the main camera's picture); each camera's orthographic size =
// orthographicWidth / its aspect, so both show 2 x orthographicWidth world units across. Missing cameras or
// boundary leave it undone.
//
// While enabled it listens for UnlockLine (priority 0): each one switches the shake on (it runs and ends by
// itself). Enabling switches the shake off first.
#pragma once

#include "engine/core/camera.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "world/presentation/camera_shake.h"

namespace game {

class CameraControl : public MonoSingleton<CameraControl> {
public:
    float oreYardSize = 0.4f;
    float orthographicWidth = 5;
    engine::Handle<engine::Transform> boundary;
    engine::Handle<CameraShake> shake;
    engine::Handle<engine::Camera> oreYardCam;
    engine::Handle<engine::Camera> main;

    engine::Camera* OreYardCam() const { return oreYardCam.get(); }
    engine::Camera* Main() const { return main.get(); }

    void Setting();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnUnlockLine(MsgType type, const MsgArgs& args);
};

}  // namespace game
