/*
 * Fits a one-shot reaction of the figure to a given work time, then hands the figure back to its
 * idle loop through a completion hook.
 */
#include "mine/midas_touch_summoner.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

void MidasTouchSummoner::PlayAnimation(float workTime) {
    // Off screen nothing starts, and the hook of an earlier reaction stays as it was.
    if (!isVisible) return;
    engine::SkeletonAnimation* skeleton = ani.get();
    const float d = RigAnimationTool::PlayAnimation(skeleton, "attack", false, 1, 0.2f, false);
    engine::TrackEntryPtr entry =
        skeleton && skeleton->state() ? skeleton->state()->GetCurrent(0) : engine::TrackEntryPtr();
    if (entry) {
        if (workTime > 0) {
            // With d = 2 and workTime = 1 the scale is 2 / 1.1, about 1.82, so the two seconds
            // play in 1.1.
            entry->timeScale = d / (workTime * 1.1f);
        } else if (!reported_) {
            reported_ = true;
            engine::Debug::LogError(fmt::format(
                "MidasTouchSummoner of shaft {}: work time {} leaves the figure unscaled", lineID, workTime));
        }
    }
    // Replaces the handler of an earlier reaction, so the figure holds one at most.
    hook_.OnComplete(entry,
                     [this] { RigAnimationTool::PlayAnimation(ani.get(), "idle", true, 1, 0.2f, false); });
    if (engine::Transform* node = effectNode.get()) {
        if (engine::Transform* fx =
                EffectHelp::Instance()->PlayEffect(effectPath, node->position(), node->right(), d, node)) {
            fx->SetParent(node, true);
            fx->SetLocalScale(engine::Vector3::one());
        }
    }
}

}  // namespace game
