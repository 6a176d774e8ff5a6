// Cameras: orthographic views of the world, each mapped onto a rectangle of the screen (or of its target
// texture).
//
// The view: worldToCameraMatrix() follows the camera's node as scale(1, 1, -1) x its worldToLocalMatrix
// (camera space looks down -z) until SetWorldToCameraMatrix sets one; ResetWorldToCameraMatrix follows the
// node again. Every camera projects orthographically (`orthographic` is kept for the game's set-up):
// orthographicSize is half the view's height in world units, the width is that times `aspect`.
// `rect` is the normalized viewport (default the whole), from which pixelRect, pixelWidth / pixelHeight and
// aspect follow, over the screen or over targetTexture when one is set. Viewport points are 0..1 over the
// camera's rectangle; screen points are pixels from the bottom-left of the screen; z is the distance in
// front of the camera. Every conversion goes through the view matrix and the viewport. The view matrix and
// its inverse are kept until the camera's node (or an ancestor) changes or a view matrix is set or reset;
// a kept one is exactly what a fresh computation gives.
//
// The camera step, after the frame's after-update hooks (runtime.h): for each camera of allCameras() (the
// enabled cameras of active objects, by depth), onPreCull is raised with it, then its view rectangle (the
// world x-y bounds of what it shows) and culling mask are recorded; renderers answer isVisible from the
// last step's records.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "engine/core/texture.h"

namespace engine {

enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    float orthographicSize = 5;
    bool orthographic = true;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;
    int cullingMask = -1;
    // Normalized viewport.
    Rect rect{0, 0, 1, 1};
    // Draws into the texture instead of the screen.
    Handle<RenderTexture> targetTexture;

    // The first enabled camera on an active object tagged "MainCamera".
    static Camera* main();
    // Enabled cameras of active objects, by depth (equal depths in creation order).
    static std::vector<Camera*> allCameras();
    // Raised by the camera step for each camera, before its view is recorded.
    static Event<Camera*> onPreCull;

    // The viewport in pixels of the screen or the target texture (rect clamped to 0..1).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // World units per pixel.
    float UnitsPerPixel() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix();
    bool hasWorldToCameraMatrix() const { return viewSet_; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The world x-y bounds of what the camera shows now.
    Rect ViewRect() const;
    // The screen point lies in the camera's rectangle (a camera with a target texture has none).
    bool ContainsScreenPoint(Vector2 screen) const;
    // The highest-depth enabled camera drawing to the screen whose mask holds the layer; null for none.
    static Camera* ForLayer(int layer);

    // What the last camera step recorded.
    struct View {
        Handle<Camera> camera;
        Rect area;  // world x-y
        int cullingMask = 0;
    };
    static const std::vector<View>& lastViews();
    // Frame count of the last camera step (0: none yet).
    static uint64_t lastStepFrame();
    // The camera step (the runtime calls it each frame).
    static void RunCameraStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The size the rectangle is taken of: the target texture's, else the screen's.
    Vector2 TargetSize() const;
    // The kept view matrix and inverse, current while `keptStamp_` is the node's transform stamp (or the
    // view was set and not changed since).
    const Matrix4x4& KeptView() const;
    const Matrix4x4& KeptInverse() const;
    Matrix4x4 view_;
    bool viewSet_ = false;
    mutable Matrix4x4 keptView_;
    mutable Matrix4x4 keptInverse_;
    mutable uint64_t keptStamp_ = 0;
    mutable bool keptValid_ = false;
    mutable bool keptInverseValid_ = false;
};

}  // namespace engine
