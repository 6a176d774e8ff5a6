/*
 * Looks up scene objects by name. FindOrNew creates the object it cannot find, while the child
 * searches answer null. FindChild sees direct children only, and FindChildByName the whole
 * subtree.
 */
#include "foundation/utility/game_object_utility.h"

#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace game {

engine::GameObject* GameObjectUtility::FindOrNew(std::string_view name, bool keepAcrossSceneLoads) {
    if (auto* found = engine::GameObject::Find(name)) return found;
    auto* go = engine::GameObject::Create(std::string(name));
    // Only a new object is marked; one that was found keeps the lifetime it had.
    if (keepAcrossSceneLoads) engine::SceneManager::DontDestroyOnLoad(go);
    return go;
}

engine::GameObject* GameObjectUtility::FindChild(const engine::GameObject* go, std::string_view name) {
    if (!go) return nullptr;
    for (const auto& child : go->children()) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

engine::Transform* TransformUtility::FindChildByName(engine::Transform* t, std::string_view name) {
    if (!t) return nullptr;
    // The start itself counts, and the walk is depth first: a match deep under child 0 wins over
    // child 1 itself.
    if (t->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i) {
        if (auto* found = FindChildByName(t->GetChild(i), name)) return found;
    }
    return nullptr;
}

bool TransformUtility::PlayEffect2(engine::Transform*, std::string_view, float) {
    return true;
}

void TransformUtility::ResourcesLoad() {}

ENGINE_REGISTRATION(ReflectionTool) {
    engine::TypeRegistry::Get().Component<ReflectionTool>("ReflectionTool");
}

}  // namespace game
