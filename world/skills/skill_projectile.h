// The flights of sub skills: one projectile component on the sub skill's object moves it through the
// logical battle space each frame, keeps its Root at the drawn position turned along the flight, and
// calls back once when the flight ends.
//
// Init(owner): Owner, ground = GameHelp::GroundHeight(), speed = the owner's row speed, OnInit, then
// SetPosAndForward(position, right axis). SetPosAndForward turns only about z (right axis along
// atan2(y, x) of the direction; a zero x-y part leaves the rotation) and places the Root at the drawn
// position turned along the drawn direction. OnFinish disables the component, then calls FinishCallback
// with it; only the first call counts.
//
//   LineProjectile    aims (once, at OnInit) at the live target object's position or SelectPos; range
//                     the row's distance + 5, counted along x only; ends past its range or at the
//                     ground. Its right axis, flattened by SetPosAndForward, keeps the launch depth.
//   FollowProjectile  rises by `up` (0.12, x 0.97 each frame before use: 0.1164 on the first) per
//                     frame, then moves at most speed x dt toward the live, attackable target's position
//                     (else SelectPos); ends within 0.01 of it.
//   Archery           horizontal velocity from the launch direction's x-z part at `speed`, vertical
//                     speed its slope times `speed` (a launch without a horizontal part: none, and
//                     sign(y) x speed), both taken before the flattening; gravity added after each step;
//                     ends at the ground.
// A flight that cannot end (a line aimed at its own position or with no downward nor x part, a speed
// of 0 or less, an arrow under gravity of 0 or more) finishes on its first step, logged once an asset.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class SubSkill;

class SkillProjectile : public engine::Component {
public:
    std::function<void(SkillProjectile*)> FinishCallback;
    engine::Handle<SubSkill> owner;
    bool destroyProjectileOnHit = true;  // not read
    float speed = 0;
    float ground = 0;

    SubSkill* Owner() const { return owner.get(); }
    void SetOwner(SubSkill* o) { owner = o; }

    void Init(SubSkill* o);
    void SetPosAndForward(engine::Vector3 position, engine::Vector3 direction);
    bool finished() const { return finished_; }

protected:
    virtual void OnInit() {}
    virtual void OnFinish();
    void Update() override;
    // One step of the flight.
    virtual void Fly() {}
    // Set in OnInit when the flight could never end.
    bool stuck_ = false;

private:
    bool finished_ = false;
};

class LineProjectile : public SkillProjectile {
public:
    float distance = 0;
    std::string info = "直线飞行";
    float curDis = 0;

protected:
    void OnInit() override;
    void Fly() override;
};

class FollowProjectile : public SkillProjectile {
public:
    engine::Handle<engine::Transform> target;  // not used
    engine::Vector3 targetPos;                 // not used
    float up = 0;
    float factor = 0;  // not used further

protected:
    void OnInit() override;
    void Fly() override;

private:
    engine::Vector3 Aim() const;
};

class Archery : public SkillProjectile {
public:
    float g = 0;
    engine::Vector3 spdh;
    float spdv = 0;

    // Aims the arrow itself at the owner's SelectPos by the fan's ballistic formula; no caller in the game.
    void Prognosis();

protected:
    void OnInit() override;
    void Fly() override;
};

}  // namespace game
