/*
 * Lets a timeline clip start a skeleton animation. CreateTrackMixer writes the track's bound
 * skeleton into the clip assets, CreatePlayable copies an asset's settings into a behaviour, and
 * OnBehaviourPlay starts the animation through RigAnimationTool. The copy takes whatever skeleton
 * the asset holds at that moment, so the binding has to be written first.
 */
#include "world/presentation/rig_track.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

void RigClipBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    engine::SkeletonAnimation* s = skeleton.get();
    if (!s || animationName.empty()) return;
    if (!s->valid()) s->Initialize();
    // Initialize can fail, and the state is dereferenced just below.
    if (!s->valid()) return;
    // Set with the rig's own mix, as a plain set would be.
    RigAnimationTool::PlayAnimation(s, animationName, false, 1, s->state()->data()->defaultMix, false);
    engine::TrackEntryPtr entry = s->state()->GetCurrent(0);
    // A 3 second clip over a 1.2 second animation loops to fill its length; a 1 second clip does
    // not.
    if (entry && playable.GetDuration() > entry->animationDuration()) entry->loop = true;
    // Stepped here and not through the tool's skip argument, so the loop flag is set before the
    // first step.
    if (force) s->Update(engine::Time::deltaTime());
}

std::unique_ptr<engine::PlayableBehaviour> RigClipAsset::CreatePlayable(engine::PlayableDirector&,
                                                                        engine::GameObject*) {
    auto behaviour = std::make_unique<RigClipBehaviour>();
    behaviour->animationName = animationName;
    behaviour->skeleton = skeleton;
    behaviour->force = force;
    return behaviour;
}

std::unique_ptr<engine::TrackMixer> RigTrack::CreateTrackMixer(engine::PlayableDirector& director,
                                                               engine::GameObject* owner,
                                                               engine::Object* binding, int inputCount) {
    auto mixer = engine::TrackAsset::CreateTrackMixer(director, owner, binding, inputCount);
    // Null for a missing binding or one of another type; the clips then hold no skeleton and
    // OnBehaviourPlay returns at once.
    auto* bound = dynamic_cast<engine::SkeletonAnimation*>(binding);
    for (const auto& clip : clips()) {
        auto* asset = clip->assetAs<RigClipAsset>();
        if (!asset) continue;
        clip->displayName = asset->animationName;
        asset->skeleton = bound;
    }
    return mixer;
}

}  // namespace game

ENGINE_REGISTRATION(GameRigTrack) {
    auto& r = engine::TypeRegistry::Get();
    r.AssetType<game::RigTrack>("Game.RigTrack").Base<engine::TrackAsset>();
    // The skeleton is not registered as a field, since it comes from the track's binding.
    r.AssetType<game::RigClipAsset>("Game.RigClipAsset")
        .Base<engine::PlayableAsset>()
        .Field("animationName", &game::RigClipAsset::animationName)
        .Field("force", &game::RigClipAsset::force);
}
