// What the canvases draw, in drawing order: the list the window paints and tests read.
#pragma once

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class Camera;
class Canvas;
class Texture;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class Mask;
class RectTransform;

struct UIDrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;  // the graphic's own canvas
    Rect screenRect;                 // screen pixels, origin bottom-left
    Rect clip;                       // where masks above let it show (screen pixels)
    bool clipped = false;
    bool visible = true;  // false for a mask graphic that is not shown
    float alpha = 1;      // of the canvas groups above
    bool blocksRaycasts = true;
    bool interactable = true;
    bool hasRaycaster = false;
    int sortingOrder = 0;
};

// Every active graphic of every active canvas: canvases by sorting order (ties in scene order), within a
// canvas in hierarchy order (later siblings above earlier ones).
std::vector<UIDrawItem> CollectUIDrawItems();

// The runtime's kept drawing list, shared by the window's drawing and the event system's hit test. Its
// order and per-graphic state are rebuilt when the structure of a tree holding a canvas changed (objects,
// order, active and enabled flags, components), when canvases come or go, or when a field of a canvas,
// canvas group or mask it was built from changed; a screen rectangle (and a mask's clip) is recomputed
// when its transform, one above it or the canvas's camera changed (moved, turned, resized, its rectangle
// or view matrix changed; a screen-space-camera canvas is fitted to its camera's rectangle again first).
// A canvas with a camera is clipped to that camera's rectangle. So each read answers what a fresh walk over
// the canvases would, without one. A rebuild over the same canvases keeps the screen rectangles that are
// still current (a graphic in the same batch, on the same canvas, not moved, under an unchanged view).
class UIDrawList : public RuntimeService {
public:
    explicit UIDrawList(Runtime& rt) : rt_(rt) {}
    static UIDrawList& Get();

    // Brought up to date first; valid until the next change of the widget trees.
    const std::vector<UIDrawItem>& Items();
    // The same list brought up to date only where a pointer can hit it (raycast targets under a raycaster
    // that no canvas group blocks): the hit test's read. The other items' rectangles and clips may be
    // stale until the next Items().
    const std::vector<UIDrawItem>& HitItems();
    // A canvas was enabled or disabled somewhere.
    void CanvasesChanged() { rebuild_ = true; }
    // How many times the order was rebuilt (for tests and tools).
    uint64_t rebuildCount() const { return rebuilds_; }

    // What the walk tells apart in a component, known once for each class (a dynamic cast across the
    // shared libraries compares type names).
    enum class Kind : uint8_t { Other, Canvas, Group, Mask, RectMask, Raycaster, Graphic };
    class Kinds {
    public:
        Kind Of(const Component* c);

    private:
        std::unordered_map<const std::type_info*, Kind> kinds_;
        const std::type_info* lastType_ = nullptr;
        Kind lastKind_ = Kind::Other;
    };

private:
    struct Batch {
        const Canvas* canvas;
        size_t firstItem, endItem, firstClip, endClip;
        const Camera* camera;
        uint64_t cameraStamp;
        float cameraSize;
        int screenWidth, screenHeight;
        // Changes whenever the camera's view changed: a rectangle made under another is recomputed.
        uint64_t view;
        // The camera's rectangle and view as last seen: a camera moved, resized or shaken moves what it
        // shows.
        Rect cameraRect{};
        Matrix4x4 cameraView{};
    };
    struct Clip {
        const RectTransform* rect;
        const Canvas* canvas;
        int parent;  // index of the clip above, -1 for none
        uint64_t stamp;
        Rect area;  // intersected with the clips above
        bool moved;
    };
    struct Geometry {
        const RectTransform* rect;
        int clip;
        uint64_t stamp;
        uint64_t view;  // the batch's view it was made under
    };
    struct CanvasFields {
        const Canvas* canvas;
        int renderMode;
        const Camera* worldCamera;
        float planeDistance;
        bool overrideSorting;
        int sortingOrder;
        bool operator==(const CanvasFields&) const = default;
    };
    struct GroupFields {
        const CanvasGroup* group;
        float alpha;
        bool interactable, blocksRaycasts, ignoreParentGroups;
        bool operator==(const GroupFields&) const = default;
    };
    struct Walker;

    bool StructureCurrent() const;
    void Rebuild();
    void RefreshGeometry(bool hitOnly);
    void Remember(const CanvasGroup* g);
    void Remember(const Canvas* c);
    // A batch rebuilt over the same canvas takes the screen rectangles still current from its last build.
    void KeepGeometry(Batch& batch);

    Runtime& rt_;
    bool rebuild_ = true;
    uint64_t rebuilds_ = 0;
    std::vector<UIDrawItem> items_;
    std::vector<Geometry> geometry_;  // beside items_
    std::vector<Clip> clips_;
    std::vector<Batch> batches_;
    std::vector<std::pair<Handle<GameObject>, uint64_t>> roots_;
    std::vector<CanvasFields> canvases_;
    std::vector<GroupFields> groups_;
    std::vector<std::pair<const Mask*, bool>> masks_;
    Kinds kinds_;
    // The last build's lists while the next is made, and scratch space, kept so a rebuild allocates little.
    std::vector<UIDrawItem> keptItems_;
    std::vector<Geometry> keptGeometry_;
    std::vector<Batch> keptBatches_;
    std::vector<std::pair<const Graphic*, size_t>> keptIndex_;
    std::vector<Canvas*> batchRoots_;
};

// One thing to paint. A mesh (from a graphic that draws its own, Graphic::drawsMesh) has its vertices in
// screen pixels with their final colours (times the graphic's tint and the canvas groups' alpha), and its
// triangles; `rect` is then the graphic's screen rectangle.
struct UIDrawCommand {
    enum class Kind { Rect, Text, Mesh };
    Kind kind = Kind::Rect;
    Rect rect;  // screen pixels, origin bottom-left
    Rect clip;
    bool clipped = false;
    Color color;
    std::string sprite;      // a sprite's name ("" without one)
    std::string spriteFile;  // its picture, when it has one
    // An image whose material is grayscale: painted in the luma of its colour times its picture.
    bool grayscale = false;
    float fillAmount = 1;
    int fillMethod = 0;  // Image::FillMethod
    bool filled = false;
    std::string text;
    int fontSize = 14;
    int alignment = 0;  // TextAnchor
    struct Vertex {
        Vector2 position;  // screen pixels, origin bottom-left
        Color color;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // three a triangle
    std::string objectPath;
    // A raw image's texture and the part of it shown (normalized, from the bottom left).
    const Texture* texture = nullptr;
    Rect uvRect{0, 0, 1, 1};
};

std::vector<UIDrawCommand> CollectUIDrawCommands();

}  // namespace engine
