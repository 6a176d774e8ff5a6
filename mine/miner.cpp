/*
 * Steps a cyclic list of scripted actions and takes it down without destroying an action that is
 * still executing. Init resets the miner and builds the list, Run advances it, and Dead or Release
 * ends it. Run shares running_ and clearPending_ with those two: while a step is in progress they
 * only ask for the clearing, and Run does it on the way out.
 */
#include "mine/miner.h"

#include <fmt/format.h>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "mine/base_summoner.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

bool Miner::Init(BaseSummoner* summoner, const MinerData& minerData) {
    belong = summoner;
    curIndex = -1;
    deadAct = nullptr;
    DropDeathHandler();
    isDie = false;
    clearPending_ = false;
    data = minerData;
    ClearActions();
    // The lookups are done once per object, and the handles are kept through every reuse.
    if (!looked_) {
        looked_ = true;
        ani = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
        hud = transform()->Find("hud");
        effect = transform()->Find("effect");
        turbo = transform()->Find("turbo");
    } else if (engine::SkeletonAnimation* skeleton = ani.get(); skeleton && skeleton->state()) {
        // A reused miner starts over as a new one: nothing it played before can complete into a new action.
        engine::AnimationState* state = skeleton->state();
        state->ClearTracks();
        if (!skeleton->startingAnimation.empty() && state->data()->FindAnimation(skeleton->startingAnimation))
            state->SetAnimation(0, skeleton->startingAnimation, skeleton->startingLoop);
    }
    if (!summoner) return true;

    const auto& steps = summoner->MinreCfg().Cfg();
    actions.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const ActionConfig::Step& step = steps[i];
        try {
            std::unique_ptr<BaseAction> action = ActionConfig::CreateAction(step.name);
            // An action joins the list only after its Init has returned, so a throw destroys it
            // here and the catch blocks clear the earlier ones.
            action->Init(this, step.parameters);
            actions.push_back(std::move(action));
        } catch (const UnknownAction& e) {
            engine::Debug::LogError(e.what());
            ClearActions();
            return false;
        } catch (const MissingParameter& e) {
            engine::Debug::LogError(
                fmt::format("Miner script of \"{}\": step {} ({}) has no parameter \"{}\"",
                            summoner->gameObject()->name(), i, step.name, e.parameter));
            ClearActions();
            return false;
        }
    }
    return true;
}

void Miner::Run(bool visible) {
    isVisiable = visible;
    if (actions.empty()) return;
    running_ = true;
    // The destructor covers every way out of Run, early returns and exceptions included. It resets
    // running_ before clearing the list.
    struct Leave {
        Miner* self;
        ~Leave() {
            self->running_ = false;
            if (self->clearPending_) {
                self->clearPending_ = false;
                self->ClearActions();
            }
        }
    } leave{this};

    if (curIndex == -1) {
        curIndex = 0;
        actions[0]->Enter();
        // Enter may have called Dead, which sets curIndex to -1, and that would index out of range
        // below.
        if (isDie) return;
    }
    repeat_time += engine::Time::deltaTime();
    if (repeat_time > 3) {
        RandomTalk();
        repeat_time = 0;
    }
    BaseAction* current = actions[static_cast<size_t>(curIndex)].get();
    if (current->IsComplate() || current->IsDead()) {
        // With three actions, 2 is followed by 0; a single action follows itself and is entered
        // again.
        curIndex = (curIndex + 1) % static_cast<int>(actions.size());
        BaseAction* next = actions[static_cast<size_t>(curIndex)].get();
        // A dead action is not entered; the next Run finds it dead and moves past it, one per
        // frame.
        if (!next->IsDead()) next->Enter();
        return;
    }
    current->Run();
}

void Miner::Dead() {
    isDie = true;
    curIndex = -1;
    if (running_) {
        clearPending_ = true;
    } else {
        ClearActions();
    }
}

void Miner::Dead(DeadCallback callback) {
    Dead();
    deadAct = std::move(callback);
    RigAnimationTool::PlayAnimation(ani.get(), "die", false, 1, 0.2f, false);
    engine::SkeletonAnimation* skeleton = ani.get();
    // Read after PlayAnimation, so that the hook goes on the track entry now current.
    engine::TrackEntryPtr entry =
        skeleton && skeleton->state() ? skeleton->state()->GetCurrent(0) : engine::TrackEntryPtr();
    deathHook_.OnComplete(entry, [this] {
        // Called through a copy, because the callback may release or reuse this miner, which
        // empties deadAct during the call.
        DeadCallback act = deadAct;
        if (act) act(this);
    });
}

void Miner::RandomTalk() {
    const int r = engine::Random::Range(0, 100);
    // The values 96 to 99 pass, and a miner without a "hud" child stays silent.
    if (r >= 96 && hud) {
        if (BaseSummoner* s = belong.get()) s->AddTalk(this, hud.get());
    }
}

void Miner::Release() {
    // The handler goes first, so a "die" animation still playing cannot report a miner that is
    // back in its pool.
    DropDeathHandler();
    deadAct = nullptr;
    curIndex = -1;
    if (running_) {
        clearPending_ = true;
    } else {
        ClearActions();
    }
}

BaseSummoner* Miner::Belong() const {
    return belong.get();
}

engine::SkeletonAnimation* Miner::Animation() const {
    return ani.get();
}

BaseAction* Miner::CurrentAction() const {
    // After Dead or Release curIndex is -1, which gives null even while the list awaits clearing.
    if (actions.empty() || curIndex < 0 || curIndex >= static_cast<int>(actions.size())) return nullptr;
    BaseAction* a = actions[static_cast<size_t>(curIndex)].get();
    return a->IsComplate() || a->IsDead() ? nullptr : a;
}

void Miner::ClearActions() {
    actions.clear();
}

void Miner::DropDeathHandler() {
    deathHook_.Remove();
}

}  // namespace game
