// The rebirth bonuses as class-wide fractions, 0 until set and kept across rebirths: GoldTurbo (extra gold
// per delivery), MinerTurbo (the miner bonus the shafts' income texts show), SkillHurt (skill damage), Heal
// (share of the castle's hit points healed per second) and DiamondTurbo (read by nothing). A scene manager
// of the world scene (found there, or made on first use).
//
//   Begin()      when play begins: Modify for every chosen attribute id ("reborn_buff_id"), in list order
//   Modify(id)   the saved level of the attribute; 0 (or a negative one) changes nothing; else the bonus of
//                that id (1..5, in the order above) = attribute[level - 1] / 1000 of its rebirth row. An id
//                outside 1..5 or without a row changes nothing; a level above the row's values uses the
//                last one and says so on the log. The saved level is never rewritten.
//   Run()        the world's frame: once the game time is past `last`, `last` = its whole part + 1 and the
//                world's castle heals Heal of its maximum (also while it lies in ruins)
// RebornChange [id] (priority 0, while enabled) runs Modify(id).
#pragma once

#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"

namespace game {

class MagicProperty : public MonoSingleton<MagicProperty> {
public:
    static inline float GoldTurbo = 0;
    static inline float MinerTurbo = 0;
    static inline float SkillHurt = 0;
    static inline float Heal = 0;
    static inline float DiamondTurbo = 0;
    // Tests start every bonus at 0.
    static void ResetForTests() { GoldTurbo = MinerTurbo = SkillHurt = Heal = DiamondTurbo = 0; }

    int last = 0;

    void Begin();
    void Modify(int id);
    void Run();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RebornChange(MsgType type, const MsgArgs& args);
};

}  // namespace game
