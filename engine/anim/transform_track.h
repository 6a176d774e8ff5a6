// The built-in transform track: each clip moves the bound transform's local position and scale from its
// `from` pose to its `to` pose over the clip, with an ease ("Linear", "OutQuad", ... as the tweens name
// them; an unknown name is logged and plays linear), and the transform holds where the clip left it.
//
//   {"type": "Anim.TransformTrack", "name": "HeroWalk", "clips": [{"type": "Anim.TransformClipAsset",
//    "start": 0, "duration": 2, "fields": {"from": {"position": [-4, 0, 0], "scale": [1, 1, 1]},
//                                          "to": {"position": [-1.5, 0, 0], "scale": [1, 1, 1]},
//                                          "ease": "OutQuad"}}]}
//
// The binding is a transform, an object or a component (its transform). Before a clip starts the
// transform is left alone; while it plays it takes the pose at its local time; when it ends it takes the
// pose at the time it ended: `to` at its end, the last evaluated pose when the timeline stops inside it.
// Where clips overlap, the later one in the track wins.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/timeline.h"
#include "engine/tween/ease.h"

namespace engine {

struct TransformPose {
    Vector3 position{};
    Vector3 scale{1, 1, 1};
};

class TransformClipAsset : public PlayableAsset {
public:
    TransformPose from;
    TransformPose to;
    std::string ease = "Linear";
    // Filled in by the track from its binding.
    Handle<Transform> target;

    std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director, GameObject* owner) override;
    // The pose at `u` (0 .. 1) of the clip, eased.
    TransformPose PoseAt(double u) const;

private:
    friend class TransformTrack;
    Ease ease_ = Ease::Linear;
};

class TransformTrack : public TrackAsset {
public:
    std::unique_ptr<TrackMixer> CreateTrackMixer(PlayableDirector& director, GameObject* owner,
                                                 Object* binding, int inputCount) override;
};

// The transform a binding names: a transform, or an object's or a component's; null for anything else.
Transform* BoundTransform(Object* binding);

}  // namespace engine
