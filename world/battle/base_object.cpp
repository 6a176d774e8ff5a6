/*
 * Gives the fighting objects their common set-up and their way of finding each other. Init secures
 * the buff list and the collider; the two box searches fill the static buffer `results` and climb
 * from a collider to its fighter through OwnerOf. Because the buffer is shared, a search
 * overwrites the hits of the one before.
 */
#include "world/battle/base_object.h"

#include <cmath>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "world/buffs/buff_control.h"

namespace game {

using engine::Vector3;

BuffControl* BaseObject::BuffControl() const {
    return buffControl.get();
}

void BaseObject::Init() {
    // Inside the class the method BuffControl hides the type of that name, hence the game::
    // prefix. A second Init finds the handle set and adds nothing.
    if (!buffControl) {
        game::BuffControl* control = GetComponent<game::BuffControl>();
        buffControl = control ? control : gameObject()->AddComponent<game::BuffControl>();
    }
    if (!collider) collider = gameObject()->GetComponentInChildren<engine::Collider>(true);
}

namespace {

// Whether components of this dynamic type are fighting objects, learned once per type: the searches ask it
// for every hit, and a failed dynamic_cast across the game's libraries compares type names.
bool IsFighter(const engine::Component& c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(c);
    // Types are matched by type_info address; one with a second type_info in another library gets
    // a second entry with the same answer.
    for (const auto& [t, fighter] : known) {
        if (t == type) return fighter;
    }
    const bool fighter = dynamic_cast<const BaseObject*>(&c) != nullptr;
    known.emplace_back(type, fighter);
    return fighter;
}

}  // namespace

BaseObject* BaseObject::OwnerOf(const engine::Collider* collider) {
    if (!collider) return nullptr;
    for (const engine::GameObject* g = collider->gameObject(); g; g = g->parent()) {
        for (const auto& c : g->components()) {
            if (IsFighter(*c)) return static_cast<BaseObject*>(c.get());
        }
    }
    return nullptr;
}

BaseObject* BaseObject::FindAroundObject(float radius, float width, ObjectGroup group) const {
    const Vector3 at = transform()->position();
    const int n = engine::Physics::OverlapBoxNonAlloc(at, {radius, 10, width / 2}, std::span(results),
                                                      LayerMaskOf(group));
    BaseObject* best = nullptr;
    float bestDx = 0;
    for (int i = 0; i < n; ++i) {
        BaseObject* candidate = OwnerOf(results[static_cast<size_t>(i)]);
        if (!candidate || !candidate->CanBeAttacked()) continue;
        // Depth is left out: from x 0, a candidate at x 2, z 1 beats one at x 3, z 0.
        const float dx = std::fabs(candidate->transform()->position().x - at.x);
        if (!best || dx < bestDx) {
            best = candidate;
            bestDx = dx;
        }
    }
    return best;
}

BaseObject* BaseObject::FindFrontObject(float dis, float width, ObjectGroup group) const {
    // With dis 6 at x 10 the box spans x 10 to 16 facing right and 4 to 10 facing left.
    const Vector3 center = transform()->position() + transform()->right() * (dis / 2);
    const int n = engine::Physics::OverlapBoxNonAlloc(center, {dis / 2, 10, width / 2}, std::span(results),
                                                      LayerMaskOf(group));
    return n > 0 ? OwnerOf(results[0]) : nullptr;
}

}  // namespace game
