/*
 * Moves the miner across the shaft, either walking to a target node or jumping about its starting
 * place. Enter starts the animation and sets the facing, then each Run moves the miner by speed
 * times frame time. The walks end on closeness in x, while Jump ends on its animation, through a
 * hook or, when no entry started, on the next Run.
 */
#include "mine/actions/move_to_target.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "mine/actions/play_animation.h"
#include "mine/miner.h"

namespace game {

namespace {

// Moves the miner towards the target by `step` and answers whether it is within 0.1 in x.
bool StepTowards(engine::Transform* self, engine::Vector3 target, float step) {
    engine::Vector3 next = engine::Vector3::MoveTowards(self->position(), target, step);
    self->SetPosition(next);
    // With the miner at x 0, the target at x 1 and a step of 0.95, the miner stops at 0.95 and has
    // arrived. It isn't snapped onto the target, and y and z may still be off.
    return std::fabs(target.x - next.x) < 0.1f;
}

}  // namespace

// ---- MoveToTarget -----------------------------------------------------------------------------------------

void MoveToTarget::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    target = RequireTransform(parameters, "target");
    moveAni = Require(parameters, "moveAni").stringValue;
    speed = Require(parameters, "speed").floatVal;
}

void MoveToTarget::Enter() {
    BaseAction::Enter();
    Play(moveAni, true, 1, 0);
    // Facing is set once per Enter, while Run reads the target's position every step, so a target
    // that moves is followed without a new turn.
    if (engine::Transform* t = target.get()) FaceX(t->position().x);
}

void MoveToTarget::Run() {
    engine::Transform* t = target.get();
    // A target destroyed during the walk completes the step instead of leaving the miner stuck in
    // it.
    if (!t || StepTowards(miner->transform(), t->position(), speed * engine::Time::deltaTime())) Complate();
}

// ---- MinerMoveToTarget ------------------------------------------------------------------------------------

void MinerMoveToTarget::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    aniControl = Require(parameters, "aniControl").floatVal;
    target = RequireTransform(parameters, "target");
    moveAni = Require(parameters, "moveAni").stringValue;
}

void MinerMoveToTarget::Enter() {
    BaseAction::Enter();
    // WalkName is asked once per Enter, so a random walk keeps its animation until the next one.
    walk_ = Play(WalkName(), true, 1, 0);
    if (engine::Transform* t = target.get()) FaceX(t->position().x);
}

void MinerMoveToTarget::Run() {
    engine::Transform* t = target.get();
    // Read every step, so a change of the miner's speed takes effect in the middle of a walk.
    const float speed = miner->Data().speed;
    if (engine::TrackEntryPtr walk = walk_.lock()) {
        if (aniControl > 0) {
            // A speed of 2.4 with aniControl 1.6 plays the walk at 1.5 times its pace.
            walk->timeScale = speed / aniControl;
        } else if (!reported_) {
            reported_ = true;
            engine::Debug::LogError(
                fmt::format("{}: aniControl {} leaves the walk unscaled", Name(), aniControl));
        }
    }
    if (!t || StepTowards(miner->transform(), t->position(), speed * engine::Time::deltaTime())) Complate();
}

// ---- MinerRandomMoveToTarget ------------------------------------------------------------------------------

void MinerRandomMoveToTarget::Init(Miner* owner, const ActionParameters& parameters) {
    MinerMoveToTarget::Init(owner, parameters);
    names_ = SplitNames(moveAni);
    // WalkName indexes into this list, so it must hold at least one name.
    if (names_.empty()) throw MissingParameter("moveAni");
}

std::string_view MinerRandomMoveToTarget::WalkName() {
    // The index is used as drawn, so this relies on Range leaving out its upper bound: three names
    // give 0 to 2.
    return names_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names_.size())))];
}

// ---- Jump -------------------------------------------------------------------------------------------------

void Jump::Init(Miner* owner, const ActionParameters& parameters) {
    BaseAction::Init(owner, parameters);
    speedControl = Require(parameters, "speedControl").floatVal;
    aniName = Require(parameters, "aniName").stringValue;
    range = Require(parameters, "range").floatVal;
    // Taken once here rather than at each Enter, so repeated jumps don't drift: from x 10 with
    // range 2, targets stay between 8 and 12.
    start = owner->transform()->position();
}

void Jump::Enter() {
    BaseAction::Enter();
    completeOnRun = false;
    engine::TrackEntryPtr entry = Play(aniName, true, 1, 0);
    if (entry) entry->timeScale = miner->Data().speed;
    const float r = engine::Random::Range(-range, range);
    targetPos = {start.x + r, start.y, start.z};
    miner->transform()->SetRight({r, 0, 0});
    if (entry) {
        // The handler captures this action; the hook is a member, so its destructor takes the
        // handler off the entry.
        hook.OnComplete(entry, [this] { Complate(); });
    } else {
        hook.Remove();
        // No entry means no completion will ever arrive, so the next Run completes the step
        // instead.
        completeOnRun = true;
    }
}

void Jump::Run() {
    engine::Transform* self = miner->transform();
    // Reaching targetPos doesn't end the jump, and the animation may complete before the miner
    // gets there.
    self->SetPosition(
        engine::Vector3::MoveTowards(self->position(), targetPos, speedControl * engine::Time::deltaTime()));
    if (completeOnRun) {
        completeOnRun = false;
        Complate();
    }
}

}  // namespace game
