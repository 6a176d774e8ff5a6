// A monster of the waves: walks in from the right, fights the warriors that meet it and otherwise the
// castle, with its skills in table order (skill 0's Distance is its reach; a monster without a skill has
// reach 0 and never attacks). A Boss is a monster of table type 1.
//
// Init(hp, atk, speed, skillIDs, exp): Creature::Init; maxHp = hp; renderer on; state Born; faces left;
// collider on layer 11; one MainSkill a skill id (an id the factory answers none for is skipped), each with
// ModifyAtk(row atk + atk).
// OnUpdate, one step a frame (d = skill 0's Distance):
//   Born -> Idle. Idle: refresh the target; at the approach point with a ready skill -> Attack, not there
//   -> Move. Move: a target gone, or a creature at another depth (|dz| >= 0.2): refresh, stay; else walk
//   (arriving: the approach's facing, -> Attack); walking at the castle, a due refresh lets a warrior take
//   over. Attack: a due refresh; while a skill plays nothing; else the first ready skill plays at the
//   target, facing it; no ready skill or no attackable target -> Idle. Finish: walk home, there IsDestroy
//   and -> Dead (removed without a death). Entering Move plays "move" (speed / monsterBaseMoveSpeed),
//   entering Idle "idle", both looping with mix 0.2 s.
// The refresh (at most every 0.5 s from the moving states): the warriors in a box 20 long and 0.1 deep, and
//   unless the target is the castle, the castle when no warrior is found; nothing found keeps the target.
// The approach point: at the castle, d before its "hit" node on the monster's side at the monster's own
//   depth (its own position once |dx| - d <= 1e-4); at a creature, GetTargetPos(target, d, 0.4).
// A skill at a creature plays at its AttackedNode; at the castle, at its AttackedPos when the skill's
//   RandomSelectPos, else at (castle hit x, the logical y and z of the monster's "root/shoot").
// OnInjured: nothing unless it can be attacked (alive, active, enabled, strictly inside FightRange); the
//   buffs filter the hit; a killing one asks DropProc for its drop, Dead, MonsterDead [screen point of its
//   root through the main camera, exp, 0, drop id, count], TaskEvent [KillEnime], and shows the hit points
//   it had; any other raises Injured and flashes. Then the fly word.
// Dead: Creature::Dead, state Dead, every skill destroyed. Win: state Finish, home at the start point's
//   x, speed GameOtherConfig::monsterSpeed, "move" at monsterSpeed / monsterBaseMoveSpeed, skills destroyed.
// ReleaseSkills (the registry's removal and the story monster's): every skill destroyed.
//
// Boss: its sound source (found among its children at Init when unset); Dead also plays it, stores the
// boss-challenge level + 1 and sends TaskEvent [KillBoss]: every boss, a wave's too.
#pragma once

#include <functional>
#include <vector>

#include "world/battle/creature.h"

namespace engine {
class AudioSource;
}

namespace game {

class MainSkill;

class Monster : public Creature {
public:
    enum class State : int { Born = 0, Idle = 1, Move = 2, Attack = 3, Dead = 4, Pause = 5, Finish = 6 };
    using DropFunction = std::function<void(int& id, int& count)>;

    static constexpr float kRefreshInterval = 0.5f;
    static constexpr float kMinDistance = 0.4f;

    engine::Handle<BaseObject> attackTarget;
    int exp = 0;
    State state = State::Born;
    engine::Vector3 homePos;
    float lastTime = 0;
    std::vector<engine::Handle<MainSkill>> skills;
    DropFunction DropProc;

    int Exp() const { return exp; }
    State GetState() const { return state; }

    ObjectGroup Group() const override { return ObjectGroup::Monster; }
    bool CanBeAttacked() const override;
    void OnInjured(int damage) override;
    void OnUpdate() override;
    void Dead() override;
    virtual void Init(int hp, int atk, float speed, const std::vector<int>& skillIDs, int exp);
    virtual void Win();
    void ReleaseSkills();

protected:
    using Creature::Init;
    void ChangeState(State next);
    void RefreshTarget();
    // The approach point for the target and the facing there.
    engine::Vector3 ApproachPoint(const BaseObject* target, engine::Vector3& facing) const;
    void PlaySkill(MainSkill* skill, BaseObject* target);
    float Reach() const;
    bool AnySkillPlaying() const;
    MainSkill* FirstReadySkill() const;
    void Face(bool right);
};

class Boss : public Monster {
public:
    engine::Handle<engine::AudioSource> audio;

    void Init(int hp, int atk, float speed, const std::vector<int>& skillIDs, int exp) override;
    void Dead() override;
};

}  // namespace game
