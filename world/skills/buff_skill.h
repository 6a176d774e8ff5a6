// The castle's buff skill (asset BuffSkillData): made, armed and fired at once by the buff widget.
//
// Play: one sub skill at the castle Root's TransformPoint(offset), right axis (1, 0, 0), carrying this
// skill's damage (the ModifyAtk override, else the row's atk) and the asset's subData; then the buff
// skill destroys itself. Without a castle Root: logged, no sub skill, still destroyed. The sub skill's
// target point is zero (SelectPos is never set), so only Static and Arrow sub assets suit it.
#pragma once

#include "world/skills/skill_base.h"

namespace game {

class BuffSkill : public SkillBase {
public:
    engine::Handle<BuffSkillData> data;
    int atk = -1;

    void ModifyAtk(int value) { atk = value; }
    void Play();

    int Atk() const override { return atk == -1 ? SkillBase::Atk() : atk; }
    void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) override;
};

}  // namespace game
