// Canvases: the roots of widget trees, drawn in sorting order.
#pragma once

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The camera of a screen-space-camera canvas, and the event camera of a world-space one.
    Handle<Camera> worldCamera;
    float planeDistance = 100;
    bool overrideSorting = false;
    int sortingOrder = 0;

    RectTransform* rectTransform() const;
    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas above this one, if any.
    Canvas* parentCanvas() const;
    // Starts its own draw batch: a root, or a nested canvas with override sorting.
    bool isBatchRoot() const { return isRootCanvas() || overrideSorting; }
    // The order used for drawing and hit testing: its own for a batch root, else its batch root's.
    int renderOrder() const;
    // The camera that maps this canvas onto the screen (null: screen pixels are world units): a
    // screen-space-camera canvas's own, a world-space canvas's own or else the highest-depth camera whose
    // mask holds the canvas's layer. A canvas with a camera is drawn and hit only inside its rectangle.
    Camera* eventCamera() const;

    Vector3 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToScreen(Vector3 world) const;
    // A root screen-space canvas covers the screen (a screen-space-camera one its camera's rectangle);
    // called each frame, and when the camera changes.
    void FitToScreen();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Fades and switches off input for a widget subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Lets the widgets of its canvas (and the canvases below it) be hit by pointer events.
class GraphicRaycaster : public Component {
public:
    bool ignoreReversedGraphics = true;
};

// A new root canvas (screen-space overlay) with a raycaster, on a new object.
Canvas* CreateCanvas(std::string name = "Canvas", int sortingOrder = 0);

}  // namespace engine
