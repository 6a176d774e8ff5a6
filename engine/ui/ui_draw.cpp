#include "engine/ui/ui_draw.h"

#include <algorithm>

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

bool RaycasterAbove(const GameObject* start) {
    for (const GameObject* g = start; g; g = g->parent()) {
        for (GraphicRaycaster* r : g->GetComponents<GraphicRaycaster>()) {
            if (r->enabled()) return true;
        }
    }
    return false;
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Walker {
    std::vector<UIDrawItem>& out;
    const Canvas* canvas;
    int order;

    void Visit(const GameObject* g, GroupState groups, Rect clip, bool clipped, bool raycaster, bool top) {
        if (!g->activeInHierarchy()) return;
        // One pass over the components (this runs for every object of every canvas).
        const Mask* mask = nullptr;
        bool clips = false;
        size_t firstGraphic = out.size();
        for (const auto& comp : g->components()) {
            Component* c = comp.get();
            if (!c->enabled()) continue;
            if (auto* cv = dynamic_cast<Canvas*>(c)) {
                if (!top) {
                    if (cv->overrideSorting) return;  // drawn in its own batch
                    canvas = cv;
                }
            } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
                if (top) continue;  // applied by the caller
                if (cg->ignoreParentGroups) groups = GroupState{};
                groups.alpha *= cg->alpha;
                groups.blocks = groups.blocks && cg->blocksRaycasts;
                groups.interactable = groups.interactable && cg->interactable;
            } else if (auto* m = dynamic_cast<Mask*>(c)) {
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
                out.push_back(item);
            }
        }
        // Graphics take the state of their object once all its components are known.
        for (size_t i = firstGraphic; i < out.size(); ++i) {
            UIDrawItem& item = out[i];
            item.canvas = canvas;
            item.screenRect = ScreenRectOf(item.graphic->rectTransform(), canvas);
            item.clip = clip;
            item.clipped = clipped;
            item.visible = !(mask && !mask->showMaskGraphic);
            item.alpha = groups.alpha;
            item.blocksRaycasts = groups.blocks;
            item.interactable = groups.interactable;
            item.hasRaycaster = raycaster;
        }
        if (clips) {
            auto* rt = dynamic_cast<const RectTransform*>(g->transform());
            if (rt) {
                Rect r = ScreenRectOf(rt, canvas);
                clip = clipped ? Intersect(clip, r) : r;
                clipped = true;
            }
        }
        for (const auto& child : g->children())
            Visit(child.get(), groups, clip, clipped, raycaster, false);
    }
};

void FindBatchRoots(const GameObject* g, std::vector<Canvas*>& out) {
    if (!g->activeInHierarchy()) return;
    if (Canvas* c = EnabledCanvas(g)) {
        if (c->isBatchRoot()) out.push_back(c);
    }
    for (const auto& child : g->children())
        FindBatchRoots(child.get(), out);
}

}  // namespace

std::vector<UIDrawItem> CollectUIDrawItems() {
    std::vector<Canvas*> batches;
    for (const auto& scene : Runtime::Current().scenes()) {
        for (const auto& root : scene->roots())
            FindBatchRoots(root.get(), batches);
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UIDrawItem> items;
    for (Canvas* c : batches) {
        Walker w{items, c, c->sortingOrder};
        GameObject* go = c->gameObject();
        // Groups above a nested canvas still apply to it.
        GroupState groups = go->parent() ? GroupsAbove(go->parent()) : GroupState{};
        for (CanvasGroup* cg : go->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            if (cg->ignoreParentGroups) groups = GroupState{};
            groups.alpha *= cg->alpha;
            groups.blocks = groups.blocks && cg->blocksRaycasts;
            groups.interactable = groups.interactable && cg->interactable;
        }
        w.Visit(go, groups, {}, false, go->parent() && RaycasterAbove(go->parent()), true);
    }
    return items;
}

std::vector<UIDrawCommand> CollectUIDrawCommands() {
    std::vector<UIDrawCommand> out;
    for (const auto& item : CollectUIDrawItems()) {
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
            cmd.filled = image->type == Image::Type::Filled;
            cmd.fillAmount = image->fillAmount;
            cmd.fillMethod = static_cast<int>(image->fillMethod);
        } else if (dynamic_cast<const EmptyGraphic*>(g)) {
            continue;
        } else {
            cmd.sprite = g->DrawCaption();
        }
        out.push_back(std::move(cmd));
    }
    return out;
}

}  // namespace engine
