// Base of every panel. The panel manager drives the hooks: OnCreate once (with the first show's argument),
// OnShow after every switch-on, OnHide after every switch-off by a hide, OnDestroySelf when the panel
// destroys itself. Overrides call the base so that the events, which the manager's dim mask relies on,
// are still raised.
#pragma once

#include <any>
#include <string>

#include "engine/core/delegate.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/base_mono.h"

namespace Vessmark {

class UIManager;

class BaseUI : public EventMono {
public:
    // Raised just before the panel manager destroys the panel.
    engine::Event<BaseUI*> OnDestroyDirectEvt;
    engine::Event<BaseUI*, const std::any&> OnCreateEvt;
    engine::Event<BaseUI*, const std::any&> OnShowEvt;
    engine::Event<BaseUI*> OnHideEvt;

    // The first call caches the root rectangle and runs OnCreate; later calls do nothing.
    void Initialize(const std::any& arg = {});
    bool IsInitialize() const { return _isInitialize; }
    // Null when the root has no rect transform.
    engine::RectTransform* RectTrans() const { return _rectTransform.get(); }
    // The class name every look-up by name uses ("HUDPanel").
    std::string UIName() const { return ShortTypeName(); }

    // Through the panel manager: switch on and OnShow (no argument, no animation, no mask).
    void Show();
    // Switch off, then OnHide.
    void Hide();
    // OnDestroySelf, then the manager's DestroyUI.
    void DestroySelf();

    virtual void OnHide();
    virtual void OnShow(const std::any& arg);
    virtual void OnDestroySelf() {}
    virtual void OnCreate(const std::any& arg);

private:
    friend class UIManager;
    void InvokDestoryEvt();

    engine::Handle<engine::RectTransform> _rectTransform;
    bool _isInitialize = false;
};

}  // namespace Vessmark
