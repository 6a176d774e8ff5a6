// Template names and fields of the framework's components (one place, so bases come first).
#include "engine/core/registry.h"
#include "foundation/framework/base_mono.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"

namespace Vessmark {

ENGINE_REGISTRATION(FrameworkUI) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<BaseMono>("Vessmark.BaseMono");
    r.Component<EventMono>("Vessmark.EventMono").Base<BaseMono>();
    r.Component<BaseUI>("Vessmark.BaseUI").Base<EventMono>();
    r.Component<UIManager>("Vessmark.UIManager")
        .Field("maskColor", &UIManager::maskColor)
        .Field("_uiPath", &UIManager::_uiPath);
    r.Component<Toast>("Toast").Base<BaseUI>().Field("tip", &Toast::tip);
}

}  // namespace Vessmark
