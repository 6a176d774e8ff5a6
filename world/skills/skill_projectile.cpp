/*
 * Moves a sub skill through the battle space along a line, a pursuit or an arc, and mirrors each
 * step onto its drawn Root. Init must run first: it fetches speed and ground, then lets OnInit
 * read the launch from the transform. After that each Update takes one Fly step, or ends the
 * flight at once if OnInit set stuck_. All endings pass through OnFinish, which reports to
 * FinishCallback.
 */
#include "world/skills/skill_projectile.h"

#include <cmath>

#include <fmt/format.h>

#include "data/tables/game_other_config.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "world/run/game_help.h"
#include "world/skills/sub_skill.h"

namespace game {

namespace {
constexpr float kTiny = 1e-6f;
constexpr float kFollowReach = 0.01f;

engine::Quaternion TurnAboutZ(engine::Vector3 direction, engine::Quaternion keep) {
    // atan2 of two zeros gives 0 and would snap the object to face right, so the old rotation is
    // kept. Otherwise (0, 1) gives 90 degrees and (-1, 0) gives 180.
    if (std::abs(direction.x) < kTiny && std::abs(direction.y) < kTiny) return keep;
    return engine::Quaternion::AngleAxis(std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg,
                                         {0, 0, 1});
}

// The position of the target object's own node while it is alive, else the point.
engine::Vector3 AimOf(const SubSkill* owner, bool needsAttackable) {
    const BaseObject* target = owner ? owner->SelectObject.get() : nullptr;
    if (target && (!needsAttackable || target->CanBeAttacked())) return target->transform()->position();
    return owner ? owner->SelectPos : engine::Vector3{};
}
}  // namespace

void SkillProjectile::Init(SubSkill* o) {
    owner = o;
    ground = GameHelp::GroundHeight();
    speed = o && o->Cfg ? o->Cfg->speed : 0;
    finished_ = false;
    stuck_ = false;
    // Has to come before SetPosAndForward, which drops the depth part of the right axis: (0.6, 0,
    // 0.8) becomes (1, 0, 0), and an arrow would lose its z velocity.
    OnInit();
    SetPosAndForward(transform()->position(), transform()->right());
}

void SkillProjectile::SetPosAndForward(engine::Vector3 position, engine::Vector3 direction) {
    engine::Transform* t = transform();
    t->SetPosition(position);
    t->SetRotation(TurnAboutZ(direction, t->rotation()));
    if (SubSkill* o = owner.get()) {
        if (engine::GameObject* shown = o->Root()) {
            engine::Transform* r = shown->transform();
            r->SetPosition(GameHelp::ConvertCoord3To2(position));
            r->SetRotation(TurnAboutZ(GameHelp::ConvertForward3To2(direction), r->rotation()));
        }
    }
}

void SkillProjectile::OnFinish() {
    if (finished_) return;
    // Set before the callback, so a callback that leads back here does nothing.
    finished_ = true;
    SetEnabled(false);
    if (FinishCallback) FinishCallback(this);
}

void SkillProjectile::Update() {
    if (finished_) return;
    // The ending waits for the first Update, so a FinishCallback assigned after Init is still
    // called. The reported flag sits on the shared asset, which keeps many skills of one asset to
    // a single warning.
    if (stuck_) {
        const SubSkill* o = owner.get();
        const SkillData* a = o ? o->Asset.get() : nullptr;
        if (a && !a->reportedFlight) {
            a->reportedFlight = true;
            engine::Debug::LogWarning(fmt::format(
                "Sub skill \"{}\": its flight can never end (speed {}, gravity {}); it ends where it starts",
                a->path(), speed, GameOtherConfig::Instance()->gravity));
        }
        OnFinish();
        return;
    }
    Fly();
}

void LineProjectile::OnInit() {
    curDis = 0;
    const SubSkill* o = Owner();
    const engine::Vector3 from = transform()->position();
    const engine::Vector3 d = AimOf(o, false) - from;
    if (d.sqrMagnitude() > kTiny * kTiny) transform()->SetRight(d.normalized());
    distance = (o && o->Cfg ? o->Cfg->distance : 0) + 5;
    // A flight that counts no distance and never falls, or does not move, never ends.
    const bool moves = d.sqrMagnitude() > kTiny * kTiny && speed > 0;
    // Only x travel adds to curDis and only falling reaches the ground, so a target straight
    // above, or apart in z alone, would give an endless flight.
    const bool ends = std::abs(d.x) > kTiny || d.y < -kTiny;
    stuck_ = !moves || !ends;
}

void LineProjectile::Fly() {
    engine::Vector3 position = transform()->position();
    if (distance >= curDis) {
        const engine::Vector3 right = transform()->right();
        const engine::Vector3 step = right * (speed * engine::Time::deltaTime());
        // With a right axis of (0.6, -0.8, 0), speed 10 and a frame of 0.1 s, the step is (0.6,
        // -0.8, 0) and curDis grows by 0.6. The step that passes the range is still taken, then
        // the flight ends in the same frame.
        curDis += std::abs(step.x);
        position = position + step;
        SetPosAndForward(position, right);
    }
    if (curDis > distance || position.y <= ground) OnFinish();
}

void FollowProjectile::OnInit() {
    up = 0.12f;
    factor = 0.12f;
    stuck_ = speed <= 0;
}

engine::Vector3 FollowProjectile::Aim() const {
    return AimOf(Owner(), true);
}

void FollowProjectile::Fly() {
    // The lifts shrink geometrically, so together they stay below 0.1164 / 0.03 = 3.88 units
    // however long the pursuit lasts.
    up *= 0.97f;
    const engine::Vector3 aim = Aim();
    const engine::Vector3 old = transform()->position();
    engine::Vector3 next = old + engine::Vector3{0, up, 0};
    // Starts from the lifted point and stops at the aim without overshooting, so the reach test
    // below can succeed even at high speed.
    next = engine::Vector3::MoveTowards(next, aim, speed * engine::Time::deltaTime());
    SetPosAndForward(next, next - old);
    if (engine::Vector3::Distance(next, aim) < kFollowReach) OnFinish();
}

void Archery::OnInit() {
    g = GameOtherConfig::Instance()->gravity;
    const engine::Vector3 r = transform()->right();
    const engine::Vector3 h{r.x, 0, r.z};
    const float length = h.magnitude();
    // A nearly vertical launch would divide by a length close to zero below, so it gets vertical
    // speed only.
    if (length < 1e-4f) {
        spdh = {};
        spdv = (r.y > 0 ? 1.0f : r.y < 0 ? -1.0f : 0.0f) * speed;
    } else {
        // The horizontal part alone has the full speed. For a right axis of (0.6, 0.8, 0) and
        // speed 10, spdh is (10, 0, 0) and spdv is 0.8 / 0.6 x 10, about 13.3.
        spdh = h * (speed / length);
        spdv = r.y / length * speed;
    }
    // Without a pull down an arrow that does not fall already never lands.
    stuck_ = g >= 0;
}

void Archery::Fly() {
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 old = transform()->position();
    // The move uses the speed from before this frame's gravity: with spdv 5, g -10 and 0.1 s the
    // arrow rises 0.5, and only then does spdv drop to 4.
    const engine::Vector3 next = old + engine::Vector3{0, spdv * dt, 0} + spdh * dt;
    spdv += g * dt;
    SetPosAndForward(next, next - old);
    if (next.y <= ground) OnFinish();
}

void Archery::Prognosis() {
    const SubSkill* o = Owner();
    if (!o) return;
    const engine::Vector3 d = o->SelectPos - transform()->position();
    engine::Vector3 launch;
    // If Ballistic answers false, the arrow is pointed straight at SelectPos; when it already
    // stands there, its axis is left alone.
    if (SkillBase::Ballistic(d, speed, g, launch)) {
        transform()->SetRight(launch);
    } else if (d.sqrMagnitude() > 0) {
        transform()->SetRight(d);
    }
}

}  // namespace game
