#include "ui/guide/guide_manager.h"

#include "engine/bt/variable.h"
#include "engine/core/registry.h"

namespace game {

ENGINE_REGISTRATION(GuideManager) {
    engine::TypeRegistry::Get().Component<GuideManager>("GuideManager");
}

bool GuideManager::Running() const {
    return engine::bt::GlobalVariables::GetValue<bool>(kRunningVariable, false);
}

}  // namespace game
