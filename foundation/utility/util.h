// The game's static helpers: the clock of every saved timestamp, and small operations on scene objects.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace game {

struct Util {
    // Whole seconds of local wall-clock time since 2000-01-01 00:00 (toward zero, saturated to 32 bits).
    // Every saved timestamp uses it; it follows the engine's wall clock, so tests and the simulation set it.
    static int32_t CurrentTimeToSeconds();
    // Seconds of wall-clock time since Util was first used.
    static float GetCurrentTime();
    // The wall-clock time at first use, in milliseconds since 0001-01-01 00:00.
    static double BeginTime();

    template <class T>
    static T* AddMissingComponent(engine::GameObject* go) {
        if (!go) return nullptr;
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
    template <class T>
    static T* AddMissingComponent(const engine::Component* c) {
        return c ? AddMissingComponent<T>(c->gameObject()) : nullptr;
    }

    // A random point over the box's horizontal area (x and z within its world bounds) at its centre height.
    static engine::Vector3 GetRandomPos(const engine::BoxCollider& box);

    // Local position zero, identity rotation, scale one; an interface rectangle also fills its parent
    // (anchors 0 to 1, zero offsets and size delta, pivot in the middle).
    static void Normalize(engine::Transform* t);
    static void Normalize(engine::GameObject* go);

    // Sets the layer of the object and of all its descendants.
    static void ChangeLayer(engine::GameObject* go, int layer);
    static void ChangeLayer(engine::Transform* t, int layer);
    // The direct children with exactly that name.
    static std::vector<engine::Transform*> FindAllChild(const engine::Transform* t, std::string_view name);
    // Depth first, the transform included; below a match the search does not descend.
    static std::vector<engine::Transform*> GetAllChild(engine::Transform* t, std::string_view name);
    static void GetAll(engine::Transform* t, std::string_view name, std::vector<engine::Transform*>& out);
    // The transform itself when it has the name, else its direct child of that name, else the first match
    // depth first among its children's subtrees; null when none.
    static engine::Transform* FindChildRecursive(engine::Transform* t, std::string_view name);
    // The first component T on the transform or, depth first, on its descendants.
    template <class T>
    static T* FindChildrecursive(const engine::Transform* t) {
        if (!t) return nullptr;
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
        for (int i = 0; i < t->childCount(); ++i) {
            if (T* c = FindChildrecursive<T>(t->GetChild(i))) return c;
        }
        return nullptr;
    }
    // The component T of the first direct child that has one.
    template <class T>
    static T* FindType(const engine::GameObject* go) {
        if (!go) return nullptr;
        for (const auto& child : go->children()) {
            if (T* c = child->GetComponent<T>()) return c;
        }
        return nullptr;
    }
};

}  // namespace game
