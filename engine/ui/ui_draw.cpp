/*
 * Keeps a flat list of the UI graphics in drawing order and brings it up to date whenever it is
 * read. A read first compares tree stamps and remembered canvas, group and mask fields; a
 * difference makes Rebuild walk the scenes again. RefreshGeometry then recomputes only the screen
 * rectangles whose transform or camera changed. items_ and geometry_ run in parallel, one entry
 * per graphic at the same index, and batches hold index ranges into them and into clips_.
 * CollectUIDrawCommands turns the finished items into drawing commands.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

Canvas* EnabledCanvas(const GameObject* g, UIDrawList::Kinds& kinds) {
    for (const auto& comp : g->components()) {
        Component* c = comp.get();
        if (kinds.Of(c) == UIDrawList::Kind::Canvas && c->enabled()) return static_cast<Canvas*>(c);
    }
    return nullptr;
}

struct GroupState {
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
};

// Alphas multiply and flags combine with "and": a group of alpha 0.5 under one of 0.4 gives 0.2,
// and a single false anywhere on the way wins. An object without groups above gets the neutral
// defaults.
GroupState GroupsAbove(const GameObject* start, UIDrawList::Kinds& kinds) {
    // Canvas groups of the ancestors (outermost last), honouring ignoreParentGroups.
    GroupState s;
    for (const GameObject* g = start; g; g = g->parent()) {
        bool stop = false;
        for (const auto& comp : g->components()) {
            if (kinds.Of(comp.get()) != UIDrawList::Kind::Group || !comp->enabled()) continue;
            const auto* cg = static_cast<const CanvasGroup*>(comp.get());
            s.alpha *= cg->alpha;
            s.blocks = s.blocks && cg->blocksRaycasts;
            s.interactable = s.interactable && cg->interactable;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

// Rectangles that do not meet give an empty one instead of a negative size: spans 0 to 50 and 80
// to 100 give x = 80 and width max(0, 50 - 80) = 0.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Goes on below a canvas that was found, since a nested canvas can be a batch root too. An
// inactive object ends the search for its whole subtree.
void FindBatchRoots(const GameObject* g, std::vector<Canvas*>& out, UIDrawList::Kinds& kinds) {
    if (!g->activeInHierarchy()) return;
    if (Canvas* c = EnabledCanvas(g, kinds)) {
        if (c->isBatchRoot()) out.push_back(c);
    }
    for (const auto& child : g->children())
        FindBatchRoots(child.get(), out, kinds);
}

const GameObject* RootOf(const GameObject* g) {
    while (g->parent())
        g = g->parent();
    return g;
}

}  // namespace

// ---- the kept list -------------------------------------------------------------------------------------

UIDrawList::Kind UIDrawList::Kinds::Of(const Component* c) {
    // Caches the dynamic_cast chain per concrete type, so it runs once for each type and a derived
    // class takes the kind of its base. The last type is held separately, which spares the map
    // lookup for runs of equal components. The component must not be null, because typeid on a
    // null object throws.
    const std::type_info* type = &typeid(*c);
    if (type == lastType_) return lastKind_;
    auto [it, added] = kinds_.try_emplace(type, Kind::Other);
    if (added) {
        // In the order the walk tells them apart: the first that fits.
        if (dynamic_cast<const Canvas*>(c)) {
            it->second = Kind::Canvas;
        } else if (dynamic_cast<const CanvasGroup*>(c)) {
            it->second = Kind::Group;
        } else if (dynamic_cast<const Mask*>(c)) {
            it->second = Kind::Mask;
        } else if (dynamic_cast<const RectMask2D*>(c)) {
            it->second = Kind::RectMask;
        } else if (dynamic_cast<const GraphicRaycaster*>(c)) {
            it->second = Kind::Raycaster;
        } else if (dynamic_cast<const Graphic*>(c)) {
            it->second = Kind::Graphic;
        }
    }
    lastType_ = type;
    lastKind_ = it->second;
    return lastKind_;
}

UIDrawList& UIDrawList::Get() {
    return Runtime::Current().Service<UIDrawList>();
}

// Copies the fields that the list was built from, in the same order in which StructureCurrent
// fills its comparison value. A field that begins to affect the order or state has to be added in
// both places.
void UIDrawList::Remember(const Canvas* c) {
    canvases_.push_back({c, static_cast<int>(c->renderMode), c->worldCamera.get(), c->planeDistance,
                         c->overrideSorting, c->sortingOrder});
}

void UIDrawList::Remember(const CanvasGroup* g) {
    groups_.push_back({g, g->alpha, g->interactable, g->blocksRaycasts, g->ignoreParentGroups});
}

// Walks one batch depth first, parents before children and siblings in order, which makes the item
// order the drawing order. It appends to the list's vectors directly.
struct UIDrawList::Walker {
    UIDrawList& list;
    const Canvas* canvas;
    int order;

    // The group state, clip index and raycaster flag are passed by value, so what an object adds
    // reaches its descendants but not its siblings. clip is an index into clips_, or -1 for none;
    // top marks the batch's own canvas object.
    void Visit(const GameObject* g, GroupState groups, int clip, bool raycaster, bool top) {
        if (!g->activeInHierarchy()) return;
        // One pass over the components (this runs for every object of every canvas).
        const Mask* mask = nullptr;
        bool clips = false;
        // Marks where this object's graphics begin, both to fill them in after the component loop
        // and to take them back if the object turns out to belong to another batch.
        size_t firstGraphic = list.items_.size();
        for (const auto& comp : g->components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            const Kind kind = list.kinds_.Of(c);
            if (kind == Kind::Other) continue;
            if (kind == Kind::Canvas) {
                auto* cv = static_cast<Canvas*>(c);
                if (!top) {
                    // Remembered before the early return as well, so switching overrideSorting off
                    // later is noticed and the object rejoins this batch.
                    list.Remember(cv);
                    if (cv->overrideSorting) {
                        // Drawn in its own batch.
                        list.items_.resize(firstGraphic);
                        list.geometry_.resize(firstGraphic);
                        return;
                    }
                    canvas = cv;
                }
            } else if (kind == Kind::Group) {
                auto* cg = static_cast<CanvasGroup*>(c);
                if (top) continue;  // applied by the caller
                list.Remember(cg);
                // Starts again from the neutral state, dropping what the ancestors passed down,
                // before this group's own values are applied.
                if (cg->ignoreParentGroups) groups = GroupState{};
                groups.alpha *= cg->alpha;
                groups.blocks = groups.blocks && cg->blocksRaycasts;
                groups.interactable = groups.interactable && cg->interactable;
            } else if (kind == Kind::Mask) {
                auto* m = static_cast<Mask*>(c);
                list.masks_.emplace_back(m, m->showMaskGraphic);
                mask = m;
                clips = true;
            } else if (kind == Kind::RectMask) {
                clips = true;
            } else if (kind == Kind::Raycaster) {
                raycaster = true;
            } else {
                auto* gr = static_cast<Graphic*>(c);
                UIDrawItem item;
                item.graphic = gr;
                item.sortingOrder = order;
                list.items_.push_back(item);
                list.geometry_.push_back({gr->rectTransform(), -1, 0, 0});
            }
        }
        // Graphics take the state of their object once all its components are known.
        for (size_t i = firstGraphic; i < list.items_.size(); ++i) {
            // Filling in is left until now because a group or mask can come after the graphic in
            // the component order and must still apply to it.
            UIDrawItem& item = list.items_[i];
            item.canvas = canvas;
            item.clipped = clip >= 0;
            // The graphic of a mask that hides it stays in the list and is only marked invisible;
            // CollectUIDrawCommands skips it.
            item.visible = !(mask && !mask->showMaskGraphic);
            item.alpha = groups.alpha;
            item.blocksRaycasts = groups.blocks;
            item.interactable = groups.interactable;
            item.hasRaycaster = raycaster;
            list.geometry_[i].clip = clip;
        }
        if (clips) {
            if (auto* rt = dynamic_cast<const RectTransform*>(g->transform())) {
                // The new clip is added after this object's graphics took the old index, so a mask
                // clips its children but not its own graphic. A parent clip always has a lower
                // index than its children, which lets RefreshGeometry settle all clips in one
                // forward pass.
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
    // With the same canvases as before, a graphic that stays in its batch keeps its screen rectangle and a
    // batch its camera's state: the geometry pass then recomputes only what moved, as between two reads.
    const bool keep = !rebuild_;
    rebuild_ = false;
    // Swapping moves the previous lists aside for KeepGeometry, whose old batches still index into
    // them, and reuses both sets of buffers.
    std::swap(items_, keptItems_);
    std::swap(geometry_, keptGeometry_);
    std::swap(batches_, keptBatches_);
    items_.clear();
    geometry_.clear();
    clips_.clear();
    batches_.clear();
    roots_.clear();
    canvases_.clear();
    groups_.clear();
    masks_.clear();
    // With no old batches to match, KeepGeometry returns early and each rectangle is computed
    // afresh.
    if (!keep) keptBatches_.clear();
    std::vector<Canvas*>& batches = batchRoots_;
    batches.clear();
    for (const auto& scene : rt_.scenes()) {
        for (const auto& root : scene->roots())
            FindBatchRoots(root.get(), batches, kinds_);
    }
    // The stable sort keeps canvases with equal sortingOrder in the order the scene walk found
    // them.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : batches) {
        GameObject* go = c->gameObject();
        const GameObject* root = RootOf(go);
        // Several batches can share a root, and one stamp per root is enough to notice changes in
        // its tree.
        if (std::none_of(roots_.begin(), roots_.end(), [root](const auto& r) { return r.first == root; }))
            roots_.emplace_back(const_cast<GameObject*>(root), root->treeStamp());
        Remember(c);
        Batch batch{c, items_.size(), 0, clips_.size(), 0, nullptr, 0, 0, 0, 0, 0};
        // Groups above a nested canvas still apply to it.
        GroupState groups;
        bool raycasterAbove = false;
        for (const GameObject* g = go->parent(); g; g = g->parent()) {
            for (const auto& comp : g->components()) {
                if (!comp->enabled()) continue;
                const Kind kind = kinds_.Of(comp.get());
                // Groups are remembered all the way to the root, including those beyond a group
                // that ignores its parents; GroupsAbove decides separately which of them count.
                if (kind == Kind::Group) Remember(static_cast<const CanvasGroup*>(comp.get()));
                if (kind == Kind::Raycaster) raycasterAbove = true;
            }
        }
        if (go->parent()) groups = GroupsAbove(go->parent(), kinds_);
        for (const auto& comp : go->components()) {
            if (kinds_.Of(comp.get()) != Kind::Group || !comp->enabled()) continue;
            const auto* cg = static_cast<const CanvasGroup*>(comp.get());
            Remember(cg);
            // The batch canvas's own groups are applied here on top of the ancestors' state, since
            // the walker skips them on its top object.
            if (cg->ignoreParentGroups) groups = GroupState{};
            groups.alpha *= cg->alpha;
            groups.blocks = groups.blocks && cg->blocksRaycasts;
            groups.interactable = groups.interactable && cg->interactable;
        }
        Walker w{*this, c, c->sortingOrder};
        w.Visit(go, groups, -1, raycasterAbove, true);
        // The ends are known only after the walk, and KeepGeometry needs them to find the new
        // items.
        batch.endItem = items_.size();
        batch.endClip = clips_.size();
        KeepGeometry(batch);
        batches_.push_back(batch);
    }
}

// Carries the old batch's camera state and rectangles over to the new items. The view number must
// travel with the batch and with its graphics alike: RefreshGeometry recomputes each graphic whose
// number differs from that of its batch.
void UIDrawList::KeepGeometry(Batch& batch) {
    auto old = std::find_if(keptBatches_.begin(), keptBatches_.end(),
                            [&](const Batch& b) { return b.canvas == batch.canvas; });
    if (old == keptBatches_.end()) return;
    batch.camera = old->camera;
    batch.cameraStamp = old->cameraStamp;
    batch.cameraSize = old->cameraSize;
    batch.screenWidth = old->screenWidth;
    batch.screenHeight = old->screenHeight;
    batch.cameraRect = old->cameraRect;
    batch.cameraView = old->cameraView;
    batch.view = old->view;
    // The batch's graphics as they were, by graphic, so each new one finds its old self.
    auto& index = keptIndex_;
    // Holds pairs of graphic and old index, sorted by graphic, so each lookup is a binary search
    // and not a scan of the old batch.
    index.clear();
    for (size_t i = old->firstItem; i < old->endItem; ++i)
        index.emplace_back(keptItems_[i].graphic, i);
    std::sort(index.begin(), index.end());
    for (size_t i = batch.firstItem; i < batch.endItem; ++i) {
        UIDrawItem& item = items_[i];
        // Index 0 is the smallest second value, so the search lands on the first entry for this
        // graphic if there is one. A new graphic lands on another entry or the end and is left to
        // be computed.
        auto it =
            std::lower_bound(index.begin(), index.end(), std::pair<const Graphic*, size_t>{item.graphic, 0});
        if (it == index.end() || it->first != item.graphic) continue;
        const UIDrawItem& was = keptItems_[it->second];
        // A graphic now under another canvas does not inherit its old rectangle.
        if (was.canvas != item.canvas) continue;
        // A stamp that no longer matches its transform is recomputed by the geometry pass, like any move.
        geometry_[i].stamp = keptGeometry_[it->second].stamp;
        geometry_[i].view = keptGeometry_[it->second].view;
        item.screenRect = was.screenRect;
    }
}

bool UIDrawList::StructureCurrent() const {
    if (rebuild_) return false;
    // The roots come first because the canvases, groups and masks below are raw pointers, which
    // may be followed only once the trees that hold them are known to be unchanged. A root that
    // has gained a parent is no longer a root and also forces a rebuild.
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

// With hitOnly, graphics that a pointer cannot hit are passed over and keep their old stamp and
// view, so the next full refresh still sees that they are out of date.
void UIDrawList::RefreshGeometry(bool hitOnly) {
    for (Batch& b : batches_) {
        const Camera* cam = b.canvas->eventCamera();
        // Set when the camera is another one or its stamp, size, pixel dimensions, rectangle or
        // matrix differs from the last refresh; then no rectangle of the batch can be kept.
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
            // Read again after FitToScreen, so that the stored stamp is the one in force once the
            // canvas has been fitted.
            stamp = cam->transform()->worldStamp();
            b.cameraStamp = stamp;
            b.cameraSize = cam->orthographicSize;
            b.screenWidth = cam->pixelWidth();
            b.screenHeight = cam->pixelHeight();
            b.cameraRect = view;
            b.cameraView = matrix;
        }
        b.camera = cam;
        // A new view voids every rectangle of the batch; each is recomputed when next read.
        if (all) b.view = detail::NextChangeStamp();
        for (size_t i = b.firstClip; i < b.endClip; ++i) {
            Clip& c = clips_[i];
            const Clip* above = c.parent >= 0 ? &clips_[static_cast<size_t>(c.parent)] : nullptr;
            // A clip is also redone when its parent was, because its area is cut by the parent's.
            // The parent's flag is already from this pass, as its index is lower.
            c.moved = all || c.rect->gameObject()->transformStamp() != c.stamp || (above && above->moved);
            if (!c.moved) continue;
            c.stamp = c.rect->worldStamp();
            // Every canvas of a batch reaches the screen through the batch's camera.
            Rect r = ScreenRectThrough(c.rect, cam);
            // Nested masks narrow each other: a child spanning 60 to 160 inside a parent spanning
            // 0 to 100 keeps 60 to 100.
            c.area = above ? Intersect(above->area, r) : r;
        }
        for (size_t i = b.firstItem; i < b.endItem; ++i) {
            Geometry& g = geometry_[i];
            UIDrawItem& item = items_[i];
            // A hit test reads only what a pointer can hit.
            if (hitOnly && !(item.graphic->raycastTarget && item.blocksRaycasts && item.hasRaycaster))
                continue;
            // An unchanged stamp means nothing this rectangle rests on moved (see Transform).
            if (g.view != b.view || g.rect->gameObject()->transformStamp() != g.stamp) {
                // Stamp and view are stored together with the rectangle; they are what lets the
                // next refresh skip it.
                g.stamp = g.rect->worldStamp();
                g.view = b.view;
                item.screenRect = ScreenRectThrough(g.rect, cam);
            }
            // Shown only inside its camera's rectangle.
            if (g.clip >= 0) {
                // Set even for graphics that did not move, since the mask or the camera rectangle
                // can change on its own. With neither a mask nor a camera, clipped is false and
                // item.clip has no meaning.
                const Clip& c = clips_[static_cast<size_t>(g.clip)];
                item.clip = cam ? Intersect(c.area, view) : c.area;
            } else if (cam) {
                item.clip = view;
            }
            item.clipped = g.clip >= 0 || cam;
        }
    }
}

const std::vector<UIDrawItem>& UIDrawList::Items() {
    // The order matters: the geometry pass follows the pointers and ranges that this check
    // confirms or Rebuild renews.
    if (!StructureCurrent()) Rebuild();
    RefreshGeometry(false);
    return items_;
}

const std::vector<UIDrawItem>& UIDrawList::HitItems() {
    if (!StructureCurrent()) Rebuild();
    // Returns the same full vector as Items(), but only entries that a pointer can hit are sure to
    // have current rectangles and clips.
    RefreshGeometry(true);
    return items_;
}

std::vector<UIDrawItem> CollectUIDrawItems() {
    // Returns a copy, which later reads of the kept list do not alter.
    return UIDrawList::Get().Items();
}

std::vector<UIDrawCommand> CollectUIDrawCommands() {
    std::vector<UIDrawCommand> out;
    VertexHelper mesh;
    for (const auto& item : UIDrawList::Get().Items()) {
        // Hidden mask graphics end here; their children are items of their own and are still
        // drawn.
        if (!item.visible) continue;
        const Graphic* g = item.graphic;
        UIDrawCommand cmd;
        cmd.rect = item.screenRect;
        cmd.clip = item.clip;
        cmd.clipped = item.clipped;
        cmd.color = g->drawnColor();
        cmd.color.a *= item.alpha;
        cmd.objectPath = g->gameObject()->transform()->Path();
        // The first matching type wins, so a class derived from Text or Image takes that branch
        // even if it draws a mesh. Only what is left over is asked for drawsMesh.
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
            // Skips the push at the end of the loop: such a graphic stays in the item list but
            // gives no drawing command.
            continue;
        } else if (g->drawsMesh()) {
            cmd.kind = UIDrawCommand::Kind::Mesh;
            g->PopulateMesh(mesh);
            const RectTransform* rt = g->rectTransform();
            Color tint = g->tint;
            for (const UIVertex& v : mesh.vertices()) {
                Vector3 world = rt->TransformPoint(v.position);
                Vector2 at = item.canvas ? item.canvas->WorldToScreen(world) : Vector2{world.x, world.y};
                // The tint and group alpha are worked into each vertex: vertex alpha 0.5, tint
                // alpha 0.8 and item alpha 0.5 give 0.2.
                Color c{v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b,
                        v.color.a * tint.a * item.alpha};
                cmd.vertices.push_back({at, c});
            }
            // Triangles that name a vertex the mesh lacks are dropped.
            const auto& idx = mesh.indices();
            int n = mesh.currentVertCount();
            // The bound i + 2 < size drops an incomplete triangle at the end: with 7 indices the
            // loop takes 0 to 2 and 3 to 5 and leaves the seventh. With 4 vertices, a triangle 2,
            // 3, 4 is skipped because 4 is past the last one.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (std::min({idx[i], idx[i + 1], idx[i + 2]}) < 0 ||
                    std::max({idx[i], idx[i + 1], idx[i + 2]}) >= n)
                    continue;
                cmd.indices.insert(cmd.indices.end(), {idx[i], idx[i + 1], idx[i + 2]});
            }
        } else {
            // Graphics of no type handled above pass their caption in the sprite field.
            cmd.sprite = g->DrawCaption();
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

}  // namespace engine
