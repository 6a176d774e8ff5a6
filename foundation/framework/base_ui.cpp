/*
 * Show, Hide and DestroySelf hand the panel to the manager, while the base hooks here just raise
 * their events with the panel as argument.
 */
#include "foundation/framework/base_ui.h"

#include "foundation/framework/ui_manager.h"

namespace Vessmark {

void BaseUI::Initialize(const std::any& arg) {
    if (_isInitialize) return;
    // Set before OnCreate runs, so an Initialize call made from inside the hook returns at once.
    _isInitialize = true;
    _rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    OnCreate(arg);
}

void BaseUI::Show() {
    UIManager::Instance()->Show(this);
}

void BaseUI::Hide() {
    UIManager::Instance()->Hide(this);
}

void BaseUI::DestroySelf() {
    OnDestroySelf();
    UIManager::Instance()->DestroyUI(this);
}

void BaseUI::OnHide() {
    OnHideEvt.Invoke(this);
}

void BaseUI::OnShow(const std::any& arg) {
    OnShowEvt.Invoke(this, arg);
}

void BaseUI::OnCreate(const std::any& arg) {
    OnCreateEvt.Invoke(this, arg);
}

void BaseUI::InvokDestoryEvt() {
    OnDestroyDirectEvt.Invoke(this);
}

}  // namespace Vessmark
