// A panel base that remembers the one panel of its type.
#pragma once

#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"

namespace Vessmark {

template <class T>
class BaseSingleUI : public BaseUI {
public:
    // The stored panel; when unset or destroyed, the first live panel of T's class name (or null).
    static T* Instance() {
        if (!_instance.get()) _instance = UIManager::Instance()->template FindUI<T>();
        return _instance.get();
    }

    void OnCreate(const std::any& arg) override {
        BaseUI::OnCreate(arg);
        if (!_instance.get()) _instance = static_cast<T*>(this);
    }
    void OnDestroySelf() override {
        BaseUI::OnDestroySelf();
        if (_instance.get() == this) _instance = nullptr;
    }

private:
    static inline engine::Handle<T> _instance;
};

}  // namespace Vessmark
