/*
 * Runs a miner's timed work: Enter starts the animation, zeroes the timer and raises the
 * summoner's Digging flag; Run counts frame time up to the work time, then lowers the flag and
 * completes. The derived steps call the base versions first and add an effect, either once on
 * entering or on keyed events. The flag lives in the summoner and is shared by its miners, which
 * is how one miner's work holds back the queue.
 */
#include "mine/actions/working.h"

#include <fmt/format.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "mine/base_summoner.h"
#include "mine/miner.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

// ---- Working ----------------------------------------------------------------------------------------------

void Working::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    aniName = Require(parameters, "aniName").stringValue;
    if (const UniteField* f = Optional(parameters, "aniScale")) aniScale = f->intVal;
    if (const UniteField* f = Optional(parameters, "aniAdd")) aniAdd = f->intVal;
}

void Working::Enter() {
    BaseAction::Enter();
    // Dropped so that a null entry further down means nothing started this time, not that an older
    // entry is still held.
    workEntry.reset();
    engine::SkeletonAnimation* skeleton = Skeleton();
    if (aniAdd == 1) {
        if (skeleton) {
            RigAnimationTool::AddAnimation(skeleton, aniName, true, 0);
            if (engine::AnimationState* state = skeleton->state()) {
                // The added animation is the last one waiting on track 0; if nothing waits there,
                // the current entry is taken instead.
                auto queue = state->GetQueue(0);
                workEntry = queue.empty() ? state->GetCurrent(0) : queue.back();
            }
        }
    } else {
        workEntry = Play(aniName, aniScale == 0, 1, 0);
    }
    if (aniScale == 1 && workEntry) {
        const float work = miner->Data().workSpeed;
        if (work > 0) {
            // A clip of 2 s with a work time of 4 s gets a time scale of 0.5, so one pass fills
            // the work. The check above keeps a zero work time out of the division.
            workEntry->timeScale = workEntry->animationDuration() / work;
        } else if (!reported_) {
            reported_ = true;
            engine::Debug::LogError(fmt::format("{}: work time {} of \"{}\" leaves the animation unscaled",
                                                Name(), work, miner->gameObject()->name()));
        }
    }
    passTime = 0;
    // Raised here and lowered by Run when the work is over; the summoner's Begin also clears it.
    if (BaseSummoner* s = Summoner()) s->SetDigging(true);
}

void Working::Run() {
    // workSpeed is a duration, not a rate. It is read again on each step, so a value changed
    // during the work counts at once: after 3 s of a 4 s job, a new value of 2 completes it on the
    // next Run.
    if (passTime >= miner->Data().workSpeed) {
        // Lowered before completing, so whatever reacts to the completion already finds the queue
        // free.
        if (BaseSummoner* s = Summoner()) s->SetDigging(false);
        Complate();
    }
    passTime += engine::Time::deltaTime();
}

// ---- WorkingWithEffect ------------------------------------------------------------------------------------

void WorkingWithEffect::Init(Miner* owner, const ActionParameters& parameters) {
    Working::Init(owner, parameters);
    effectName = Require(parameters, "effectName").stringValue;
}

void WorkingWithEffect::Enter() {
    Working::Enter();
    // The work time is passed as the effect's life and read once here; a later change of it does
    // not reach this call.
    EffectHelp::Instance()->PlayEffect(effectName, miner->transform()->position(), miner->Data().workSpeed);
}

// ---- Digging ----------------------------------------------------------------------------------------------

void Digging::Init(Miner* owner, const ActionParameters& parameters) {
    Working::Init(owner, parameters);
    effectPos = RequireTransform(parameters, "effectPos");
    effectName = Require(parameters, "effectName").stringValue;
}

void Digging::Enter() {
    Working::Enter();
    engine::SkeletonAnimation* skeleton = Skeleton();
    engine::TrackEntryPtr current =
        skeleton && skeleton->state() ? skeleton->state()->GetCurrent(0) : engine::TrackEntryPtr();
    hook.OnEvent(current, [this](const engine::SkeletonEvent&) {
        // Looked up at the event rather than on entering, so a node that disappears during the
        // work merely shows no effect.
        engine::Transform* at = effectPos.get();
        if (miner->IsVisiable() && at) EffectHelp::Instance()->PlayEffect(effectName, at->position(), 3);
    });
}

void Digging::Run() {
    Working::Run();
    // The base Run has just decided whether the step is over. A looping animation may go on after
    // that, and its events would keep spawning effects if the handler stayed.
    if (isComplate) hook.Remove();
}

}  // namespace game
