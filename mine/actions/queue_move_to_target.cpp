/*
 * Walks a miner to a target while keeping a gap to whoever is ahead in the queue. Each Run decides
 * afresh whether to finish, stand idle or move, so waiting needs no state of its own. The decision
 * rests on what the miners of one summoner share: its Digging flag, and the positions and current
 * actions of the others.
 */
#include "mine/actions/queue_move_to_target.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "mine/base_summoner.h"
#include "mine/miner.h"

namespace game {

void QueueMoveToTarget::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    aniControl = Require(parameters, "aniControl").floatVal;
    target = RequireTransform(parameters, "target");
    moveAni = Require(parameters, "moveAni").stringValue;
    interval = Require(parameters, "interval").floatVal;
    if (const UniteField* f = Optional(parameters, "idleAni")) idleAni = f->stringValue;
}

void QueueMoveToTarget::Enter() {
    BaseAction::Enter();
    if (engine::Transform* t = target.get()) FaceX(t->position().x);
}

void QueueMoveToTarget::Idle() {
    // Without the optional idleAni the running animation is left alone. The IsPlaying test keeps
    // the loop from restarting on each waiting step.
    if (idleAni.empty() || IsPlaying(idleAni)) return;
    Play(idleAni, true, 1, 0.2f);
}

void QueueMoveToTarget::Run() {
    engine::Transform* t = target.get();
    if (!t) {
        Complate();
        return;
    }
    BaseSummoner* summoner = Summoner();
    if (summoner && summoner->Digging()) {
        Idle();
        return;
    }
    engine::Transform* self = miner->transform();
    const float x = self->position().x;
    // The sign turns x differences into distances along the walk: going left from 5 towards 0, a
    // miner at 3 is -1 * (3 - 5) = 2 ahead.
    const float s = engine::Mathf::Sign(t->position().x - x);
    FaceX(t->position().x);

    float nearest = std::numeric_limits<float>::infinity();
    if (summoner) {
        for (const auto& handle : summoner->Miners()) {
            Miner* other = handle.get();
            if (!other || other == miner) continue;
            BaseAction* action = other->CurrentAction();
            if (!action || !action->HoldsQueue()) continue;
            const float ahead = s * (other->transform()->position().x - x);
            // Strictly greater than 0, so two miners at the same x do not count as ahead of each
            // other and cannot both wait for the other.
            if (ahead > 0 && ahead < nearest) nearest = ahead;
        }
    }
    // With nobody ahead nearest is still infinity and the miner walks; a gap of exactly interval
    // also lets it walk.
    if (nearest < interval) {
        Idle();
        return;
    }

    const float speed = miner->Data().speed;
    if (Skeleton() && !IsPlaying(moveAni)) {
        float scale = 1;
        if (aniControl > 0) {
            // aniControl is the speed at which the clip plays unscaled: speed 3 with aniControl 2
            // plays it at 1.5.
            scale = speed / aniControl;
        } else if (!reported_) {
            reported_ = true;
            engine::Debug::LogError(
                fmt::format("{}: aniControl {} leaves the walk unscaled", Name(), aniControl));
        }
        Play(moveAni, true, scale, 0);
    }
    engine::Vector3 next =
        engine::Vector3::MoveTowards(self->position(), t->position(), speed * engine::Time::deltaTime());
    self->SetPosition(next);
    // Only x is compared, so a remaining difference in height or depth does not hold the step
    // open, and the miner is not snapped onto the target.
    if (std::fabs(t->position().x - next.x) < 0.1f) Complate();
}

}  // namespace game
