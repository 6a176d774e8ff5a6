// Skeletons on scene objects: SkeletonAnimation in the world, SkeletonGraphic on a canvas. Both hold an
// animation state made from their skeleton data and are stepped in the frame's animation step on game
// time (real time with `unscaledTime`), by dt x their `timeScale`, while they are active and enabled.
//
//   auto* skeleton = go->GetComponent<engine::SkeletonAnimation>();
//   auto entry = skeleton->state()->SetAnimation(0, "attack", false);
//   int token = entry->AddComplete([](engine::TrackEntry&) { ... });
//   skeleton->Update(engine::Time::deltaTime());   // advance at once by the frame time
//
// Templates: {"type": "Anim.SkeletonAnimation", "fields": {"skeletonDataAsset": {"res": "Skeleton/Miner"},
// "startingAnimation": "idle", "startingLoop": true}}. The state is made when the component wakes (or by
// Initialize); without skeleton data it stays null. Headless nothing is drawn; the window shows the name
// of the animation playing on track 0.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/anim_ticker.h"
#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace engine {

// What the world and interface skeletons share.
class SkeletonPlayer : public AnimationSteppable {
public:
    Handle<SkeletonDataAsset> skeletonDataAsset;
    // Set on track 0 when the state is made (nothing when empty).
    std::string startingAnimation;
    bool startingLoop = false;
    float timeScale = 1;
    // Stepped on real time instead of game time.
    bool unscaledTime = false;

    // Null until the state is made.
    AnimationState* state() const { return state_.get(); }
    bool valid() const { return state_ != nullptr; }
    // Makes the state from the skeleton data (again, dropping the old one, when `overwrite`); logs an error
    // and leaves it null without data.
    void Initialize(bool overwrite = false);
    void ClearState() { state_.reset(); }
    // Advances the state at once by dt x timeScale.
    void Update(float dt);
    // The animation playing on the track, "" when none.
    std::string CurrentAnimationName(int trackIndex = 0) const;

    void StepAnimation(float scaled, float real) override;

protected:
    virtual Component& owner() = 0;

private:
    std::unique_ptr<AnimationState> state_;
};

class SkeletonAnimation : public Component, public SkeletonPlayer {
public:
    // Update(dt) is the skeleton's "advance at once", not the per-frame hook.
    using SkeletonPlayer::Update;

protected:
    void Awake() override;
    void OnEnable() override;
    Component& owner() override { return *this; }
};

// An interface skeleton: a widget on a canvas (its rectangle is where it is drawn).
class SkeletonGraphic : public Graphic, public SkeletonPlayer {
public:
    SkeletonGraphic() { raycastTarget = false; }
    using SkeletonPlayer::Update;
    std::string DrawCaption() const override { return CurrentAnimationName(0); }

protected:
    void Awake() override;
    void OnEnable() override;
    Component& owner() override { return *this; }
};

}  // namespace engine
