#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

Canvas* EnabledCanvas(const GameObject* g) {
    for (Canvas* c : g->GetComponents<Canvas>()) {
        if (c->enabled()) return c;
    }
    return nullptr;
}

struct GroupState {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
};

GroupState GroupsAbove(const GameObject* start) {
    // Canvas groups of the ancestors (outermost last), honouring ignoreParentGroups.
    GroupState s;
    for (const GameObject* g = start; g; g = g->parent()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            s.alpha *= cg->alpha;
            s.blocks = s.blocks && cg->blocksRaycasts;
            s.interactable = s.interactable && cg->interactable;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void FindBatchRoots(const GameObject* g, std::vector<Canvas*>& out) {
    if (!g->activeInHierarchy()) return;
    if (Canvas* c = EnabledCanvas(g)) {
        if (c->isBatchRoot()) out.push_back(c);
    }
    for (const auto& child : g->children())
        FindBatchRoots(child.get(), out);
}

const GameObject* RootOf(const GameObject* g) {
    while (g->parent())
        g = g->parent();
    return g;
}

}  // namespace

// ---- the kept list -------------------------------------------------------------------------------------

UIDrawList& UIDrawList::Get() {
    return Runtime::Current().Service<UIDrawList>();
}

void UIDrawList::Remember(const Canvas* c) {
    canvases_.push_back({c, static_cast<int>(c->renderMode), c->worldCamera.get(), c->planeDistance,
                         c->overrideSorting, c->sortingOrder});
}

void UIDrawList::Remember(const CanvasGroup* g) {
    groups_.push_back({g, g->alpha, g->interactable, g->blocksRaycasts, g->ignoreParentGroups});
}

struct UIDrawList::Walker {
    UIDrawList& list;
    const Canvas* canvas;
    int order;

    void Visit(const GameObject* g, GroupState groups, int clip, bool raycaster, bool top) {
        if (!g->activeInHierarchy()) return;
        // One pass over the components (this runs for every object of every canvas).
        const Mask* mask = nullptr;
        bool clips = false;
        size_t firstGraphic = list.items_.size();
        for (const auto& comp : g->components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            if (auto* cv = dynamic_cast<Canvas*>(c)) {
                if (!top) {
                    list.Remember(cv);
                    if (cv->overrideSorting) {
                        // Drawn in its own batch.
                        list.items_.resize(firstGraphic);
                        list.geometry_.resize(firstGraphic);
                        return;
                    }
                    canvas = cv;
                }
            } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
                if (top) continue;  // applied by the caller
                list.Remember(cg);
                if (cg->ignoreParentGroups) groups = GroupState{};
                groups.alpha *= cg->alpha;
                groups.blocks = groups.blocks && cg->blocksRaycasts;
                groups.interactable = groups.interactable && cg->interactable;
            } else if (auto* m = dynamic_cast<Mask*>(c)) {
                list.masks_.emplace_back(m, m->showMaskGraphic);
                mask = m;
                clips = true;
            } else if (dynamic_cast<RectMask2D*>(c)) {
                clips = true;
            } else if (dynamic_cast<GraphicRaycaster*>(c)) {
                raycaster = true;
            } else if (auto* gr = dynamic_cast<Graphic*>(c)) {
                UIDrawItem item;
                item.graphic = gr;
                item.sortingOrder = order;
                list.items_.push_back(item);
                list.geometry_.push_back({gr->rectTransform(), -1, 0});
            }
        }
        // Graphics take the state of their object once all its components are known.
        for (size_t i = firstGraphic; i < list.items_.size(); ++i) {
            UIDrawItem& item = list.items_[i];
            item.canvas = canvas;
            item.clipped = clip >= 0;
            item.visible = !(mask && !mask->showMaskGraphic);
            item.alpha = groups.alpha;
            item.blocksRaycasts = groups.blocks;
            item.interactable = groups.interactable;
            item.hasRaycaster = raycaster;
            list.geometry_[i].clip = clip;
        }
        if (clips) {
            if (auto* rt = dynamic_cast<const RectTransform*>(g->transform())) {
                list.clips_.push_back({rt, canvas, clip, 0, {}, true});
                clip = static_cast<int>(list.clips_.size()) - 1;
            }
        }
        for (const auto& child : g->children())
            Visit(child.get(), groups, clip, raycaster, false);
    }
};

void UIDrawList::Rebuild() {
    ++rebuilds_;
    rebuild_ = false;
    items_.clear();
    geometry_.clear();
    clips_.clear();
    batches_.clear();
    roots_.clear();
    canvases_.clear();
    groups_.clear();
    masks_.clear();
    std::vector<Canvas*> batches;
    for (const auto& scene : rt_.scenes()) {
        for (const auto& root : scene->roots())
            FindBatchRoots(root.get(), batches);
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : batches) {
        GameObject* go = c->gameObject();
        const GameObject* root = RootOf(go);
        if (std::none_of(roots_.begin(), roots_.end(), [root](const auto& r) { return r.first == root; }))
            roots_.emplace_back(const_cast<GameObject*>(root), root->treeStamp());
        Remember(c);
        Batch batch{c, items_.size(), 0, clips_.size(), 0, nullptr, 0, 0, 0, 0};
        // Groups above a nested canvas still apply to it.
        GroupState groups;
        bool raycasterAbove = false;
        for (const GameObject* g = go->parent(); g; g = g->parent()) {
            for (const auto& comp : g->components()) {
                if (!comp->enabled()) continue;
                if (auto* cg = dynamic_cast<const CanvasGroup*>(comp.get())) Remember(cg);
                if (dynamic_cast<const GraphicRaycaster*>(comp.get())) raycasterAbove = true;
            }
        }
        if (go->parent()) groups = GroupsAbove(go->parent());
        for (CanvasGroup* cg : go->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            Remember(cg);
            if (cg->ignoreParentGroups) groups = GroupState{};
            groups.alpha *= cg->alpha;
            groups.blocks = groups.blocks && cg->blocksRaycasts;
            groups.interactable = groups.interactable && cg->interactable;
        }
        Walker w{*this, c, c->sortingOrder};
        w.Visit(go, groups, -1, raycasterAbove, true);
        batch.endItem = items_.size();
        batch.endClip = clips_.size();
        batches_.push_back(batch);
    }
}

bool UIDrawList::StructureCurrent() const {
    if (rebuild_) return false;
    for (const auto& [handle, stamp] : roots_) {
        const GameObject* root = handle.get();
        if (!root || root->treeStamp() != stamp || root->parent()) return false;
    }
    // Every object below is alive now: the fields the order and state were built from.
    for (const auto& c : canvases_) {
        const Canvas* cv = c.canvas;
        CanvasFields now{cv,
                         static_cast<int>(cv->renderMode),
                         cv->worldCamera.get(),
                         cv->planeDistance,
                         cv->overrideSorting,
                         cv->sortingOrder};
        if (!(now == c)) return false;
    }
    for (const auto& g : groups_) {
        const CanvasGroup* cg = g.group;
        GroupFields now{cg, cg->alpha, cg->interactable, cg->blocksRaycasts, cg->ignoreParentGroups};
        if (!(now == g)) return false;
    }
    return std::all_of(masks_.begin(), masks_.end(),
                       [](const auto& m) { return m.first->showMaskGraphic == m.second; });
}

void UIDrawList::RefreshGeometry() {
    for (Batch& b : batches_) {
        const Camera* cam = b.canvas->eventCamera();
        bool all = cam != b.camera;
        Rect view{};
        if (cam) {
            uint64_t stamp = cam->transform()->worldStamp();
            view = cam->pixelRect();
            Matrix4x4 matrix = cam->worldToCameraMatrix();
            all = all || stamp != b.cameraStamp || cam->orthographicSize != b.cameraSize ||
                  cam->pixelWidth() != b.screenWidth || cam->pixelHeight() != b.screenHeight ||
                  !(view == b.cameraRect) || !(matrix == b.cameraView);
            if (all && b.canvas->isRootCanvas()) const_cast<Canvas*>(b.canvas)->FitToScreen();
            stamp = cam->transform()->worldStamp();
            b.cameraStamp = stamp;
            b.cameraSize = cam->orthographicSize;
            b.screenWidth = cam->pixelWidth();
            b.screenHeight = cam->pixelHeight();
            b.cameraRect = view;
            b.cameraView = matrix;
        }
        b.camera = cam;
        for (size_t i = b.firstClip; i < b.endClip; ++i) {
            Clip& c = clips_[i];
            const Clip* above = c.parent >= 0 ? &clips_[static_cast<size_t>(c.parent)] : nullptr;
            c.moved = all || c.rect->gameObject()->transformStamp() != c.stamp || (above && above->moved);
            if (!c.moved) continue;
            c.stamp = c.rect->worldStamp();
            Rect r = ScreenRectOf(c.rect, c.canvas);
            c.area = above ? Intersect(above->area, r) : r;
        }
        for (size_t i = b.firstItem; i < b.endItem; ++i) {
            Geometry& g = geometry_[i];
            UIDrawItem& item = items_[i];
            // An unchanged stamp means nothing this rectangle rests on moved (see Transform).
            if (all || g.rect->gameObject()->transformStamp() != g.stamp) {
                g.stamp = g.rect->worldStamp();
                item.screenRect = ScreenRectOf(g.rect, item.canvas);
            }
            // Shown only inside its camera's rectangle.
            if (g.clip >= 0) {
                const Clip& c = clips_[static_cast<size_t>(g.clip)];
                if (c.moved || cam) item.clip = cam ? Intersect(c.area, view) : c.area;
            } else if (cam) {
                item.clip = view;
            }
            item.clipped = g.clip >= 0 || cam;
        }
    }
}

const std::vector<UIDrawItem>& UIDrawList::Items() {
    if (!StructureCurrent()) Rebuild();
    RefreshGeometry();
    return items_;
}

std::vector<UIDrawItem> CollectUIDrawItems() {
    return UIDrawList::Get().Items();
}

std::vector<UIDrawCommand> CollectUIDrawCommands() {
    std::vector<UIDrawCommand> out;
    VertexHelper mesh;
    for (const auto& item : UIDrawList::Get().Items()) {
        if (!item.visible) continue;
        const Graphic* g = item.graphic;
        UIDrawCommand cmd;
        cmd.rect = item.screenRect;
        cmd.clip = item.clip;
        cmd.clipped = item.clipped;
        cmd.color = g->drawnColor();
        cmd.color.a *= item.alpha;
        cmd.objectPath = g->gameObject()->transform()->Path();
        if (auto* text = dynamic_cast<const Text*>(g)) {
            cmd.kind = UIDrawCommand::Kind::Text;
            cmd.text = text->text;
            cmd.fontSize = text->fontSize;
            cmd.alignment = static_cast<int>(text->alignment);
        } else if (auto* image = dynamic_cast<const Image*>(g)) {
            if (const Sprite* s = image->sprite.get()) {
                cmd.sprite = s->name();
                cmd.spriteFile = s->file;
            }
            if (const Material* m = image->material.get()) cmd.grayscale = m->grayscale;
            cmd.filled = image->type == Image::Type::Filled;
            cmd.fillAmount = image->fillAmount;
            cmd.fillMethod = static_cast<int>(image->fillMethod);
        } else if (auto* raw = dynamic_cast<const RawImage*>(g)) {
            cmd.texture = raw->texture.get();
            cmd.uvRect = raw->uvRect;
        } else if (dynamic_cast<const EmptyGraphic*>(g)) {
            continue;
        } else if (g->drawsMesh()) {
            cmd.kind = UIDrawCommand::Kind::Mesh;
            g->PopulateMesh(mesh);
            const RectTransform* rt = g->rectTransform();
            Color tint = g->tint;
            for (const UIVertex& v : mesh.vertices()) {
                Vector3 world = rt->TransformPoint(v.position);
                Vector2 at = item.canvas ? item.canvas->WorldToScreen(world) : Vector2{world.x, world.y};
                Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b,
                        v.color.a * tint.a * item.alpha};
                cmd.vertices.push_back({at, c});
            }
            // Triangles that name a vertex the mesh lacks are dropped.
            const auto& idx = mesh.indices();
            int n = mesh.currentVertCount();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (std::min({idx[i], idx[i + 1], idx[i + 2]}) < 0 ||
                    std::max({idx[i], idx[i + 1], idx[i + 2]}) >= n)
                    continue;
                cmd.indices.insert(cmd.indices.end(), {idx[i], idx[i + 1], idx[i + 2]});
            }
        } else {
            cmd.sprite = g->DrawCaption();
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

}  // namespace engine
