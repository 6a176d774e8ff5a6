// The built-in activation track: its bound object is active while one of its clips plays and inactive
// between and outside them, for as long as the timeline plays.
//
//   {"type": "Anim.ActivationTrack", "name": "MonsterOn", "fields": {"postPlaybackState": 0},
//    "clips": [{"type": "Anim.ActivationPlayableAsset", "start": 1.5, "duration": 2.5}]}
//
// The binding is an object or a component (its object). When the timeline stops (its end, or Stop) the
// object is left by `postPlaybackState`: Active, Inactive, Revert (as it was when the timeline started to
// play) or LeaveAsIs (as the last evaluation left it). A director destroyed while it plays leaves the
// object alone: the scene is taking it down.
#pragma once

#include <memory>

#include "engine/anim/timeline.h"

namespace engine {

enum class ActivationPostPlayback { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

class ActivationPlayableAsset : public PlayableAsset {};

class ActivationTrack : public TrackAsset {
public:
    ActivationPostPlayback postPlaybackState = ActivationPostPlayback::Revert;

    std::unique_ptr<TrackMixer> CreateTrackMixer(PlayableDirector& director, GameObject* owner,
                                                 Object* binding, int inputCount) override;
};

// The object a binding names: the object itself, or a component's object; null for anything else.
GameObject* BoundGameObject(Object* binding);

}  // namespace engine
