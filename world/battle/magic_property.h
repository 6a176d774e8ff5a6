// The rebirth bonuses as class-wide fractions, 0 until set: GoldTurbo (extra gold per delivery), MinerTurbo
// (the miner bonus the shafts' income texts show), SkillHurt (skill damage), Heal (share of the castle's
// hit points healed per second) and DiamondTurbo (read by nothing).
#pragma once

namespace game {

class MagicProperty {
public:
    static inline float GoldTurbo = 0;
    static inline float MinerTurbo = 0;
    static inline float SkillHurt = 0;
    static inline float Heal = 0;
    static inline float DiamondTurbo = 0;
};

}  // namespace game
