// The moving fighters' base (heroes, monsters, bosses, the story monster). The unit layout every fighter
// template follows:
//   <unit>        the node at the logical position on the ground plane (x along the field, y the ground
//                 height, z depth); a direct child "body" holds the box collider
//   root          the skeleton, the renderer and the HitEffect, drawn at GameHelp::ConvertCoord3To2 of
//                 the unit's position (placed after the frame's updates)
//   root/shoot    where its skills and projectiles start
//   root/hud      where the HP bar and the damage numbers show
//   hit           where attacks land
//
// Init: BaseObject::Init, then, where unset, the first skeleton and renderer among the children and the
// nodes above; IsDestroy false; SpawnCount one higher (a pooled object comes back as a new creature, and
// whoever kept it can tell). The registry calls Play once after creation and OnUpdate every frame.
// Dead plays "die" (not looping, speed 1, mix 0.2 s) and sets IsDestroy when that entry completes; a rig
// without "die" plays the empty animation, which completes at the next update; a creature without an
// animation state is marked at once, so no creature dies for ever. Dead also clears the buffs (each gets
// its OnDie) and moves the collider to layer 0.
//
// MoveToTarget(target): one step of speed x frame time towards (target x, ground height, target z); a step
// that ends within squared distance 1e-4 snaps onto the target and answers true; otherwise the unit faces
// along the remaining x (right when it is above 0, else left: a half turn about up, mirrored) and stands
// on the step at the ground height.
// GetTargetPos(target, dis, minDis, facing): with a the x of the target's Root and [L, R] = FightRange:
// the left side [a - dis, a - minDis] when L < a - minDis, unless R > a + minDis too and the target is
// left of the unit, then the right side [a + minDis, a + dis]; else the right side when R > a + minDis;
// else a itself. The answer is (own x clamped into that side, target y, target z); `facing` is right when
// that x is right of the unit, else left.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "world/battle/base_object.h"

namespace engine {
class Renderer;
}

namespace game {

class HitEffect;

class Creature : public BaseObject {
public:
    static constexpr const char* kAtkInfoEffect = "Effect/UiEffect/P_FlyWord_01";

    // Called with the creature when a hit lands (the wave director points it at its own event).
    std::function<void(Creature*)> Injured;
    bool IsDestroy = false;
    engine::Vector2 FightRange;  // (min x, max x)
    engine::Handle<game::HitEffect> hitEffect;
    engine::Handle<engine::Transform> hud;
    engine::Handle<engine::Transform> hit;
    engine::Handle<engine::Transform> shoot;
    engine::Handle<engine::SkeletonAnimation> ani;
    engine::Handle<engine::Renderer> renderer;

    engine::Transform* HUD() const { return hud.get(); }
    engine::Transform* Shoot() const { return shoot.get(); }
    bool IsDead() const { return hp <= 0; }
    // How many times this object was set up as a creature (once a spawn from its pool).
    int SpawnCount() const { return spawnCount_; }

    void Init() override;
    engine::SkeletonAnimation* Animation() const override;
    engine::Vector3 AttackedPos() const override;
    engine::Transform* AttackedNode() const override { return hit.get(); }
    engine::Transform* Root() const override { return transform(); }
    bool CanBeAttacked() const override { return false; }
    // Raises Injured; each kind calls this after its own checks.
    void OnInjured(int damage) override;
    virtual void Play() {}
    virtual void OnUpdate() {}
    virtual void Dead();

    bool MoveToTarget(engine::Vector3 target);
    engine::Vector3 GetTargetPos(const BaseObject* target, float dis, float minDis,
                                 engine::Vector3& facing) const;
    bool IsInFightRange() const;
    // Restarts the hit flash of the child HitEffect, when there is one.
    void PlayHitEffect();
    // "-" and the damage in the fly-word effect at "root/hud", facing right, for 1 s, unparented.
    void PlayAtkInfoEffect(int damage);

    // Without a caller in the game.
    void Hide();
    bool OverlapPoint(engine::Vector3 point) const;
    void Destory() { IsDestroy = true; }
    void Destroy() { IsDestroy = true; }

protected:
    // The skeleton's node at the drawn position of the unit.
    void LateUpdate() override;

private:
    int spawnCount_ = 0;
};

}  // namespace game
