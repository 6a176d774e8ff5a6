// A hero's or a monster's skill: one row of the skill table and its asset, cast through the owner's
// skeleton. The smallest form the fighters need: the General cycle only.
//
//   MainSkill* s = SkillManager::Instance()->CreateMainSkill(7, monster);
//   s->ModifyAtk(40);
//   if (s->IsReady()) s->Play(target, target->AttackedNode()->position());
//
// IsReady: not playing and lastPlayTime + the row's cd < now (the cooldown runs from the end of the last
// cast). Play(target, point) does nothing unless ready; else it keeps the target and point and plays the
// asset's first aniList name on track 0 of the owner's skeleton (not looping, speed 1, mix 0.2 s) with a
// hit handler on its keyed events and a finish on its completion. Each keyed event moves the skill object
// to the logical position of the owner's "root/shoot" node and hits: up to the row's `num` attackable
// objects of the other side in the box of half extents `range` there; an asset of another kind (its sub
// skills fly in later) hits the cast's target, when it can still be attacked. Finishing: not playing,
// every handler taken off the kept entries, lastPlayTime = now. Atk is the ModifyAtk value, or the row's
// atk while it is -1. A row without an asset plays "attack" and hits in a 1-unit box.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/resources/resources.h"
#include "world/battle/base_object.h"
#include "world/battle/object_group.h"

namespace game {

class BaseObject;
class Creature;
struct SkillConfig;

// SelectTargets flags of the asset: only exactly Friendly or exactly Hostile selects anything.
enum class SelectTargets : int { Player = 1, Friendly = 2, Neutral = 4, Hostile = 8, RPG = 16 };
enum class SkillEventType : int { Damage = 0, SubSkill = 1, SubLink = 2, MulArcher = 3 };

class MainSkillData : public engine::Asset {
public:
    engine::Vector3 range{1, 1, 1};
    int targetGroup = static_cast<int>(SelectTargets::Hostile);
    int type = static_cast<int>(SkillEventType::Damage);
    bool random = true;
    std::vector<std::string> aniList{"attack"};
};

class MainSkill : public engine::Component {
public:
    static constexpr int kSelectCount = 99;

    const SkillConfig* Cfg = nullptr;
    const MainSkillData* data = nullptr;
    ObjectGroup Group = ObjectGroup::Monster;
    engine::Handle<BaseObject> owner;
    engine::Handle<BaseObject> SelectObject;
    engine::Vector3 SelectPos;
    int atk = -1;
    float lastPlayTime = 0;
    bool isPlaying = false;
    std::string curAni;
    std::vector<std::pair<engine::TrackEntryPtr, std::pair<int, int>>> tracks;  // entry, (event, complete)

    BaseObject* Owner() const { return owner.get(); }
    void SetOwner(BaseObject* o) { owner = o; }
    void Init(const SkillConfig* cfg, const MainSkillData* asset, ObjectGroup group);
    int Atk() const;
    void ModifyAtk(int value) { atk = value; }
    float Distance() const;
    bool RandomSelectPos() const { return data ? data->random : true; }
    bool IsPlaying() const { return isPlaying; }
    bool IsReady() const;
    void Play(BaseObject* target);
    void Play(BaseObject* target, engine::Vector3 point);
    void Play(engine::Vector3 point) { Play(nullptr, point); }
    // Not playing; every handler off its entry.
    void Stop();
    // The layer mask of the side the asset selects.
    int GetMask() const;

protected:
    void OnDestroy() override;

private:
    void OnHit();
    void Finish();
    void RemoveHandlers();
};

}  // namespace game
