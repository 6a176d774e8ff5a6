// Everything that fights: the castle directly, the moving fighters through Creature.
//
// The eight virtual operations, in slot order: Init (adds a BuffControl when the object has none and
// keeps it; takes the first collider among the object and its children when `collider` is unset),
// Animation (the skeleton, none for the castle), Group, AttackedPos (the world point attacks aim at),
// AttackedNode (where hits and effects are placed), Root (the node used for targeting), CanBeAttacked
// (whether searches and skills may take it now) and OnInjured (one hit, before the buffs filter it).
// Every hit on a fighter goes through OnInjured.
//
// Box searches query the colliders of the one layer `group` overlapping an axis-aligned box into the one
// shared buffer `results` of 20 (more overlaps are cut to the first 20 in enable order) and allocate
// nothing:
//   FindAroundObject(radius, width, group): box centred on the searcher, half extents (radius, 10,
//     width / 2); of the hits whose BaseObject (on the collider or a parent) CanBeAttacked, the one with
//     the smallest |x - searcher x| (the earlier hit on a tie); null when none.
//   FindFrontObject(dis, width, group): box centred dis / 2 along the searcher's right axis, half extents
//     (dis / 2, 10, width / 2); the BaseObject of the first hit, attackable or not.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "world/battle/object_group.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class BuffControl;
class EntityComponent;

class BaseObject : public engine::Component {
public:
    static constexpr int kResultCount = 20;

    engine::Handle<EntityComponent> EntityCom;  // view mirroring; nothing in the game sets or reads it
    int maxHp = 0;
    int hp = 0;
    float speed = 0;
    engine::Handle<game::BuffControl> buffControl;
    engine::Handle<engine::Collider> collider;
    // The one result buffer of every box search.
    static inline std::array<engine::Collider*, kResultCount> results{};

    int MaxHP() const { return maxHp; }
    int HP() const { return hp; }
    float Speed() const { return speed; }
    // The object's buff list; null before Init.
    game::BuffControl* BuffControl() const;

    virtual void Init();
    virtual engine::SkeletonAnimation* Animation() const = 0;
    virtual ObjectGroup Group() const = 0;
    virtual engine::Vector3 AttackedPos() const = 0;
    virtual engine::Transform* AttackedNode() const = 0;
    virtual engine::Transform* Root() const = 0;
    virtual bool CanBeAttacked() const = 0;
    virtual void OnInjured(int damage) = 0;

    BaseObject* FindAroundObject(float radius, float width, ObjectGroup group) const;
    BaseObject* FindFrontObject(float dis, float width, ObjectGroup group) const;

    // The fighting object a collider belongs to (on its object or a parent), or null.
    static BaseObject* OwnerOf(const engine::Collider* collider);
};

}  // namespace game
