/*
 * Funnels the set and queue calls for both skeleton forms into one template, Start, with How
 * choosing between the two wherever they differ. Start first gets hold of an animation state, then
 * looks the name up, and then either plays the animation or puts the empty one in its place.
 * MissingAnimations, a service of the current runtime, remembers which misses have been logged, so
 * a name requested over and over does not flood the log.
 */
#include "world/presentation/rig_animation_tool.h"

#include <fmt/format.h>

#include <set>
#include <string>
#include <utility>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace game {

namespace {

// The (skeleton data, name) pairs already reported in this run.
class MissingAnimations : public engine::RuntimeService {
public:
    explicit MissingAnimations(engine::Runtime&) {}
    // True the first time the pair is seen.
    bool FirstReport(const engine::SkeletonDataAsset& data, std::string_view name) {
        // Data with a path is keyed by it, so two assets with the same path count as one; data
        // without a path is told apart by its address.
        std::string key =
            data.path().empty() ? fmt::format("{}", static_cast<const void*>(&data)) : data.path();
        // emplace answers true in `second` just when the pair was new, so testing and recording
        // are a single step.
        return reported_.emplace(std::move(key), std::string(name)).second;
    }

private:
    std::set<std::pair<std::string, std::string>> reported_;
};

enum class How { Set, Queue };

// A template because the two skeleton classes are used through the same calls, such as valid,
// Initialize, state and Update; a change here must compile for both.
template <class Skeleton>
float Start(Skeleton* skeleton, std::string_view name, bool loop, float speed, float mix, bool skip,
            How how) {
    if (!skeleton) {
        engine::Debug::LogError(fmt::format("RigAnimationTool.{}: no skeleton",
                                            how == How::Set ? "PlayAnimation" : "AddAnimation"));
        return 0;
    }
    // Initialize reports a skeleton without data itself.
    if (!skeleton->valid()) skeleton->Initialize();
    engine::AnimationState* state = skeleton->state();
    if (!state) return 0;
    const engine::SkeletonDataAsset& data = *state->data();
    const engine::SkeletonAnimationData* animation = data.FindAnimation(name);
    // Checked before the state is asked to play, so an unknown name never reaches SetAnimation or
    // AddAnimation.
    if (!animation) {
        if (engine::Runtime::Current().Service<MissingAnimations>().FirstReport(data, name)) {
            engine::Debug::LogError(fmt::format(
                "Skeleton \"{}\" has no animation \"{}\" (skeleton data \"{}\"); the empty animation plays "
                "instead",
                skeleton->gameObject() ? skeleton->gameObject()->transform()->Path() : skeleton->name(), name,
                data.path()));
        }
        // No skip: the caller attaches its completion handler after the call, and the empty entry
        // completes at the next update.
        engine::TrackEntryPtr empty =
            how == How::Set ? state->SetEmptyAnimation(0, mix) : state->AddEmptyAnimation(0, mix, 0);
        // The empty-animation calls take no loop or speed, so both are written to the entry
        // afterwards.
        empty->loop = loop;
        empty->timeScale = speed;
        return 0;
    }
    engine::TrackEntryPtr entry =
        how == How::Set ? state->SetAnimation(0, name, loop) : state->AddAnimation(0, name, loop, 0);
    entry->mixDuration = mix;
    entry->timeScale = speed;
    // Comes after mix and speed are set, so the immediate step already uses them.
    if (skip) skeleton->Update(engine::Time::deltaTime());
    // Taken from the data, not the entry: a 2 second animation at speed 2 answers 2, though it
    // plays through in 1.
    return animation->duration;
}

}  // namespace

float RigAnimationTool::PlayAnimation(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop,
                                      float speed, float mix, bool skip) {
    return Start(skeleton, name, loop, speed, mix, skip, How::Set);
}

float RigAnimationTool::PlayAnimation(engine::SkeletonGraphic* skeleton, std::string_view name, bool loop,
                                      float speed, float mix, bool skip) {
    return Start(skeleton, name, loop, speed, mix, skip, How::Set);
}

float RigAnimationTool::AddAnimation(engine::SkeletonAnimation* skeleton, std::string_view name, bool loop,
                                     float mix) {
    // Queued animations run at normal speed and never step at once.
    return Start(skeleton, name, loop, 1, mix, false, How::Queue);
}

float RigAnimationTool::AddAnimation(engine::SkeletonGraphic* skeleton, std::string_view name, bool loop,
                                     float mix) {
    return Start(skeleton, name, loop, 1, mix, false, How::Queue);
}

}  // namespace game
