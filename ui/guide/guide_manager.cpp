#include "ui/guide/guide_manager.h"

#include "engine/bt/variable.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "world/run/guide_check.h"
#include "world/run/panels.h"

ENGINE_REGISTRATION(GuideManager) {
    engine::TypeRegistry::Get().Component<game::GuideManager>("GuideManager");
    // The world only knows the check by this interface; every runtime gets it from the start.
    engine::Runtime::AddModuleInstaller([](engine::Runtime&) {
        game::GuideCheck::Register([] { game::GuideManager::Instance()->CheckGuide(); });
    });
}

namespace game {

void GuideManager::CheckGuide() {
    Vessmark::BaseUI* panel = Panels::Create(kPanel, kLayer, {}, true, false);
    if (panel) Vessmark::UIManager::Instance()->Show(panel);
}

bool GuideManager::Running() {
    return engine::bt::GlobalVariables::GetValue<bool>(kRunningVariable, false);
}

}  // namespace game
