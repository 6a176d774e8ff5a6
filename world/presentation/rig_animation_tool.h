// The one tool through which the game starts or queues skeleton animations, on track 0, and learns their
// length. Both skeleton forms: SkeletonAnimation in the world, SkeletonGraphic on a canvas.
//
//   float d = RigAnimationTool::PlayAnimation(skeleton, "die", false, 1, 0.2f, false);
//   skeleton->state()->GetCurrent(0)->AddComplete(...);   // the entry the call started
//
// PlayAnimation sets the animation on track 0 with the loop flag, mix duration `mix` seconds and time scale
// `speed`; with `skip` the skeleton advances at once by the frame time (so what the first frame keys, its
// events included, has happened when the call returns). AddAnimation queues it on track 0 after the last
// entry there (delay 0: once that one has played through) with mix duration `mix`. Both answer the
// animation's full length in seconds at time scale 1, whatever the speed. A skeleton without a state is
// initialised first.
//
// Nothing a caller waits for is ever left hanging:
// - a name the rig lacks: one error per (skeleton data, name); the empty animation is set (or queued) on
//   track 0 with the call's loop, speed and mix, without the skip, and the answer is 0. Its entry completes
//   once at the skeleton's next update, so a completion handler attached after the call still runs.
// - a skeleton that has no state even after Initialize (no skeleton data): Initialize's error, 0, nothing
//   played. No skeleton at all: an error, 0.
#pragma once

#include <string_view>

namespace engine {
class SkeletonAnimation;
class SkeletonGraphic;
}  // namespace engine

namespace game {

class RigAnimationTool {
public:
    static float PlayAnimation(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop,
                               float speed, float mix, bool skip);
    static float PlayAnimation(engine::SkeletonGraphic* skeleton, std::string_view name, bool loop,
                               float speed, float mix, bool skip);
    static float AddAnimation(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop,
                              float mix);
    static float AddAnimation(engine::SkeletonGraphic* skeleton, std::string_view name, bool loop, float mix);
};

}  // namespace game
