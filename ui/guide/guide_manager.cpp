#include "ui/guide/guide_manager.h"

#include "engine/bt/variable.h"

namespace game {

bool GuideManager::Running() {
    return engine::bt::GlobalVariables::GetValue<bool>(kRunningVariable, false);
}

}  // namespace game
