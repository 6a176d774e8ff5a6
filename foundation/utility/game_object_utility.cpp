#include "foundation/utility/game_object_utility.h"

#include "engine/core/scene.h"

namespace game {

engine::GameObject* GameObjectUtility::FindOrNew(std::string_view name, bool keepAcrossSceneLoads) {
    if (auto* found = engine::GameObject::Find(name)) return found;
    auto* go = engine::GameObject::Create(std::string(name));
    if (keepAcrossSceneLoads) engine::SceneManager::DontDestroyOnLoad(go);
    return go;
}

}  // namespace game
