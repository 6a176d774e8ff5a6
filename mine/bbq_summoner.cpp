/*
 * Adds a recurring fire to a summoner that spawns miners. Running performs the base step first,
 * then starts the fire when two guards allow it: the countdown t and the busy flag fire. The
 * animation's completion handler reopens the cycle by clearing the flag and setting the countdown.
 */
#include "mine/bbq_summoner.h"

#include "engine/core/runtime.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

void BBQSummoner::Begin(const SummonerCfg* config, int level) {
    CommonSummoner::Begin(config, level);
    t = 0;
    fire = false;
}

void BBQSummoner::Running() {
    CommonSummoner::Running();
    t -= engine::Time::deltaTime();
    // The countdown keeps falling off screen, so a fire that is due starts on the first visible
    // frame.
    if (t > 0 || fire || !isVisible) return;
    engine::SkeletonAnimation* skeleton = ani.get();
    RigAnimationTool::PlayAnimation(skeleton, "idle", false, 1, 0.2f, false);
    engine::TrackEntryPtr entry =
        skeleton && skeleton->state() ? skeleton->state()->GetCurrent(0) : engine::TrackEntryPtr();
    hook_.OnComplete(entry, [this] {
        fire = false;
        t = interval;
    });
    // Without a figure nothing completes: wait the interval instead of firing every frame.
    if (!entry) t = interval;
    // Busy only with an entry in hand, because its completion is what clears the flag; set without
    // one, it would block the fire until the next Begin.
    fire = static_cast<bool>(entry);
    if (engine::Transform* node = effectNode.get()) {
        if (engine::Transform* fx = EffectHelp::Instance()->PlayEffect(effectPath, node->position(),
                                                                       node->right(), effectLife, node)) {
            fx->SetParent(node, true);
            fx->SetLocalScale(engine::Vector3::one());
        }
    }
}

}  // namespace game
