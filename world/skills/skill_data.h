// The designer assets of the skills and the enumerations they store as integers.
//
//   {"type": "Skill.MainSkillData", "fields": {"range": [1, 1, 0.5], "type": 1, "subRes":
//    "Effect/SkillsEffect/Arrow", "subData": {"res": "Skill/Sub/Arrow"}, "aniList": ["attack"]}}
//
// SkillData ("Skill.SkillData") is read-only at run time and shared by every skill made from it;
// MainSkillData ("Skill.MainSkillData") and BuffSkillData ("Skill.BuffSkillData") derive from it, so a
// plain SkillData asked for as a MainSkillData answers null (the loader logs it). The Show* predicates
// only steer the editor's inspector; play never reads them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/resources/resources.h"

namespace game {

// Flags; only exactly Friendly or exactly Hostile selects anything.
enum class SelectTargets : int { Player = 1, Friendly = 2, Neutral = 4, Hostile = 8, RPG = 16 };
// Stored, not read: selection is always a box.
enum class SelectShape : int { Cube = 0, Sphere = 1 };
// Not read.
enum class EffectPos : int { Root = 0 };
enum class FlyMethod : int { Line = 0, LineDown = 1, Follow = 2, Arrow = 3, Static = 4 };
enum class EventType : int { Damage = 0, SubSkill = 1, SubLink = 2, MulArcher = 3 };
// A main skill's cycle.
enum class AnimationType : int { General = 0, Continuous = 1, Sing = 2 };

class SkillData : public engine::Asset {
public:
    std::string info;
    engine::Vector3 range{1, 1, 1};  // half extents of the selection box
    SelectTargets targetGroup = SelectTargets::Hostile;
    float damageInterval = 0.2f;
    float damageTime = 2;
    bool useRepeatSelect = true;
    bool obstructEnd = true;
    bool flyEnd = false;
    FlyMethod flyMethod = FlyMethod::Line;
    std::string hitEffect;
    std::string hitSound;
    float hitEffectTime = 1;
    SelectShape shpe = SelectShape::Cube;
    bool autoDestory = true;
    EventType type = EventType::Damage;
    std::string subRes;
    engine::Handle<SkillData> subData;
    int subNum = 1;
    float angle = 20;

    virtual bool ShowFlyMethod() const { return true; }
    virtual bool ShowFlyEnd() const { return !obstructEnd; }
    virtual bool ShowObstructEnd() const { return !flyEnd; }
    virtual bool ShowAutoDestory() const { return true; }
    bool ShowSub() const { return type != EventType::Damage; }
    bool ShowHitEffect() const { return !hitEffect.empty(); }
    bool ShowCheck() const { return !obstructEnd && !flyEnd; }

    // Run-time note that a flight of this asset was found unable to end (logged once an asset).
    mutable bool reportedFlight = false;
    // Run-time note that a chain effect of this asset lacked a node (logged once an asset).
    mutable bool reportedChain = false;
};

class MainSkillData : public SkillData {
public:
    bool random = true;  // monsters aim at a random attack point of the castle
    AnimationType aniType = AnimationType::General;
    float singTime = 2;
    // General and Continuous use the first; Sing the first three (wind-up, loop, release).
    std::vector<std::string> aniList{"attack"};

    bool ShowFlyMethod() const override { return false; }
    bool ShowFlyEnd() const override { return false; }
    bool ShowObstructEnd() const override { return false; }
    bool ShowAutoDestory() const override { return false; }
};

class BuffSkillData : public SkillData {
public:
    engine::Vector3 offset;  // spawn point in the castle root's local space
};

}  // namespace game
