/*
 * Creates panels by name from prefabs, keeps them under one canvas per layer number, and shows,
 * hides and destroys them, with a single mask object that moves behind a masked panel. CreateUI
 * records a panel in the instance list and in an info map keyed by instance ID, and Forget, hooked
 * to the panel's destroy event, takes both records out. InstallMask hooks the show, hide and
 * destroy events in the same way, and their handlers end in UpdateLastMask. Awake has to run
 * first, as it builds the layer template that FindLayer clones and the mask object.
 */
#include "foundation/framework/ui_manager.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/exception.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Vessmark {

namespace {
constexpr int kUILayer = 5;  // the engine's "UI" layer

// Looks only at the panel's own switch, so a panel under a switched-off parent still counts as
// active.
bool Active(const BaseUI* ui) {
    return ui && ui->gameObject()->activeSelf();
}
// A panel queued for destruction, alone or with its whole object, counts as gone although the
// pointer can still be read.
bool Gone(const BaseUI* ui) {
    return !ui || ui->IsPendingDestroy() || ui->gameObject()->IsPendingDestroy();
}
// A panel's name (its class's short name), known once per class: making it for every live panel at each
// look-up was a large share of a headless run.
const std::string& NameOf(const BaseUI* ui) {
    static std::unordered_map<const std::type_info*, std::string> names;
    // The key is the dynamic class, so ui must not be null and UIName must give the same text for
    // every object of a class. The returned reference survives later insertions, because
    // unordered_map does not move its elements.
    auto [it, added] = names.try_emplace(&typeid(*ui));
    if (added) it->second = ui->UIName();
    return it->second;
}
}  // namespace

IUIAnimation* UIManager::ShowAnima() {
    // One shared object is enough for panels that animate at the same time: it holds just the
    // duration and ease, while the state of a run lives in its coroutine. The caller gets a
    // borrowed pointer and must not delete it.
    static UIScaleAnimationShowImp show(0.3f, engine::Ease::OutBack);
    return &show;
}

IUIAnimation* UIManager::HideAnima() {
    static UIScaleAnimationHideImp hide(0.3f, engine::Ease::InBack);
    return &hide;
}

void UIManager::Awake() {
    NormalSingleMono<UIManager>::Awake();
    engine::GameObject* self = gameObject();
    // The interface root: a screen canvas, unless the manager already stands under one.
    if (!self->GetComponentInParent<engine::Canvas>()) {
        self->ReplaceTransform<engine::RectTransform>();
        self->SetLayer(kUILayer);
        self->AddComponent<engine::Canvas>();
        self->AddComponent<engine::GraphicRaycaster>();
    }

    engine::GameObject* layer = engine::CreateUIObject("LayerTemplate", transform());
    // The template itself stays off; FindLayer switches on the copies it makes.
    layer->SetActive(false);
    layer->SetLayer(kUILayer);
    static_cast<engine::RectTransform*>(layer->transform())->Stretch();
    // Lets a nested canvas sort by its own sortingOrder instead of its parent's, which is what
    // makes the layer number set in FindLayer take effect.
    layer->AddComponent<engine::Canvas>()->overrideSorting = true;
    layer->AddComponent<engine::GraphicRaycaster>();
    _layerTemplate = layer;

    engine::GameObject* mask = engine::CreateUIObject("MaskLayer", transform());
    mask->SetLayer(kUILayer);
    static_cast<engine::RectTransform*>(mask->transform())->Stretch();
    // The image also catches pointer input, so what is behind the mask cannot be touched.
    mask->AddComponent<engine::Image>()->color = maskColor;
    mask->SetActive(false);
    _mask = mask;
}

// ---- creating and showing --------------------------------------------------------------------------

BaseUI* UIManager::Show(std::string_view uiName, int layer, bool useMask, bool useInstance,
                        const std::any& param, IUIAnimation* animation) {
    BaseUI* ui = CreateUI(uiName, layer, param, useInstance, useMask);
    Show(ui, animation, param);
    // Has to follow the showing, since UpdateLastMask passes over panels that are switched off.
    // The reuse path of CreateUI may also have moved the panel among its siblings without touching
    // the mask.
    if (useMask) UpdateLastMask();
    return ui;
}

BaseUI* UIManager::CreateUI(std::string_view uiName, int layer, const std::any& param, bool useInstance,
                            bool useMask) {
    // Reuse takes the earliest created panel of that name, hidden ones included, and brings it to
    // the front of its siblings. Initialize is not run again; param reaches a reused panel only
    // through OnShow.
    if (useInstance) {
        if (BaseUI* found = FindUI(uiName)) {
            found->transform()->SetAsLastSibling();
            // Listed before the layer change, so that ChangeLayer finds the panel masked and sorts
            // the mask list with its new layer.
            if (useMask) InstallMask(found);
            ChangeLayer(found, layer, true, true);
            return found;
        }
    }
    engine::RectTransform* canvas = FindLayer(layer);

    auto cached = _templates.find(uiName);
    // A failed load is cached as missing too, so each name is loaded at most once and later
    // requests for a missing one throw straight away.
    if (cached == _templates.end()) {
        auto* prefab = engine::Resources::Load<engine::Prefab>(_uiPath + "/" + std::string(uiName));
        cached = _templates.emplace(std::string(uiName), CachedTemplate{prefab, prefab == nullptr}).first;
    }
    engine::Prefab* prefab = cached->second.prefab.get();
    if (cached->second.missing || !prefab) throw engine::Exception("UI创建失败:" + std::string(uiName));

    engine::GameObject* go = engine::Instantiate(*prefab, canvas);
    BaseUI* ui = go ? go->GetComponent<BaseUI>() : nullptr;
    if (!ui) {
        // A template whose root carries no panel is as good as none.
        if (go) engine::Object::Destroy(go);
        throw engine::Exception("UI创建失败:" + std::string(uiName));
    }
    // Initialize runs the panel's own code, which may destroy the panel; the handle then reads
    // empty and the caller gets null. The records are made before that call, so look-ups made from
    // inside Initialize already find the panel and its layer.
    engine::Handle<BaseUI> keep(ui);
    _allInstanceUI.emplace_back(ui);
    auto info = std::make_unique<UIInfoData>();
    info->SetLayer(layer);
    _uiInfoData[ui->GetInstanceID()] = std::move(info);
    ui->Initialize(param);
    if (!keep.get()) return nullptr;
    ui->OnDestroyDirectEvt.Add(engine::Delegate<BaseUI*>(this, &UIManager::Forget));
    if (useMask) InstallMask(ui);
    return ui;
}

void UIManager::Show(BaseUI* bi, IUIAnimation* animation, const std::any& param) {
    // Null is expected here, because CreateUI returns it when a panel does not survive Initialize.
    if (Gone(bi)) return;
    bi->gameObject()->SetActive(true);
    bi->OnShow(param);
    // OnShow may have destroyed the panel, hence the second check before animating.
    if (animation && !Gone(bi)) StartCoroutine(animation->OnAnimation(bi, nullptr));
}

void UIManager::Hide(BaseUI* bi, IUIAnimation* animation) {
    if (Gone(bi)) return;
    if (!animation) {
        bi->gameObject()->SetActive(false);
        bi->OnHide();
        return;
    }
    // A panel that is already off is switched on again so that its closing animation can run.
    // OnHide then comes at the end of the animation, not at the call, and the handle covers a
    // panel destroyed in between.
    if (!bi->gameObject()->activeSelf()) bi->gameObject()->SetActive(true);
    engine::Handle<BaseUI> h(bi);
    StartCoroutine(animation->OnAnimation(bi, [h] {
        if (BaseUI* ui = h.get()) {
            ui->gameObject()->SetActive(false);
            ui->OnHide();
        }
    }));
}

void UIManager::Hide(std::string_view uiName) {
    for (BaseUI* ui : LivePanels()) {
        if (Active(ui) && ui->UIName() == uiName) Hide(ui);
    }
}

void UIManager::HideAllExcept(const std::vector<std::string>& uiNames) {
    for (BaseUI* ui : LivePanels()) {
        if (!Active(ui)) continue;
        if (std::find(uiNames.begin(), uiNames.end(), ui->UIName()) == uiNames.end()) Hide(ui);
    }
}

void UIManager::DestroyUI(BaseUI* bi, IUIAnimation* animation) {
    if (Gone(bi)) return;
    // Raised before the animation starts, so listeners hear of the destruction while the object is
    // still on screen; the object itself goes only when the animation calls back.
    bi->InvokDestoryEvt();
    if (!animation) {
        engine::Object::Destroy(bi->gameObject());
        return;
    }
    engine::Handle<engine::GameObject> go(bi->gameObject());
    StartCoroutine(animation->OnAnimation(bi, [go] {
        if (engine::GameObject* g = go.get()) engine::Object::Destroy(g);
    }));
}

void UIManager::DestroyAllUI() {
    auto panels = LivePanels();
    // Newest first, with a check at each step, because destroying one panel may take others in the
    // snapshot with it.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (!Gone(*it)) (*it)->DestroySelf();
    }
}

BaseUI* UIManager::ChangeSceneUI(std::string_view uiName, int layer, bool useMask, bool useInstance,
                                 const std::any& param, IUIAnimation* animation) {
    DestroyAllUI();
    return Show(uiName, layer, useMask, useInstance, param, animation);
}

// ---- look-ups --------------------------------------------------------------------------------------

std::vector<BaseUI*> UIManager::LivePanels() const {
    // Returns a separate list, so callers can hide or destroy panels while Forget erases from
    // _allInstanceUI without upsetting their loops.
    std::vector<BaseUI*> out;
    for (const auto& h : _allInstanceUI) {
        if (BaseUI* ui = h.get()) out.push_back(ui);
    }
    return out;
}

BaseUI* UIManager::FindUI(std::string_view uiName) const {
    for (const auto& h : _allInstanceUI) {
        if (BaseUI* ui = h.get(); ui && NameOf(ui) == uiName) return ui;
    }
    return nullptr;
}

std::vector<BaseUI*> UIManager::FindUIs(std::string_view uiName) const {
    std::vector<BaseUI*> out;
    for (const auto& h : _allInstanceUI) {
        if (BaseUI* ui = h.get(); ui && NameOf(ui) == uiName) out.push_back(ui);
    }
    return out;
}

bool UIManager::HasShow(std::string_view uiName) const {
    for (BaseUI* ui : LivePanels()) {
        if (Active(ui) && ui->UIName() == uiName) return true;
    }
    return false;
}

void UIManager::GetCurrentShowPanel(std::vector<std::string>& names) const {
    for (BaseUI* ui : LivePanels()) {
        if (Active(ui)) names.push_back(ui->UIName());
    }
}

UIInfoData* UIManager::FindUIInfo(const BaseUI* ui) {
    if (!ui) return nullptr;
    auto it = _uiInfoData.find(ui->GetInstanceID());
    return it == _uiInfoData.end() ? nullptr : it->second.get();
}

int UIManager::FindUILayerInfo(const BaseUI* ui) const {
    if (!ui) return kNoLayer;
    auto it = _uiInfoData.find(ui->GetInstanceID());
    return it == _uiInfoData.end() ? kNoLayer : it->second->Layer();
}

void UIManager::SetLayerInfo(const BaseUI* ui, int layer) {
    if (UIInfoData* info = FindUIInfo(ui)) info->SetLayer(layer);
}

// ---- layers ----------------------------------------------------------------------------------------

engine::RectTransform* UIManager::FindLayer(int layer) {
    // Layer canvases are made on first use and kept by number; one whose object has died is made
    // anew. The number is also the sorting order, so layer 20 draws above layer 10.
    auto it = _layers.find(layer);
    if (it != _layers.end()) {
        if (engine::RectTransform* rt = it->second.get()) return rt;
    }
    engine::GameObject* go = engine::Instantiate(*_layerTemplate.get(), transform());
    go->SetName("layer-" + std::to_string(layer));
    go->GetComponent<engine::Canvas>()->sortingOrder = layer;
    go->SetActive(true);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    _layers[layer] = rt;
    return rt;
}

void UIManager::ChangeLayer(BaseUI* bi, int layer, bool useLocalPosition, bool useLocalRotation) {
    UIInfoData* info = FindUIInfo(bi);
    if (!info || info->Layer() == layer) return;
    // Recorded before the mask is updated, as both SortMask and UpdateLastMask read the layer from
    // this record.
    info->SetLayer(layer);
    Put(bi->transform(), FindLayer(layer), useLocalPosition, useLocalRotation);
    if (IsMasked(bi)) {
        SortMask();
        UpdateLastMask();
    }
}

void UIManager::PutCustomObject(engine::Transform* t, int layer) {
    if (!t) return;
    Put(t, FindLayer(layer), false, false);
}

void UIManager::Put(engine::Transform* t, engine::Transform* parent, bool useLocalPosition,
                    bool useLocalRotation) {
    if (!t) return;
    // Read before SetParent, which changes what the same local values mean in world space. Keeping
    // local values gives the object the same offset in its new parent; keeping world values leaves
    // it where it stands. The local scale is kept in both cases.
    engine::Vector3 scale = t->localScale();
    engine::Vector3 position = useLocalPosition ? t->localPosition() : t->position();
    engine::Quaternion rotation = useLocalRotation ? t->localRotation() : t->rotation();
    t->SetParent(parent, false);
    t->SetLocalScale(scale);
    if (useLocalPosition) {
        t->SetLocalPosition(position);
    } else {
        t->SetPosition(position);
    }
    if (useLocalRotation) {
        t->SetLocalRotation(rotation);
    } else {
        t->SetRotation(rotation);
    }
}

// ---- the mask --------------------------------------------------------------------------------------

bool UIManager::IsMasked(const BaseUI* ui) const {
    return std::any_of(_maskUi.begin(), _maskUi.end(), [ui](const auto& h) { return h.get() == ui; });
}

std::vector<BaseUI*> UIManager::MaskedPanels() const {
    std::vector<BaseUI*> out;
    for (const auto& h : _maskUi) {
        if (BaseUI* ui = h.get()) out.push_back(ui);
    }
    return out;
}

void UIManager::InstallMask(BaseUI* ui) {
    // The check keeps one entry and one set of handlers per panel; a second set would run each
    // handler twice. Installing only lists the panel, and the mask object moves at the next
    // UpdateLastMask.
    if (!ui || IsMasked(ui)) return;
    ui->OnDestroyDirectEvt.Add(engine::Delegate<BaseUI*>(this, &UIManager::OnMaskPanelDestroy));
    ui->OnHideEvt.Add(engine::Delegate<BaseUI*>(this, &UIManager::OnMaskPanelHide));
    ui->OnShowEvt.Add(engine::Delegate<BaseUI*, const std::any&>(this, &UIManager::OnMaskPanelShow));
    _maskUi.emplace_back(ui);
}

void UIManager::UninstallMask(BaseUI* ui) {
    auto it = std::find_if(_maskUi.begin(), _maskUi.end(), [ui](const auto& h) { return h.get() == ui; });
    if (it == _maskUi.end()) return;
    ui->OnDestroyDirectEvt.Remove(engine::Delegate<BaseUI*>(this, &UIManager::OnMaskPanelDestroy));
    ui->OnHideEvt.Remove(engine::Delegate<BaseUI*>(this, &UIManager::OnMaskPanelHide));
    ui->OnShowEvt.Remove(engine::Delegate<BaseUI*, const std::any&>(this, &UIManager::OnMaskPanelShow));
    _maskUi.erase(it);
}

void UIManager::OnMaskPanelShow(BaseUI*, const std::any&) {
    UpdateLastMask();
}

void UIManager::OnMaskPanelHide(BaseUI* ui) {
    // Hiding takes the panel off the mask list and unhooks its handlers, so showing it again
    // brings the mask back only after another InstallMask, as CreateUI does with useMask.
    UninstallMask(ui);
    UpdateLastMask();
}

void UIManager::OnMaskPanelDestroy(BaseUI* ui) {
    // Taken off the list before the update, because a panel being destroyed may still be active
    // and would otherwise be given the mask again.
    std::erase_if(_maskUi, [ui](const auto& h) { return !h.get() || h.get() == ui; });
    UpdateLastMask();
}

void UIManager::Forget(BaseUI* ui) {
    std::erase_if(_allInstanceUI, [ui](const auto& h) { return !h.get() || h.get() == ui; });
    _uiInfoData.erase(ui->GetInstanceID());
}

void UIManager::SortMask() {
    // Orders by layer, then by place among siblings, so the panel drawn on top comes last, where
    // UpdateLastMask starts looking. Panels on layers 20 and 10 end up as 10, 20. Dead handles
    // sort as kNoLayer with index 0.
    std::stable_sort(_maskUi.begin(), _maskUi.end(), [this](const auto& a, const auto& b) {
        int la = FindUILayerInfo(a.get()), lb = FindUILayerInfo(b.get());
        if (la != lb) return la < lb;
        int sa = a.get() ? a.get()->transform()->GetSiblingIndex() : 0;
        int sb = b.get() ? b.get()->transform()->GetSiblingIndex() : 0;
        return sa < sb;
    });
}

void UIManager::UpdateLastMask() {
    engine::GameObject* mask = _mask.get();
    if (!mask) return;
    // Taken out of the layer before the panel's index is read. With the mask still at 0 and the
    // panel at 1, moving the mask to 1 would put it in front of the panel.
    if (mask->transform()->parent() != transform()) mask->transform()->SetParent(transform(), false);
    mask->SetActive(false);
    // A snapshot: panels destroyed meanwhile drop out.
    std::erase_if(_maskUi, [](const auto& h) { return !h.get(); });
    for (auto it = _maskUi.rbegin(); it != _maskUi.rend(); ++it) {
        BaseUI* ui = it->get();
        if (!Active(ui) || Gone(ui)) continue;
        int layer = FindUILayerInfo(ui);
        // A panel without a layer record ends the search, and the mask stays off.
        if (layer == kNoLayer) break;
        engine::RectTransform* canvas = FindLayer(layer);
        int index = ui->transform()->GetSiblingIndex();
        mask->transform()->SetParent(canvas, false);
        // The mask takes the panel's index and pushes it up by one: a panel at 2 moves to 3 and
        // draws over the mask at 2. The index means nothing if the panel sits under another
        // parent, so the mask is then not moved.
        if (ui->transform()->parent() == canvas) mask->transform()->SetSiblingIndex(index);
        mask->SetActive(true);
        break;
    }
}

}  // namespace Vessmark
