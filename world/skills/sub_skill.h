// What a cast spawns: a sub skill that flies or stands until it hits, and the lightning chain.
//
// SubSkill. Init: the base's, then its Root at the drawn position of the object, then InitProjectile by
// the asset's flyMethod: Line a LineProjectile; LineDown the object first moved 5 above the target
// object's position (or above SelectPos without one), then a LineProjectile; Follow a FollowProjectile;
// Arrow an Archery; Static (or anything else) none. A projectile gets Init(this), is enabled and calls
// OnProjectileComplete when its flight ends: with flyEnd the skill selects and hits there once; then it
// completes. Otherwise the base per-frame step runs (obstructEnd: the first target in the box every
// 0.1 s; else interval damage). Complete disables the projectile. Atk is stored (the parent's).
//
// LightningChain (SubLink). Its own step in place of the base's: while `time` lasts, every damageInterval
// a selection (catching new targets into `record`; the asset wants useRepeatSelect off), then a hit on
// every caught target, in the order they were caught; each frame the links from the chain's node to the
// AttackedNode of every caught target still attackable: link i joins point i to point i + 1 in drawn
// space; a link longer than 0.5 has a beam (the "Lighting" template under Root, cloned, stretched along
// local x, turned about z, centred), a shorter one hides its beam and keeps its glow (the "Glow"
// template: a child of the chain's own object, else found under Root) at its far end; pairs past the
// current number of links are hidden. Without "Glow" only beams are drawn; without "Lighting" no beams
// (each logged once an asset). Completes when its time is over, like interval damage. The clones go with
// the chain, so a reused Root carries none.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "world/skills/skill_base.h"

namespace game {

class SkillProjectile;

class SubSkill : public SkillBase {
public:
    static constexpr float kLineDownHeight = 5;

    engine::Handle<engine::GameObject> root;
    int atk = 0;
    engine::Handle<SkillProjectile> projectile;

    engine::GameObject* Root() const { return root.get(); }
    void SetRoot(engine::GameObject* r) { root = r; }

    int Atk() const override { return atk; }
    void SetAtk(int value) override { atk = value; }
    void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) override;
    void Complete() override;

    void InitProjectile();
    void OnProjectileComplete(SkillProjectile* finished);

protected:
    void Release() override;
};

class LightningChain : public SubSkill {
public:
    static constexpr float kMinBeam = 0.5f;

    struct Link {
        engine::Handle<engine::GameObject> end;     // glow, none without the template
        engine::Handle<engine::GameObject> center;  // beam, none without the template
    };

    engine::Handle<engine::GameObject> end;     // template of a link's end glow
    engine::Handle<engine::GameObject> center;  // template of a link's beam
    float lastTime = 0;
    float time = 0;
    std::vector<BaseObject*> select;
    std::vector<engine::Transform*> points;
    std::vector<Link> links;

    void Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) override;

protected:
    void Update() override;
    void Release() override;

private:
    void DrawLinks();
    static engine::GameObject* Clone(const engine::Handle<engine::GameObject>& original);
};

}  // namespace game
