// The swipe skill: hits what the finger crosses (made by SkillHandle through CreateHandleSkill).
//
// Hit(point), point in drawn space: the colliders in the box at (point.x, ground y, ground z) with half
// extents `range`, on GetMask's layers, into its own buffer of 99. Each box collider (on a direct child
// of a unit) gives a rectangle of its world box's x and y size, centred at the drawn position of its
// parent plus the box centre's offset from the parent; a rectangle holding (point.x, point.y) whose
// collider was not under the finger at the previous test has its attackable owner hit (HitObject) and,
// when soundLastTime < now, soundLastTime = now + SoundInterval and "Audio/Swiping" plays once. So a
// unit is hit once each time the finger enters it. Stop forgets the previous test and the sound time.
// Its base per-frame step follows the asset (the swipe asset has flyEnd, so it never selects at the
// world origin where its object stays).
//
// RaySkill has empty steps and does nothing.
#pragma once

#include <array>
#include <vector>

#include "world/skills/skill_base.h"

namespace game {

class HandleSkill : public SkillBase {
public:
    static constexpr const char* kSwipeSound = "Audio/Swiping";

    int atk = 0;
    float soundInterval = 0.2f;
    float soundLastTime = 0;
    float time = 0;  // not used
    std::vector<engine::Handle<engine::Collider>> record;
    std::vector<engine::Handle<engine::Collider>> record2;
    std::array<engine::Collider*, kResultCount> selectResultArray{};

    HandleSkill();

    int Atk() const override { return atk; }
    void SetAtk(int value) override { atk = value; }
    float SoundInterval() const { return soundInterval; }
    void SetSoundInterval(float value) { soundInterval = value; }
    void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) override;

    void Hit(engine::Vector2 point);
    void Hit(engine::Vector3 point) { Hit(engine::Vector2{point.x, point.y}); }
    void Stop();
};

class RaySkill : public SkillBase {
protected:
    void Awake() override {}
    void Update() override {}
};

}  // namespace game
