// One skill instance: a component on its own scene object, made by SkillManager from a skill-table row
// and a SkillData asset. What every kind shares:
//
// Selection. BoxSelect(list) queries the colliders overlapping the axis-aligned box centred on the
// skill's object with half extents `range`, on the layers of GetMask, into the one static buffer of 99
// (more overlaps are dropped); without `useRepeatSelect` it first drops from `record` what can no longer
// be attacked (or is gone), then takes an attackable owner only when it is not in `record` and adds it.
// The first `num` (the row's) attackable owners in result order are taken; `num` <= 0 takes nothing. A
// target is the same while its object lives (a pooled monster reused is the same target); with
// `useRepeatSelect` a target with several colliders is taken once a collider. GetMask: exactly Hostile
// gives the monsters' layer to the castle and heroes and theirs to the monsters; exactly Friendly the
// other way round; anything else, or a group outside 9..11, gives 0.
//
// A hit (HitObject): the asset's hitEffect at the drawn position of the skill's object, turned along its
// right axis, for hitEffectTime, with the target's AttackedNode as its recorded parent (none for the
// castle); the hitSound once; then the target's OnInjured(Atk()).
//
// The per-frame step of the kinds without their own (sub, buff and swipe skills): nothing with
// `flyEnd`; interval damage without `obstructEnd` (a selection and its hits every damageInterval from the
// first frame, `time` counted down by the frame time, Complete on the frame it reaches 0, then nothing);
// otherwise a selection at most every 0.1 s, which hits what it found and completes. A skill handed to
// SkillManager::DestorySkill takes no further step before its object goes at the end of the frame.
//
// Complete: CreateSub (the arrow fan for MulArcher, else one sub skill at the object along its right
// axis; nothing without subRes), then DestorySkill when the asset's autoDestory is set.
// CreateArrow(p, n): a ballistic launch toward SelectPos under the tuning gravity at the row's speed,
// fanned by GetForward. With a horizontal distance or a speed below 1e-4 (a target straight above or
// below, a still row) the fan is launched along the line to the target instead, logged.
// GetForward(v, n): v itself, then v turned about z by +angle, -angle, +2 angle, ... normalised, n in
// all (at least v).
//
// Selections and hits allocate nothing: the scratch lists and `record` are reserved at creation.
#pragma once

#include <array>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "world/battle/base_object.h"
#include "world/skills/skill_data.h"

namespace game {

class SkillBase : public engine::Component {
public:
    static constexpr int kResultCount = 99;
    static constexpr float kObstructInterval = 0.1f;

    const SkillConfig* Cfg = nullptr;
    engine::Handle<SkillData> Asset;
    ObjectGroup Group{};
    engine::Handle<BaseObject> SelectObject;
    engine::Vector3 SelectPos;
    std::vector<engine::Handle<BaseObject>> record;
    float lastTime = 0;
    float time = 0;
    std::vector<BaseObject*> tempSelect;
    std::vector<BaseObject*> temp;
    std::vector<engine::Vector3> tempVec3;
    static inline std::array<engine::Collider*, kResultCount> selectResultArray{};

    SkillBase();

    virtual int Atk() const;
    virtual void SetAtk(int value);
    virtual void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group);
    virtual void Complete();

    int GetMask() const;
    void BoxSelect(std::vector<BaseObject*>& list);
    void CheckRecord();
    void HitObject(BaseObject* target);
    void Hit(std::vector<BaseObject*>& list);
    void Hit();
    void IntervalCheck();
    void CreateSub();
    void CreateArrow(engine::Vector3 p, int count);
    // The launch velocity that reaches the offset d at `speed` along the ground under `gravity`; false
    // (launch untouched) when the horizontal distance or the speed is below 1e-4.
    static bool Ballistic(engine::Vector3 d, float speed, float gravity, engine::Vector3& launch);
    void GetForward(engine::Vector3 v, int count, std::vector<engine::Vector3>& list) const;
    const std::vector<engine::Handle<BaseObject>>& Record() const { return record; }

    // Set by SkillManager::DestorySkill; such a skill steps no more.
    bool destroyed() const { return destroyed_; }

protected:
    void Update() override;
    // The base per-frame step.
    void BaseStep();
    // What DestorySkill gives back before the object goes (a main skill's handlers, a sub skill's root).
    virtual void Release() {}

private:
    friend class SkillManager;
    bool InRecord(const BaseObject* object) const;

    bool destroyed_ = false;
};

}  // namespace game
