/*
 * Drives one hero as a per-frame state machine. ReadFigures copies the roster record and the table
 * figures into the hero, and Init and OnUpgrade pass the attack it returns on to the skill.
 * OnUpdate hands the frame to WarriorStep or ArcherStep, which share state, attackTarget and
 * AttackStep; a step asks for at most one state change, so the work of the new state starts a
 * frame later. Damage enters through OnInjured, which writes the hit points back to the roster,
 * and Dead stops the machine and releases the skill.
 */
#include "world/battle/hero.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/runtime.h"
#include "foundation/messaging/msg_center.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"

namespace game {

using engine::Vector3;

bool Hero::CanBeAttacked() const {
    return hp > 0 && isFixed == HeroType::Warrior && isActiveAndEnabled();
}

// Level and star are set before the table lookups because those take them as arguments. Without a
// record both keep their old values and hp becomes 0.
int Hero::ReadFigures() {
    const HeroData* record = HeroDataManager::Instance().GetHero(id);
    const int recordHp = record ? record->hp : 0;
    if (record) {
        level = record->hero_level;
        star = record->star;
    }
    const GameDataHelp& tables = GameDataHelp::Instance();
    const int attack = tables.GetHeroAtk(id, level, star);
    maxHp = tables.GetHeroHp(id, level, star);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With maxHp 120, a record of 150 gives 120 and one of -5 gives 0.
    hp = std::clamp(recordHp, 0, std::max(maxHp, 0));
    return attack;
}

void Hero::Init(int heroId, int tableType, HeroType post) {
    Creature::Init();
    id = heroId;
    type = tableType;
    isFixed = post;
    const int attack = ReadFigures();
    speed = GameDataHelp::Instance().GetHeroSpeed(id, level, star);
    // The old skill is destroyed first, because the assignment below overwrites the handle that
    // leads to it.
    ReleaseSkills();
    skill = SkillManager::Instance()->CreateMainSkill(GameDataHelp::Instance().GetHeroSkill(id, level, star),
                                                      this);
    if (MainSkill* s = skill.get()) s->ModifyAtk(attack);
    const int layer = post == HeroType::Warrior ? static_cast<int>(ObjectGroup::Hero) : 0;
    if (engine::Collider* c = collider.get()) c->gameObject()->SetLayer(layer);
    attackTarget = nullptr;
    // Where the hero stands now becomes its post, so it has to be placed and turned before Init is
    // called.
    bornPos = transform()->position();
    rorate = transform()->rotation();
    state = State::Born;
}

void Hero::OnUpgrade() {
    // A hero dying on the field keeps what it had; the roster holds the new level for its next placing.
    if (state == State::Dead) return;
    const int attack = ReadFigures();
    const int wanted = GameDataHelp::Instance().GetHeroSkill(id, level, star);
    MainSkill* current = skill.get();
    // A skill without a Cfg counts as changed, which also keeps the id from being read through a
    // null pointer.
    if (!current || !current->Cfg || current->Cfg->id != wanted) {
        ReleaseSkills();
        skill = SkillManager::Instance()->CreateMainSkill(wanted, this);
    }
    // The attack is passed on even when the skill stays, since a new level can change it while the
    // skill id remains the same.
    if (MainSkill* s = skill.get()) s->ModifyAtk(attack);
}

void Hero::ReleaseSkills() {
    // HasInstance is asked first so that a release does not reach for a manager that does not
    // exist. The handle is cleared either way, so a second call does nothing.
    if (MainSkill* s = skill.get(); s && SkillManager::HasInstance())
        SkillManager::Instance()->DestorySkill(s);
    skill = nullptr;
}

float Hero::Reach() const {
    const MainSkill* s = skill.get();
    return s ? s->Distance() : 0;
}

void Hero::ChangeState(State next) {
    // Asking for the current state again must not restart its looping animation.
    if (next == state) return;
    state = next;
    if (next == State::Move || next == State::MoveToBorn) {
        // The walk animation follows the ground speed: a speed of 3 over a base of 2 plays at 1.5.
        // A base of 0 or less cannot be divided by, so the speed itself is used.
        const float base = GameOtherConfig::Instance()->monsterBaseMoveSpeed;
        RigAnimationTool::PlayAnimation(ani.get(), "move", true, base > 0 ? speed / base : speed, 0.2f,
                                        false);
    } else if (next == State::Idle) {
        RigAnimationTool::PlayAnimation(ani.get(), "idle", true, 1, 0.2f, false);
    }
}

void Hero::OnUpdate() {
    if (state == State::Dead) return;
    if (isFixed == HeroType::Archer) {
        ArcherStep();
    } else {
        WarriorStep();
    }
}

void Hero::AttackStep(bool turns) {
    MainSkill* s = skill.get();
    // This test stands before the target check, so a strike under way is not cut short when its
    // target dies.
    if (s && s->IsPlaying()) return;
    BaseObject* target = attackTarget.get();
    if (!target || !target->CanBeAttacked() || !s || !s->IsReady()) {
        ChangeState(State::Idle);
        return;
    }
    if (turns) {
        const engine::Transform* root = target->Root();
        const float tx = root ? root->position().x : target->transform()->position().x;
        // The margin settles near ties: a target only 0.005 to the right still turns the hero
        // left.
        transform()->SetRight(tx - transform()->position().x > 0.01f ? Vector3::right() : Vector3::left());
    }
    const engine::Transform* node = target->AttackedNode();
    s->Play(target, node ? node->position() : target->transform()->position());
}

void Hero::WarriorStep() {
    const float d = Reach();
    switch (state) {
        case State::Born:
            ChangeState(State::Idle);
            break;
        case State::Idle: {
            if (!skill) break;  // without a skill it stays at its post
            BaseObject* target = attackTarget.get();
            if (!target) {
                target = FindAroundObject(10, 10, ObjectGroup::Monster);
                if (!target) break;
                attackTarget = target;
            } else if (!target->CanBeAttacked()) {
                target = FindAroundObject(d, 20, ObjectGroup::Monster);
                attackTarget = target;
                if (!target) {
                    // No target is looked for on the way back; once at the post, Idle starts again
                    // with the wide search.
                    ChangeState(State::MoveToBorn);
                    break;
                }
            }
            Vector3 facing;
            approach = GetTargetPos(target, d, kMinDistance, facing);
            // The length is compared squared, so 1e-4 stands for a distance of 0.01. A hero at its
            // point with a skill that is not ready stays in Idle and tests again next frame.
            if ((approach - transform()->position()).sqrMagnitude() >= 1e-4f) {
                ChangeState(State::Move);
            } else if (skill->IsReady()) {
                ChangeState(State::Attack);
            }
            break;
        }
        case State::Move: {
            BaseObject* target = attackTarget.get();
            if (!target) {
                ChangeState(State::Idle);
                break;
            }
            Vector3 facing;
            if (target->CanBeAttacked()) approach = GetTargetPos(target, d, kMinDistance, facing);
            // Replaces the facing from GetTargetPos with the walking direction. It is taken before
            // the move, because on arrival hardly any difference in x is left to judge by.
            facing = approach.x > transform()->position().x ? Vector3::right() : Vector3::left();
            if (MoveToTarget(approach)) {
                transform()->SetRight(facing);
                ChangeState(State::Attack);
            }
            break;
        }
        case State::MoveToBorn:
            if (MoveToTarget(bornPos)) {
                transform()->SetRotation(rorate);
                ChangeState(State::Idle);
            }
            break;
        case State::Attack:
            AttackStep(true);
            break;
        case State::Dead:
        case State::Pause:
            break;
    }
}

void Hero::ArcherStep() {
    switch (state) {
        case State::Born:
            ChangeState(State::Idle);
            break;
        case State::Idle: {
            if (!skill) break;
            BaseObject* target = attackTarget.get();
            if (!target || !target->CanBeAttacked())
                attackTarget = FindAroundObject(Reach(), 20, ObjectGroup::Monster);
            // The handle is tested, not the local pointer, since the search may just have replaced
            // the target.
            if (attackTarget) ChangeState(State::Attack);
            break;
        }
        case State::Attack:
            AttackStep(false);
            break;
        default:
            break;
    }
}

void Hero::OnInjured(int damage) {
    Creature::OnInjured(damage);
    if (!CanBeAttacked()) return;
    game::BuffControl* buffs = BuffControl();
    const int taken = buffs ? buffs->OnDamage(damage) : damage;
    const int before = hp;
    // Working in 64 bits avoids overflow when the buffs return a large negative hit: 5 minus
    // -2147483647 is 2147483652, which is cut to 2147483647.
    hp = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(hp) - taken, INT32_MIN, INT32_MAX));
    int shown = taken;
    if (hp <= 0) {
        // The roster entry and the use list are both updated before HeroDead is sent, so its
        // receivers find them in their final state.
        HeroDataManager::Instance().SetHeroHP(id, 0);
        Dead();
        PlayerData::Instance().RemoveHeroUseList(id);
        MsgCenter::Instance().SendMsg(MsgType::HeroDead, {MsgArg(id)});
        // The shown number is limited to what was left: 30 hit points struck for 100 show 30.
        shown = before;
    } else {
        PlayHitEffect();
        HeroDataManager::Instance().SetHeroHP(id, hp);
    }
    PlayAtkInfoEffect(shown);
}

// OnUpdate and OnUpgrade return at once in State::Dead, so the hero stays still and without a
// skill until Init sets Born again.
void Hero::Dead() {
    Creature::Dead();
    state = State::Dead;
    ReleaseSkills();
}

}  // namespace game
