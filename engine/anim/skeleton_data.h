// Skeleton data: the animations of one rig by name, with their lengths and keyed events. Nothing is posed
// or drawn here; the animation state only needs names, durations and event times.
//
// A data asset, <path>.asset.json:
//   {"type": "Anim.SkeletonDataAsset",
//    "fields": {"defaultMix": 0.1,
//               "animations": [{"name": "attack", "duration": 1.0,
//                               "events": [{"name": "hit", "time": 0.4, "int": 0, "float": 0, "string":
//                               ""}]},
//                              {"name": "idle", "duration": 1.5}]}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/resources.h"

namespace engine {

// A keyed event: its name, its time in the animation and the values keyed with it.
struct SkeletonEvent {
    std::string name;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;  // seconds at time scale 1
    std::vector<SkeletonEvent> events;
};

class SkeletonDataAsset : public Asset {
public:
    std::vector<SkeletonAnimationData> animations;
    // Mix duration of every new track entry until its caller sets one.
    float defaultMix = 0;

    // Null when the rig has no animation of that name.
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
    // 0 when there is no such animation.
    float GetDuration(std::string_view name) const;
};

}  // namespace engine
