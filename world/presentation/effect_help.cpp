/*
 * Turns a request for an effect into a pooled object plus a record in `effects`, the list that the
 * whole class shares. The shorter overloads just work out a position and rotation and end in the
 * one that takes both. A record leaves the list through Recycle or, once due, through LateUpdate,
 * and either way it is gone before its object goes back to the builder.
 */
#include "world/presentation/effect_help.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/utility/resources_builder.h"

namespace game {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

Transform* EffectHelp::PlayEffect(std::string_view path, Vector3 position, Quaternion rotation, float life,
                                  Transform* parent) {
    engine::GameObject* obj = ResourcesBuilder::Instance()->GetGameObject(path);
    if (!obj) return nullptr;
    Transform* node = obj->transform();
    node->SetPosition(position);
    node->SetRotation(rotation);
    // Activated after placing, so an object that arrives inactive wakes up in its final pose.
    obj->SetActive(true);
    EffectInfo info;
    info.path = std::string(path);
    info.pos = position;
    info.rotation = rotation;
    info.parent = parent;
    // An absolute time: started at 10 with life 1.5, the record is due at 11.5.
    info.recycleTime = engine::Time::time() + life;
    info.effect = node;
    effects.push_back(std::move(info));
    return node;
}

Transform* EffectHelp::PlayEffect(std::string_view path, Vector3 position, float life) {
    return PlayEffect(path, position, Quaternion::identity(), life, nullptr);
}

Transform* EffectHelp::PlayEffect(std::string_view path, Transform* parent, float life) {
    if (!parent) return PlayEffect(path, Vector3::zero(), Quaternion::identity(), life, nullptr);
    return PlayEffect(path, parent->position(), parent->rotation(), life, parent);
}

Transform* EffectHelp::PlayEffect(std::string_view path, Vector3 position, Transform* parent, float life) {
    return PlayEffect(path, position, parent ? parent->rotation() : Quaternion::identity(), life, parent);
}

Transform* EffectHelp::PlayEffect(std::string_view path, Vector3 position, Vector3 direction, float life,
                                  Transform* parent) {
    Quaternion turn = Quaternion::identity();
    // Just x and y are tested, so (0, 0, 5) gives no turn either; (0, 1, 0) gives 90 degrees.
    if (direction.x != 0 || direction.y != 0) {
        turn = Quaternion::AngleAxis(std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg,
                                     Vector3::forward());
    }
    return PlayEffect(path, position, turn, life, parent);
}

void EffectHelp::Recycle(Transform* node) {
    if (!node) return;
    // Erasing invalidates the iterator, so the walk ends right after the first match.
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (it->effect.get() != node) continue;
        effects.erase(it);
        ResourcesBuilder::Instance()->Recycle(node->gameObject());
        return;
    }
}

void EffectHelp::LateUpdate() {
    const float now = engine::Time::time();
    // Records due are taken out first, so a pool that runs code while recycling cannot change the walk.
    std::vector<engine::Handle<Transform>> due;
    std::erase_if(effects, [&](const EffectInfo& info) {
        // The object is already destroyed, so its record goes without anything being handed back.
        if (!info.effect) return true;
        if (info.recycleTime > now) return false;
        due.push_back(info.effect);
        return true;
    });
    for (auto& h : due) {
        // The handle is resolved again here, because recycling an earlier entry may have destroyed
        // this one.
        if (Transform* t = h.get()) ResourcesBuilder::Instance()->Recycle(t->gameObject());
    }
}

}  // namespace game

ENGINE_REGISTRATION(EffectHelp) {
    engine::TypeRegistry::Get().Component<game::EffectHelp>("EffectHelp");
}
