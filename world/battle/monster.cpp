/*
 * Runs a monster from its spawn to its death or its walk home. Init sets the figures and creates
 * the skills; OnUpdate then steps a state machine in which RefreshTarget picks a hero or the
 * castle, ApproachPoint says where to stand and PlaySkill aims the strike. The first skill in the
 * list sets the reach, while the first ready one is played. OnInjured can lead to Dead and Win
 * leads to Finish, and both release the skills. Boss builds on this with a sound, a saved level
 * and a task message at its death.
 */
#include "world/battle/monster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/save/player_data.h"
#include "data/tables/config_records.h"
#include "data/tables/game_other_config.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "foundation/messaging/msg_center.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/game_help.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"

namespace game {

using engine::Vector3;

namespace {

// Adds in 64 bits and cuts the result to the int range, so 2147483647 plus 1 stays 2147483647
// instead of overflowing.
int SaturatedSum(int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

// A speed of 1.5 over a base of 3 plays the walk at half rate; without a positive base the speed
// itself is the rate.
float WalkAnimationSpeed(float speed) {
    const float base = GameOtherConfig::Instance()->monsterBaseMoveSpeed;
    return base > 0 ? speed / base : speed;
}

}  // namespace

// OnInjured asks this first, so damage that reaches a monster outside the fight range is dropped.
bool Monster::CanBeAttacked() const {
    return hp > 0 && isActiveAndEnabled() && IsInFightRange();
}

void Monster::Init(int hpValue, int atk, float speedValue, const std::vector<int>& skillIDs, int expValue) {
    Creature::Init();
    exp = expValue;
    speed = speedValue;
    maxHp = hp = hpValue;
    if (engine::Renderer* r = renderer.get()) r->SetEnabled(true);
    state = State::Born;
    attackTarget = nullptr;
    lastTime = 0;
    Face(false);
    if (engine::Collider* c = collider.get())
        c->gameObject()->SetLayer(static_cast<int>(ObjectGroup::Monster));
    // Emptying the list first keeps a second Init from adding its skills to those of the first.
    ReleaseSkills();
    for (int id : skillIDs) {
        MainSkill* skill = SkillManager::Instance()->CreateMainSkill(id, this);
        if (!skill) continue;  // the factory names what it could not make
        // The monster's attack comes on top of the skill's own: 20 from the Cfg and 15 from the
        // caller give 35.
        skill->ModifyAtk(SaturatedSum(skill->Cfg ? skill->Cfg->atk : 0, atk));
        skills.emplace_back(skill);
    }
}

void Monster::ReleaseSkills() {
    if (SkillManager::HasInstance()) {
        for (auto& s : skills)
            if (MainSkill* skill = s.get()) SkillManager::Instance()->DestorySkill(skill);
    }
    // The list is emptied even without a manager, so no handle outlives the release.
    skills.clear();
}

// Without a first skill the reach is 0, which lets ApproachPoint lead right up to the castle's hit
// point.
float Monster::Reach() const {
    const MainSkill* first = skills.empty() ? nullptr : skills.front().get();
    return first ? first->Distance() : 0;
}

bool Monster::AnySkillPlaying() const {
    return std::any_of(skills.begin(), skills.end(), [](const auto& s) { return s && s->IsPlaying(); });
}

MainSkill* Monster::FirstReadySkill() const {
    for (const auto& s : skills)
        if (MainSkill* skill = s.get(); skill && skill->IsReady()) return skill;
    return nullptr;
}

void Monster::Face(bool right) {
    transform()->SetRight(right ? Vector3::right() : Vector3::left());
}

void Monster::ChangeState(State next) {
    if (next == state) return;
    state = next;
    if (next == State::Move) {
        RigAnimationTool::PlayAnimation(ani.get(), "move", true, WalkAnimationSpeed(speed), 0.2f, false);
    } else if (next == State::Idle) {
        RigAnimationTool::PlayAnimation(ani.get(), "idle", true, 1, 0.2f, false);
    }
}

// Heroes are looked for before the castle, and a monster already aiming at the castle skips the
// second search. When nothing is found the old target stays. Despite its name, lastTime holds the
// time from which the next timed search is due.
void Monster::RefreshTarget() {
    const BaseObject* current = attackTarget.get();
    const bool atCastle = current && current->Group() == ObjectGroup::Battlefiled;
    BaseObject* found = FindAroundObject(20, 0.1f, ObjectGroup::Hero);
    if (!found && !atCastle) found = FindAroundObject(20, 10, ObjectGroup::Battlefiled);
    if (found) attackTarget = found;
    lastTime = engine::Time::time() + kRefreshInterval;
}

Vector3 Monster::ApproachPoint(const BaseObject* target, Vector3& facing) const {
    const float d = Reach();
    // Other creatures are approached through GetTargetPos. The castle is approached along x alone,
    // with the monster's own y and z kept.
    if (target->Group() != ObjectGroup::Battlefiled) return GetTargetPos(target, d, kMinDistance, facing);
    const Vector3 own = transform()->position();
    const engine::Transform* hitNode = target->AttackedNode();
    const float hitX = hitNode ? hitNode->position().x : target->transform()->position().x;
    const float dx = hitX - own.x;
    facing = dx > 0 ? Vector3::right() : Vector3::left();
    // With the hit point at x 10 and a reach of 3, a monster at x 8 is 2 away and stays where it
    // is, while one at x 2 is 8 away and gets x 7 as its point.
    if (std::fabs(dx) - d <= 1e-4f) return own;
    const float sign = dx > 0 ? 1.0f : -1.0f;
    return {hitX - sign * d, own.y, own.z};
}

void Monster::PlaySkill(MainSkill* skill, BaseObject* target) {
    if (target->Group() != ObjectGroup::Battlefiled) {
        const engine::Transform* node = target->AttackedNode();
        skill->Play(target, node ? node->position() : target->transform()->position());
        return;
    }
    // A skill that selects its position at random takes its point from AttackedPos; for other
    // skills the point is worked out below.
    if (skill->RandomSelectPos()) {
        skill->Play(target->AttackedPos());
        return;
    }
    const engine::Transform* hitNode = target->AttackedNode();
    const float hitX = hitNode ? hitNode->position().x : target->transform()->position().x;
    const engine::Transform* from = Shoot();
    // Only y and z of the converted start are used, with x from the hit point, so the aim is level
    // with where the strike begins. Without a shoot node the monster's own position is the start.
    const Vector3 logical = GameHelp::ConvertCoord2To3(from ? from->position() : transform()->position());
    skill->Play(Vector3{hitX, logical.y, logical.z});
}

void Monster::OnUpdate() {
    const float now = engine::Time::time();
    const Vector3 own = transform()->position();
    switch (state) {
        case State::Born:
            ChangeState(State::Idle);
            break;
        case State::Idle: {
            // Idle searches every frame without waiting for lastTime, so a monster that pauses
            // between strikes can turn from the castle to a hero.
            RefreshTarget();
            BaseObject* target = attackTarget.get();
            if (!target) break;
            Vector3 facing;
            const Vector3 point = ApproachPoint(target, facing);
            if ((point - own).sqrMagnitude() >= 1e-4f) {
                ChangeState(State::Move);
            } else if (FirstReadySkill()) {
                ChangeState(State::Attack);
            }
            break;
        }
        case State::Move: {
            BaseObject* target = attackTarget.get();
            if (!target || !target->CanBeAttacked()) {
                // The search takes up this frame, and walking goes on in a later one. If nothing
                // is found the old target stays and the search repeats next frame.
                RefreshTarget();
                break;
            }
            const bool creature = target->Group() != ObjectGroup::Battlefiled;
            if (creature) {
                const engine::Transform* root = target->Root();
                // A creature whose root is 0.2 or more away in z leads to a new search instead of
                // a step towards it.
                if (root && std::fabs(root->position().z - own.z) >= 0.2f) {
                    RefreshTarget();
                    break;
                }
            }
            Vector3 facing;
            const Vector3 point = ApproachPoint(target, facing);
            if (MoveToTarget(point)) {
                transform()->SetRight(facing);
                ChangeState(State::Attack);
            } else if (!creature && lastTime < now) {
                RefreshTarget();
            }
            break;
        }
        case State::Attack: {
            // The search runs even while a skill is playing, so the target can change under a
            // strike; the new one counts from the next strike on.
            if (lastTime < now) RefreshTarget();
            if (AnySkillPlaying()) break;
            BaseObject* target = attackTarget.get();
            MainSkill* ready = FirstReadySkill();
            // With no skill ready the monster falls back to Idle, which returns it to Attack when
            // one is ready and it stands at its point.
            if (!target || !target->CanBeAttacked() || !ready) {
                ChangeState(State::Idle);
                break;
            }
            const engine::Transform* root = target->Root();
            const float tx = root ? root->position().x : target->transform()->position().x;
            Face(tx - own.x > 0);
            PlaySkill(ready, target);
            break;
        }
        case State::Finish:
            if (MoveToTarget(homePos)) {
                // Reaching home sets the flag and the state without calling Dead(), so no
                // MonsterDead is sent and a boss that walks home counts as no kill.
                IsDestroy = true;
                ChangeState(State::Dead);
            }
            break;
        case State::Dead:
        case State::Pause:
            break;
    }
}

void Monster::OnInjured(int damage) {
    if (!CanBeAttacked()) return;
    game::BuffControl* buffs = BuffControl();
    const int taken = buffs ? buffs->OnDamage(damage) : damage;
    const int before = hp;
    hp = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(hp) - taken, INT32_MIN, INT32_MAX));
    int shown = taken;
    if (hp <= 0) {
        int dropId = -1, dropCount = 0;
        // DropProc fills in the two values; without one, -1 and 0 go out with MonsterDead.
        if (DropProc) DropProc(dropId, dropCount);
        // The call is virtual: for a Boss the sound, the saved level and the KillBoss event come
        // before MonsterDead and KillEnime are sent.
        Dead();
        const engine::Camera* camera = engine::Camera::main();
        const Vector3 at = Root()->position();
        // Without a main camera the world position is sent in place of the screen point.
        const Vector3 screen = camera ? camera->WorldToScreenPoint(at) : at;
        MsgCenter::Instance().SendMsg(MsgType::MonsterDead, {MsgArg(screen), MsgArg(exp), MsgArg(0),
                                                             MsgArg(dropId), MsgArg(dropCount)});
        MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::KillEnime)});
        shown = before;
    } else {
        // Unlike in Hero, the base class hears only of hits that the monster survives.
        Creature::OnInjured(damage);
        PlayHitEffect();
    }
    PlayAtkInfoEffect(shown);
}

void Monster::Dead() {
    Creature::Dead();
    state = State::Dead;
    ReleaseSkills();
}

void Monster::Win() {
    // The state is set directly because ChangeState starts no animation for Finish; the walk is
    // played below at the new speed.
    state = State::Finish;
    homePos = CreatureManager::Instance()->GetMonsterHomePos(transform()->position());
    const float homeSpeed = GameOtherConfig::Instance()->monsterSpeed;
    speed = homeSpeed;
    RigAnimationTool::PlayAnimation(ani.get(), "move", true, WalkAnimationSpeed(homeSpeed), 0.2f, false);
    // The skills go now, so none is left to strike with on the way home.
    ReleaseSkills();
}

void Boss::Init(int hpValue, int atk, float speedValue, const std::vector<int>& skillIDs, int expValue) {
    Monster::Init(hpValue, atk, speedValue, skillIDs, expValue);
    // The source is looked up only while the handle is empty, so a later Init reuses the one
    // already found.
    if (!audio) audio = gameObject()->GetComponentInChildren<engine::AudioSource>(true);
}

void Boss::Dead() {
    Monster::Dead();
    if (engine::AudioSource* source = audio.get()) source->Play();
    PlayerData& save = PlayerData::Instance();
    // The level is raised by one and saved before KillBoss is sent, so a receiver that reads it
    // finds the new value. The saturated sum keeps it from wrapping at the int limit.
    save.SetChallengeBossLevel(SaturatedSum(save.GetChallengeBossLevel(), 1));
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::KillBoss)});
}

}  // namespace game
