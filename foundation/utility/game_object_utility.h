// Scene-object and transform helpers.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

struct GameObjectUtility {
    // The scene object of that name; when there is none, a new empty root object of that name, kept across
    // scene loads when asked.
    static engine::GameObject* FindOrNew(std::string_view name, bool keepAcrossSceneLoads = false);
    // The object's component of the type, added when missing; null for no object.
    template <class T>
    static T* GetComponentOrAdd(engine::GameObject* go) {
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
    // The direct child of that name (inactive ones included), or null.
    static engine::GameObject* FindChild(const engine::GameObject* go, std::string_view name);
};

struct TransformUtility {
    template <class T>
    static T* GetComponentOrAdd(engine::Transform* t) {
        return GameObjectUtility::GetComponentOrAdd<T>(t ? t->gameObject() : nullptr);
    }
    // Depth first: the transform itself, then each child's subtree in order; null when no node has the name.
    static engine::Transform* FindChildByName(engine::Transform* t, std::string_view name);
    // Kept for callers of the library; neither does anything (the first answers true).
    static bool PlayEffect2(engine::Transform* t, std::string_view effectName, float duration);
    static void ResourcesLoad();
};

// An empty scene component.
class ReflectionTool : public engine::Component {};

}  // namespace game
