// A hero in one of the castle's slots. Its post decides its behaviour: a warrior (HeroType Warrior) stands
// on the ground before the castle, seeks the nearest monster, walks up to it and strikes; an archer stands
// on the castle, never moves, cannot be attacked and shoots what comes within its skill's reach. One
// MainSkill, chosen by its level; its hit points live in the roster.
//
// Init(hero id, table type, post): Creature::Init; level and star from the roster record (the caller makes
// sure there is one); attack, maxHp, speed from the facade; hp = the record's clamped into [0, maxHp]; the
// skill of its level with ModifyAtk(attack) (none when the factory has none: it stays at its post); the
// collider on layer 10 for a warrior, 0 for an archer; post and rotation kept; state Born.
// OnUpgrade: level, star, attack, maxHp and hp (clamped) again; a new skill only when the id changed;
//   ModifyAtk. A hero in state Dead changes nothing (the roster already has the new level).
// Warrior, one step a frame (d = the skill's Distance): Born -> Idle. Idle: without a target the nearest
//   monster within (10, 10), none -> stay; a target no longer attackable: one within (d, 20), none ->
//   MoveToBorn; with a target, not at the approach point (GetTargetPos(target, d, 0.4)) -> Move, else a
//   ready skill -> Attack. Move: walk to the approach point (kept from the target's last attackable step,
//   so a target that dies mid-walk is still walked to), arriving -> Attack (the approach's facing).
//   MoveToBorn: walk to the post, arriving: rotation back, -> Idle. Attack: while the skill plays nothing;
//   an attackable target and a ready skill: face it, play at its AttackedNode; else -> Idle.
// Archer: Born -> Idle. Idle: no target or an unattackable one: the nearest within (d, 20); a target held
//   -> Attack. Attack: as the warrior's, without turning.
// OnInjured: raises Injured; nothing more unless it can be attacked (a living, active warrior); the buffs
//   filter the hit; a killing one stores hit points 0 in the roster (its revive wait starts), Dead, empties
//   the first slot holding the hero and sends HeroDead [id], showing the hit points it had; any other
//   flashes and stores the hit points. Then the fly word.
// Entering Move or MoveToBorn plays "move" looping at speed / monsterBaseMoveSpeed, Idle plays "idle".
// Dead: Creature::Dead, state Dead, the skill destroyed. ReleaseSkills: the skill destroyed (the registry's
// removal).
#pragma once

#include "data/tables/config_records.h"
#include "world/battle/creature.h"

namespace game {

class MainSkill;

class Hero : public Creature {
public:
    enum class State : int { Born = 0, Idle = 1, Move = 2, MoveToBorn = 3, Attack = 4, Dead = 5, Pause = 6 };

    static constexpr float kMinDistance = 0.4f;

    int id = 0;
    int type = 0;
    HeroType isFixed = HeroType::Warrior;
    int level = 1;
    int star = 1;
    engine::Handle<MainSkill> skill;
    State state = State::Born;
    engine::Handle<BaseObject> attackTarget;
    engine::Vector3 bornPos;
    engine::Vector3 approach;  // the approach point of the walk in progress
    engine::Quaternion rorate;

    int ID() const { return id; }
    State GetState() const { return state; }

    ObjectGroup Group() const override { return ObjectGroup::Hero; }
    bool CanBeAttacked() const override;
    void OnInjured(int damage) override;
    void OnUpdate() override;
    void Dead() override;
    void Init(int heroId, int tableType, HeroType post);
    void OnUpgrade();
    void ReleaseSkills();

private:
    using Creature::Init;
    void ChangeState(State next);
    // Level, star, attack, maxHp and hp from the roster and the tables; answers the attack.
    int ReadFigures();
    void WarriorStep();
    void ArcherStep();
    // The shared strike of both posts; false when the hero drops to Idle.
    void AttackStep(bool turns);
    float Reach() const;
};

}  // namespace game
