// A timed effect made from one buff-table row and held by one fighting object's BuffControl.
//
// CreateBuff(id) makes the kind of the row's `type` (1 InvincibleBuff, 2 AttackSpeed, 3 Defense,
// 4 StopMonsterCreate, 5 ProuduceLineTurbo, 6 DoubleGold, 7 ED) with the row's values copied, each flag
// true exactly when the row's int is 1; an id without a row or a type outside 1..7 makes nothing (null).
//
// The hooks, in slot order, with the base behaviour each kind extends (the base step runs first):
//   OnSkillCD(cd) -> cd; OnDamage(d) -> d; GetED(atk) -> 0; Init(target, attacker) stores both;
//   Mix(other): Duration += other.Duration, nothing else; OnActive: an instance of the first effect path
//   (when there is a non-empty one) from the pooled resource builder, at the position and rotation of the
//   target's Root (the target's own node while it has no Root), shown, not parented; OnUpdate: passTime +=
//   the frame's game time, and the buff is marked dead once Duration <= passTime; OnDie: the effect, while
//   it lives, back to its pool.
// The BuffControl guarantees one OnActive on entering its list, one OnUpdate a frame while not marked
// dead, and exactly one OnDie on leaving through its update pass or Clear.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game {

class BaseObject;
struct BuffConfig;

class BaseBuff {
public:
    virtual ~BaseBuff() = default;

    bool IsDie = false;
    bool Persist = false;
    bool IsMix = false;
    int UniqueID = 0;
    int ID = 0;
    int GroupID = 0;
    int Type = 0;
    bool KeepOld = false;
    bool IsOnlyOne = false;
    float Duration = 0;
    float Hp = 0;
    float MoveSpeed = 0;
    float Interval = 0;
    float AtkSpeed = 0;
    float Atk = 0;
    std::vector<std::string> Effcets;
    engine::Vector3 AttackerPos;
    engine::Handle<BaseObject> target;
    engine::Handle<BaseObject> attacker;
    std::string name;
    float passTime = 0;
    engine::Handle<engine::GameObject> effect;
    // Buffs created in this process.
    static inline int unique = 0;

    float Remain() const { return Duration - passTime; }

    // Null, with an error logged, for an id without a row or a type without a kind.
    static std::unique_ptr<BaseBuff> CreateBuff(int buffId);
    // The row's group (0, logged, without a row).
    static int GetBuffGroupID(int buffId);
    static int GetUniqueNum() { return ++unique; }
    // passTime = max(Duration - seconds, 0).
    void ModifyRemainTime(float seconds);

    virtual float OnSkillCD(float cd) { return cd; }
    virtual int OnDamage(int damage) { return damage; }
    virtual int GetED(int /*atk*/) { return 0; }
    virtual void Init(BaseObject* target, BaseObject* attacker);
    virtual void Mix(BaseBuff& other) { Duration += other.Duration; }
    virtual void OnActive();
    virtual void OnUpdate();
    virtual void OnDie();

private:
    void CopyRow(int buffId, const BuffConfig& row);
};

}  // namespace game
