/*
 * Carries out the script steps that place a miner, play one animation, send an effect out beside
 * it, or wait. Init reads the parameters, Enter starts what takes time, and the end of a step is
 * reported through Complate. The two animation steps share PlayOnceAndWait: either the started
 * entry is hooked and its completion ends the step, or completeOnRun is set and the next Run ends
 * it. SetPosition and WaitAction finish from Run alone.
 */
#include "mine/actions/play_animation.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "mine/miner.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

std::vector<std::string> SplitNames(std::string_view list) {
    std::vector<std::string> out;
    size_t begin = 0;
    // begin may equal the size, after a trailing '#' or for an empty list; that pass finds an
    // empty part, adds nothing and ends the loop. "a##b" gives "a" and "b", because the part
    // between the two marks has no length.
    while (begin <= list.size()) {
        size_t end = list.find('#', begin);
        if (end == std::string_view::npos) end = list.size();
        if (end > begin) out.emplace_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return out;
}

// ---- SetPosition ------------------------------------------------------------------------------------------

void SetPosition::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    target = RequireTransform(parameters, "target");
}

void SetPosition::Run() {
    // A target that no longer exists leaves the miner where it stands, and the step still
    // completes so the script can go on.
    if (engine::Transform* t = target.get()) {
        miner->transform()->SetPosition(t->position());
        miner->transform()->SetRotation(t->rotation());
    }
    Complate();
}

// ---- waiting for one animation ----------------------------------------------------------------------------

void AnimationStep::PlayOnceAndWait(std::string_view name) {
    // Cleared first, so a flag left by an earlier Enter cannot end this one.
    completeOnRun = false;
    engine::TrackEntryPtr entry = Play(name, false, 1, 0);
    if (!entry) {
        // A handler from an earlier entry could otherwise still complete the step.
        hook.Remove();
        completeOnRun = true;
        return;
    }
    hook.OnComplete(entry, [this] { Complate(); });
}

void AnimationStep::Run() {
    if (completeOnRun) {
        // Cleared before completing, so one failed start gives one completion.
        completeOnRun = false;
        Complate();
    }
}

void PlayAnimation::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    aniName = Require(parameters, "aniName").stringValue;
}

void PlayAnimation::Enter() {
    BaseAction::Enter();
    PlayOnceAndWait(aniName);
}

// ---- FlyBread ---------------------------------------------------------------------------------------------

void FlyBread::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    breadName = Require(parameters, "breadName").stringValue;
    aniName = Require(parameters, "aniName").stringValue;
    breadAniNames = SplitNames(Require(parameters, "breadAniName").stringValue);
}

void FlyBread::Enter() {
    BaseAction::Enter();
    // Visibility decides only about the effect; the miner's animation below starts either way, so
    // the step's end does not depend on the screen.
    if (miner->IsVisiable()) {
        engine::Transform* fx = EffectHelp::Instance()->PlayEffect(breadName, miner->transform()->position(),
                                                                   engine::Vector3::right(), 2);
        if (fx && !breadAniNames.empty()) {
            auto* bread = fx->gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
            // The upper bound is exclusive: three names give an index of 0, 1 or 2. The empty
            // check above matters because no valid index exists for an empty list.
            const std::string& name =
                breadAniNames[engine::Random::Range(0, static_cast<int>(breadAniNames.size()))];
            if (bread) RigAnimationTool::PlayAnimation(bread, name, false, 1, 0, false);
        }
    }
    PlayOnceAndWait(aniName);
}

// ---- WaitAction -------------------------------------------------------------------------------------------

void WaitAction::Enter() {
    BaseAction::Enter();
    passTime = 0;
}

void WaitAction::Run() {
    // Tested before the frame time is added, so a duration of 0 completes on the first Run. With
    // 0.05 and frames of 0.02 the tests see 0, 0.02, 0.04 and 0.06, and the fourth Run completes.
    if (passTime >= duration) Complate();
    passTime += engine::Time::deltaTime();
}

}  // namespace game
