#include "engine/core/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* c : FindObjectsOfType<Camera>()) {
        if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}
float Camera::UnitsPerPixel() const {
    int h = pixelHeight();
    return h > 0 ? 2 * orthographicSize / static_cast<float>(h) : 0.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 v = t->rotation().Inverse() * (world - t->position());
    float upp = UnitsPerPixel();
    if (upp <= 0) return {};
    return {v.x / upp + static_cast<float>(pixelWidth()) / 2.0f,
            v.y / upp + static_cast<float>(pixelHeight()) / 2.0f, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Transform* t = transform();
    float upp = UnitsPerPixel();
    Vector3 v{(screen.x - static_cast<float>(pixelWidth()) / 2.0f) * upp,
              (screen.y - static_cast<float>(pixelHeight()) / 2.0f) * upp, screen.z};
    return t->position() + t->rotation() * v;
}

ENGINE_REGISTRATION(Camera) {
    TypeRegistry::Get()
        .Component<Camera>("Engine.Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace engine
