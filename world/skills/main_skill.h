// The skill a hero or monster casts through its skeleton (asset MainSkillData).
//
// IsReady: not playing and lastPlayTime + the row's cd < now (the cooldown runs from the last finish).
// Play(target) aims at the target's Root; Play(target, point) does nothing unless ready, else starts the
// cycle; Play(point) has no target. Each animation starts on track 0 through RigAnimationTool (not
// looping, speed 1, mix 0.2 s, no skip), then the entry (track 0's current one) gets the loop flag, its
// handlers by token and a place in `tracks`:
//   General     the first name, with the hit handler; its completion finishes
//   Continuous  the first name looping, with the hit handler; finishes after damageTime seconds of
//               playing (counted in the per-frame step), mid-loop
//   Sing        the first name (wind-up), no hits; its completion starts the second looping; after
//               singTime seconds of that loop the third (release) with the hit handler; its completion
//               finishes
// Completion handlers remove themselves first and know the stage they were set for, so a name the rig
// lacks (the tool's empty animation, which completes at the next advance) still moves the cycle on. An
// owner without a skeleton or animation state finishes the cast at once, logged.
// The hit handler (each keyed event of an entry carrying it) moves the skill's object to the logical
// position of the owner's shoot node, then Damage selects and hits, the other types spawn (CreateSub).
// Finishing: not playing, every handler removed from every kept entry, lastPlayTime = now. Events after
// the finish hit nothing; a destroyed skill keeps no handler.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "world/skills/skill_base.h"

namespace game {

class MainSkill : public SkillBase {
public:
    static constexpr float kMix = 0.2f;

    struct Track {
        engine::TrackEntryPtr entry;
        int complete = 0;  // handler tokens on the entry; 0: none
        int event = 0;
    };

    engine::Handle<BaseObject> owner;
    int atk = -1;  // damage override, -1: none
    float lastPlayTime = 0;
    float runningTime = 0;
    bool isPlaying = false;
    std::string curAni;
    engine::Handle<MainSkillData> data;
    std::vector<BaseObject*> select;  // not used
    std::vector<Track> tracks;

    BaseObject* Owner() const { return owner.get(); }
    void SetOwner(BaseObject* o) { owner = o; }
    void ModifyAtk(int value) { atk = value; }
    float Distance() const { return Cfg ? Cfg->distance : 0; }
    bool RandomSelectPos() const { return data ? data->random : false; }
    bool IsPlaying() const { return isPlaying; }
    bool IsReady() const;

    void Play(BaseObject* target);
    void Play(BaseObject* target, engine::Vector3 point);
    void Play(engine::Vector3 point) { Play(nullptr, point); }
    void Stop();
    void OnComplete() { Finish(); }

    int Atk() const override { return atk == -1 ? SkillBase::Atk() : atk; }
    void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) override;

protected:
    void Update() override;
    void OnDestroy() override { RemoveHandlers(); }
    void Release() override;

private:
    enum class Stage { Single, WindUp, Loop, Release };

    void StartCycle();
    // Plays `name` on the owner's track 0 and keeps its entry; false when nothing could be played.
    bool PlayAnimation(const std::string& name, bool loop, bool hits, Stage stage);
    void OnEntryComplete(engine::TrackEntry& entry, Stage stage);
    void OnHitEvent();
    void Finish();
    void RemoveHandlers();
    const std::string& Name(size_t index) const;

    Stage stage_ = Stage::Single;
};

}  // namespace game
