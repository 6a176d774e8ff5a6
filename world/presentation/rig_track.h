// A timeline track that plays a named skeleton animation when each of its clips starts (the story's
// timelines use it). Registered as "Game.RigTrack" with clips "Game.RigClipAsset":
//
//   {"type": "Game.RigTrack", "name": "Rig", "clips": [
//       {"type": "Game.RigClipAsset", "start": 0, "duration": 5, "fields": {"animationName": "walk", "force":
//       false}}]}
//
// The track is bound to a world skeleton (the director's binding of its name; anything else counts as
// none). Building its mixer names each clip after its animation and hands it the bound skeleton. When a
// clip starts: nothing without a live skeleton or with an empty name; a skeleton without a state is
// initialised; the animation is set on track 0 not looping, and looping when the clip is longer than the
// animation; with `force` the skeleton advances at once by the frame time. A name the rig lacks plays the
// empty animation, reported as RigAnimationTool reports it. Pausing a clip does nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"

namespace game {

class RigClipBehaviour : public engine::PlayableBehaviour {
public:
    std::string animationName;
    engine::Handle<engine::SkeletonAnimation> skeleton;
    bool force = false;

    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class RigClipAsset : public engine::PlayableAsset {
public:
    std::string animationName;
    bool force = false;
    // Filled in by the track from its binding.
    engine::Handle<engine::SkeletonAnimation> skeleton;

    std::unique_ptr<engine::PlayableBehaviour> CreatePlayable(engine::PlayableDirector& director,
                                                              engine::GameObject* owner) override;
};

class RigTrack : public engine::TrackAsset {
public:
    std::unique_ptr<engine::TrackMixer> CreateTrackMixer(engine::PlayableDirector& director,
                                                         engine::GameObject* owner, engine::Object* binding,
                                                         int inputCount) override;
};

}  // namespace game
