// The buff kinds, by the row's type. Each override that extends a base step runs the base step first.
//   1 InvincibleBuff     every damage becomes 0
//   2 AttackSpeed        a cooldown becomes (1 - AtkSpeed) x cd
//   3 Defense            a shield of Hp points (`remain`): a hit it does not use up returns 0; the hit
//                        that uses it up marks it dead and passes on what the shield could not take
//   4 StopMonsterCreate  Battlefield::StopMonsterCreate true on every update, false when it ends
//   5 ProuduceLineTurbo  Battlefield::Turbo = Atk on every update, 0 when it ends (the mine's speed)
//   6 DoubleGold         Battlefield::DoudleGold += Atk when it starts, -= Atk when it ends
//   7 ED                 extra damage ceil(Atk x atk)
// Nothing in the game reads StopMonsterCreate, and no skill consults AttackSpeed or ED.
#pragma once

#include "world/buffs/base_buff.h"

namespace game {

class InvincibleBuff : public BaseBuff {
public:
    int OnDamage(int /*damage*/) override { return 0; }
};

class AttackSpeed : public BaseBuff {
public:
    float OnSkillCD(float cd) override { return (1 - AtkSpeed) * cd; }
};

class Defense : public BaseBuff {
public:
    float remain = 0;
    void OnActive() override;
    int OnDamage(int damage) override;
};

class StopMonsterCreate : public BaseBuff {
public:
    void OnUpdate() override;
    void OnDie() override;
};

class ProuduceLineTurbo : public BaseBuff {
public:
    void OnUpdate() override;
    void OnDie() override;
};

class DoubleGold : public BaseBuff {
public:
    void OnActive() override;
    void OnDie() override;
};

class ED : public BaseBuff {
public:
    int GetED(int atk) override;
};

}  // namespace game
