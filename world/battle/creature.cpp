/*
 * Gives the moving fighters their set-up, movement, aim and death. Init finds the parts of the
 * unit and comes first, as the other methods work through those handles. The unit's own transform
 * holds the logical position, which MoveToTarget changes and GetTargetPos reads, while LateUpdate
 * places the visible skeleton from it. Dead marks the object through IsDestroy and does not remove
 * it itself.
 */
#include "world/battle/creature.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/hit_effect.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/game_help.h"

namespace game {

using engine::Transform;
using engine::Vector3;

void Creature::Init() {
    BaseObject::Init();
    Transform* self = transform();
    if (!ani) ani = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (!shoot) shoot = self->Find("root/shoot");
    if (!hit) hit = self->Find("hit");
    if (!hud) hud = self->Find("root/hud");
    if (!renderer) renderer = gameObject()->GetComponentInChildren<engine::Renderer>(true);
    IsDestroy = false;
    ++spawnCount_;
}

engine::SkeletonAnimation* Creature::Animation() const {
    return ani.get();
}

Vector3 Creature::AttackedPos() const {
    const Transform* node = hit.get();
    return node ? node->position() : transform()->position();
}

// hp is not touched here; the listener learns that a hit landed, not how large it was.
void Creature::OnInjured(int /*damage*/) {
    if (Injured) Injured(this);
}

void Creature::Dead() {
    engine::SkeletonAnimation* skeleton = ani.get();
    engine::TrackEntryPtr entry;
    if (skeleton) {
        RigAnimationTool::PlayAnimation(skeleton, "die", false, 1, 0.2f, false);
        if (skeleton->state()) entry = skeleton->state()->GetCurrent(0);
    }
    if (entry) {
        // The hook takes itself off its entry when it fires.
        auto token = std::make_shared<int>(0);
        engine::Handle<Creature> self(this);
        *token = entry->AddComplete([self, token](engine::TrackEntry& done) {
            done.RemoveComplete(*token);
            if (Creature* c = self.get()) c->IsDestroy = true;
        });
    } else {
        IsDestroy = true;
    }
    if (game::BuffControl* buffs = BuffControl()) buffs->Clear();
    // Takes the body off its group's layer, so searches for that group pass over it while the
    // death plays.
    if (engine::Collider* c = collider.get()) c->gameObject()->SetLayer(0);
}

bool Creature::MoveToTarget(Vector3 target) {
    const float ground = GameHelp::GroundHeight();
    const Vector3 goal{target.x, ground, target.z};
    Transform* self = transform();
    const Vector3 step = Vector3::MoveTowards(self->position(), goal, speed * engine::Time::deltaTime());
    // The limit is a squared distance, so the snap starts below 0.01 units. With speed 2 and a
    // frame of 0.5 s the step is 1: from x 0 towards 3 the unit lands on 1.
    if ((goal - step).sqrMagnitude() < 1e-4f) {
        self->SetPosition(goal);
        return true;
    }
    self->SetRight(goal.x - step.x > 0 ? Vector3::right() : Vector3::left());
    self->SetPosition({step.x, ground, step.z});
    return false;
}

Vector3 Creature::GetTargetPos(const BaseObject* target, float dis, float minDis, Vector3& facing) const {
    const Transform* root = target->Root();
    const Vector3 at = root ? root->position() : target->transform()->position();
    const float a = at.x;
    const float own = transform()->position().x;
    const float left = FightRange.x, right = FightRange.y;
    float x = a;
    // With a 10, minDis 1, dis 3 and a FightRange of 0 to 20, a unit at 0 is sent to 7 facing
    // right; one at 15 gets the right side, 11 to 13, and is sent to 13 facing left. minDis must
    // not exceed dis, as std::clamp needs ordered bounds.
    if (left < a - minDis) {
        x = right > a + minDis && a < own ? std::clamp(own, a + minDis, a + dis)
                                          : std::clamp(own, a - dis, a - minDis);
    } else if (right > a + minDis) {
        x = std::clamp(own, a + minDis, a + dis);
    }
    facing = x > own ? Vector3::right() : Vector3::left();
    return {x, at.y, at.z};
}

bool Creature::IsInFightRange() const {
    // Both ends are excluded: in a range of 0 to 20, x 0 is outside.
    const float x = transform()->position().x;
    return FightRange.x < x && x < FightRange.y;
}

void Creature::PlayHitEffect() {
    // Sought on first use, not in Init; a unit without one searches again at the next call.
    if (!hitEffect) hitEffect = gameObject()->GetComponentInChildren<game::HitEffect>(true);
    if (game::HitEffect* flash = hitEffect.get()) flash->Play();
}

void Creature::PlayAtkInfoEffect(int damage) {
    const Transform* anchor = hud.get();
    const Vector3 at = anchor ? anchor->position() : transform()->position();
    Transform* word = EffectHelp::Instance()->PlayEffect(kAtkInfoEffect, at, Vector3::right(), 1.0f);
    if (!word) return;
    if (auto* text = word->gameObject()->GetComponentInChildren<engine::Text>(true))
        text->text = "-" + std::to_string(damage);
}

void Creature::Hide() {
    if (engine::Renderer* r = renderer.get()) r->SetEnabled(false);
}

bool Creature::OverlapPoint(Vector3 /*point*/) const {
    return false;
}

void Creature::LateUpdate() {
    if (engine::SkeletonAnimation* skeleton = ani.get())
        skeleton->transform()->SetPosition(GameHelp::ConvertCoord3To2(transform()->position()));
}

}  // namespace game
