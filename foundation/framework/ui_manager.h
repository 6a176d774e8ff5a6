// The panel manager: opens panels by class name from their templates ("UI/" + class name), keeps one live
// panel per class when asked to reuse, puts each on a numbered layer canvas ("layer-" + number, drawn in
// ascending order) and keeps one dim mask ("MaskLayer") directly behind the newest shown panel that asked
// for it. A missing template raises "UI创建失败:" + name, every time, without loading it again.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/resources/prefab.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_animation.h"
#include "foundation/utility/singleton.h"

namespace Vessmark {

class UIInfoData {
public:
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    int _layer = 0;
};

class UIManager : public NormalSingleMono<UIManager> {
public:
    static constexpr int kNoLayer = -999;

    engine::Color maskColor{0, 0, 0, 0.3f};
    std::string _uiPath = "UI";

    // The default panel animations (no caller passes one).
    static IUIAnimation* ShowAnima();
    static IUIAnimation* HideAnima();

    BaseUI* Show(std::string_view uiName, int layer = 4, bool useMask = true, bool useInstance = true,
                 const std::any& param = {}, IUIAnimation* animation = nullptr);
    template <class T>
    T* Show(int layer = 4, bool useMask = true, bool useInstance = true, const std::any& param = {},
            IUIAnimation* animation = nullptr) {
        return dynamic_cast<T*>(Show(ClassNameOf<T>(), layer, useMask, useInstance, param, animation));
    }
    BaseUI* CreateUI(std::string_view uiName, int layer = 4, const std::any& param = {},
                     bool useInstance = true, bool useMask = false);
    // Switches an existing panel on and announces it; nothing for a null or destroyed panel.
    void Show(BaseUI* bi, IUIAnimation* animation = nullptr, const std::any& param = {});
    // Nothing for a null panel.
    void Hide(BaseUI* bi, IUIAnimation* animation = nullptr);
    void Hide(std::string_view uiName);
    void HideAllExcept(const std::vector<std::string>& uiNames);
    void DestroyUI(BaseUI* bi, IUIAnimation* animation = nullptr);
    void DestroyAllUI();
    BaseUI* ChangeSceneUI(std::string_view uiName, int layer = 4, bool useMask = true,
                          bool useInstance = true, const std::any& param = {},
                          IUIAnimation* animation = nullptr);

    BaseUI* FindUI(std::string_view uiName) const;
    template <class T>
    T* FindUI() const {
        return dynamic_cast<T*>(FindUI(ClassNameOf<T>()));
    }
    std::vector<BaseUI*> FindUIs(std::string_view uiName) const;
    // Panels whose type is exactly T.
    template <class T>
    std::vector<T*> FindUIs() const {
        std::vector<T*> out;
        for (BaseUI* ui : LivePanels()) {
            if (typeid(*ui) == typeid(T)) out.push_back(static_cast<T*>(ui));
        }
        return out;
    }
    bool HasShow(std::string_view uiName) const;
    void GetCurrentShowPanel(std::vector<std::string>& names) const;
    int FindUILayerInfo(const BaseUI* ui) const;
    UIInfoData* FindUIInfo(const BaseUI* ui);
    void SetLayerInfo(const BaseUI* ui, int layer);
    void ChangeLayer(BaseUI* bi, int layer, bool useLocalPosition = true, bool useLocalRotation = true);
    engine::RectTransform* FindLayer(int layer);
    void PutCustomObject(engine::Transform* t, int layer = 4);
    static void Put(engine::Transform* t, engine::Transform* parent, bool useLocalPosition = false,
                    bool useLocalRotation = false);
    void UpdateLastMask();

    // For tests and tools.
    engine::GameObject* mask() const { return _mask.get(); }
    std::vector<BaseUI*> LivePanels() const;
    std::vector<BaseUI*> MaskedPanels() const;

    template <class T>
    static std::string ClassNameOf() {
        return engine::TypeNameOf(typeid(T), false);
    }

protected:
    void Awake() override;

private:
    struct CachedTemplate {
        engine::Handle<engine::Prefab> prefab;
        bool missing = false;
    };

    void InstallMask(BaseUI* ui);
    void UninstallMask(BaseUI* ui);
    bool IsMasked(const BaseUI* ui) const;
    void SortMask();
    void OnMaskPanelShow(BaseUI* ui, const std::any& arg);
    void OnMaskPanelHide(BaseUI* ui);
    void OnMaskPanelDestroy(BaseUI* ui);
    void Forget(BaseUI* ui);

    std::map<int, engine::Handle<engine::RectTransform>> _layers;
    engine::Handle<engine::GameObject> _layerTemplate;
    std::map<std::string, CachedTemplate, std::less<>> _templates;
    std::vector<engine::Handle<BaseUI>> _allInstanceUI;
    std::map<int64_t, std::unique_ptr<UIInfoData>> _uiInfoData;  // by the panel's instance id
    engine::Handle<engine::GameObject> _mask;
    std::vector<engine::Handle<BaseUI>> _maskUi;
};

}  // namespace Vessmark
