// Cameras: an orthographic view of the world mapped onto the screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
public:
    // Half the view's height in world units.
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;
    int cullingMask = -1;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Screen pixels (origin bottom-left); z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
};

}  // namespace engine
