/*
 * Resolves a track's binding to a transform and moves it between the eased poses of its clips.
 * While the graph is built, CreateTrackMixer writes the bound transform and the parsed ease into
 * the clip assets; CreatePlayable must come after it, because the behaviour copies both. From then
 * on the behaviour works from its copies and sets the pose when the clip plays, is evaluated and
 * ends.
 */
#include "engine/anim/transform_track.h"

#include <algorithm>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

Transform* BoundTransform(Object* binding) {
    if (auto* t = dynamic_cast<Transform*>(binding)) return t;
    if (auto* go = dynamic_cast<GameObject*>(binding)) return go->transform();
    if (auto* c = dynamic_cast<Component*>(binding)) return c->transform();
    return nullptr;
}

namespace {

Vector3 Lerp(Vector3 a, Vector3 b, float u) {
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

// Clamping `u` holds the end poses outside the clip. The eased `k` is not clamped, so an ease that
// leaves 0..1 carries the pose past them.
TransformPose PoseBetween(const TransformPose& from, const TransformPose& to, Ease ease, double u) {
    const float k = EaseValue(ease, static_cast<float>(std::clamp(u, 0.0, 1.0)));
    return {Lerp(from.position, to.position, k), Lerp(from.scale, to.scale, k)};
}

class TransformClipBehaviour : public PlayableBehaviour {
public:
    TransformClipBehaviour(TransformPose from, TransformPose to, Ease ease, Handle<Transform> target)
        : from_(from), to_(to), ease_(ease), target_(std::move(target)) {}

    void OnBehaviourPlay(Playable& playable, const FrameData&) override { Apply(playable); }
    void ProcessFrame(Playable& playable, const FrameData&, Object*) override { Apply(playable); }
    // Sets the pose once more at the end, since a step past it would otherwise leave the transform
    // at the last evaluated frame.
    void OnClipEnd(Playable& playable, const FrameData&) override { Apply(playable); }

private:
    void Apply(const Playable& playable) {
        Transform* t = target_.get();
        if (!t) return;
        const TimelineClip& clip = playable.clip();
        // The playable's time includes clipIn, so it is taken off first: clipIn 1, duration 2 and
        // time 2 give u = 0.5. A clip without length goes straight to `to`.
        const double u = clip.duration > 0 ? (playable.GetTime() - clip.clipIn) / clip.duration : 1.0;
        const TransformPose pose = PoseBetween(from_, to_, ease_, u);
        t->SetLocalPosition(pose.position);
        t->SetLocalScale(pose.scale);
    }

    // Copies: the graph takes its assets down with its behaviours, in no promised order.
    TransformPose from_;
    TransformPose to_;
    Ease ease_;
    Handle<Transform> target_;
};

}  // namespace

// Uses the parsed `ease_`, which stays Linear until the track has built its mixer.
TransformPose TransformClipAsset::PoseAt(double u) const {
    return PoseBetween(from, to, ease_, u);
}

std::unique_ptr<PlayableBehaviour> TransformClipAsset::CreatePlayable(PlayableDirector&, GameObject*) {
    return std::make_unique<TransformClipBehaviour>(from, to, ease_, target);
}

std::unique_ptr<TrackMixer> TransformTrack::CreateTrackMixer(PlayableDirector& director, GameObject* owner,
                                                             Object* binding, int inputCount) {
    auto mixer = TrackAsset::CreateTrackMixer(director, owner, binding, inputCount);
    Transform* bound = BoundTransform(binding);
    for (const auto& clip : clips()) {
        auto* asset = clip->assetAs<TransformClipAsset>();
        // Clips with other asset types are left as they are.
        if (!asset) continue;
        asset->target = bound;
        asset->ease_ = EaseFromName(asset->ease.c_str());
        if (asset->ease_ == Ease::Unset) {
            Debug::LogWarning("TransformTrack \"" + name() + "\": no ease named \"" + asset->ease +
                              "\", played linear");
            asset->ease_ = Ease::Linear;
        }
    }
    return mixer;
}

}  // namespace engine
