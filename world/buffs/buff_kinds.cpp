/*
 * Holds the buff kinds whose hooks need more than a line. Defense and ED compute numbers for the
 * hit or the attack, while the other three publish their effect through static Battlefield fields
 * and take it back in OnDie.
 */
#include "world/buffs/buff_kinds.h"

#include <climits>
#include <cmath>

#include "world/battle/battlefield.h"

namespace game {

namespace {

// A float cut toward zero into the int range.
int SaturatedInt(float v) {
    if (std::isnan(v)) return 0;
    // INT_MAX as a float rounds up to 2147483648, which no int holds, so equality must saturate
    // too; casting an out-of-range float is undefined.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

void Defense::OnActive() {
    BaseBuff::OnActive();
    remain = Hp;
}

int Defense::OnDamage(int damage) {
    remain -= static_cast<float>(damage);
    // With 50 points, a hit of 30 leaves 20 and returns 0; a following 45 leaves -25, ends the
    // shield and returns 25.
    if (remain > 0) return 0;
    IsDie = true;
    return SaturatedInt(-remain);
}

void StopMonsterCreate::OnUpdate() {
    BaseBuff::OnUpdate();
    Battlefield::StopMonsterCreate = true;
}

void StopMonsterCreate::OnDie() {
    BaseBuff::OnDie();
    Battlefield::StopMonsterCreate = false;
}

void ProuduceLineTurbo::OnUpdate() {
    BaseBuff::OnUpdate();
    Battlefield::Turbo = Atk;
}

void ProuduceLineTurbo::OnDie() {
    BaseBuff::OnDie();
    Battlefield::Turbo = 0;
}

void DoubleGold::OnActive() {
    BaseBuff::OnActive();
    Battlefield::DoudleGold += Atk;
}

void DoubleGold::OnDie() {
    BaseBuff::OnDie();
    Battlefield::DoudleGold -= Atk;
}

int ED::GetED(int atk) {
    // Rounded up, so Atk 0.25 on an attack of 10 gives 3.
    return SaturatedInt(std::ceil(Atk * static_cast<float>(atk)));
}

}  // namespace game
