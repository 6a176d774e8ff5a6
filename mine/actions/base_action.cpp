/*
 * Holds what the action kinds share: handlers on animation entries, completion counting, access to
 * the miner's skeleton and summoner, and parameter look-ups. Init binds the miner, Enter clears
 * the completion flag for a new turn, and a kind calls Complate when its turn is over. EntryHook
 * remembers one entry and one token, so setting a handler first takes off the one before.
 */
#include "mine/actions/base_action.h"

#include <utility>

#include "engine/anim/skeleton_animation.h"
#include "mine/base_summoner.h"
#include "mine/miner.h"
#include "world/presentation/rig_animation_tool.h"

namespace game {

// ---- EntryHook --------------------------------------------------------------------------------------------

void EntryHook::OnComplete(const engine::TrackEntryPtr& entry, std::function<void()> fn) {
    // Done before the null check, so a null entry still clears the earlier handler.
    Remove();
    if (!entry) return;
    entry_ = entry;
    // Records which kind of handler the token belongs to, because Remove has to call the matching
    // removal.
    event_ = false;
    token_ = entry->AddComplete([this, fn = std::move(fn)](engine::TrackEntry&) {
        // Off first: the handler may set a new one or destroy the owner's state.
        Remove();
        fn();
    });
}

void EntryHook::OnEvent(const engine::TrackEntryPtr& entry,
                        std::function<void(const engine::SkeletonEvent&)> fn) {
    Remove();
    if (!entry) return;
    entry_ = entry;
    event_ = true;
    token_ =
        entry->AddEvent([fn = std::move(fn)](engine::TrackEntry&, const engine::SkeletonEvent& e) { fn(e); });
}

void EntryHook::Remove() {
    // A token of 0 means nothing is attached, which makes repeated calls harmless. The entry is
    // held weakly: if it is already gone, only the fields are reset.
    if (token_ == 0) return;
    if (engine::TrackEntryPtr entry = entry_.lock()) {
        if (event_) {
            entry->RemoveEvent(token_);
        } else {
            entry->RemoveComplete(token_);
        }
    }
    token_ = 0;
    entry_.reset();
}

// ---- BaseAction -------------------------------------------------------------------------------------------

void BaseAction::Init(Miner* owner, const ActionParameters&) {
    miner = owner;
    isComplate = false;
    isDead = false;
    cur = 0;
}

void BaseAction::Enter() {
    isComplate = false;
}

void BaseAction::Complate() {
    isComplate = true;
    ++cur;
    // With loop 2 the third completion brings cur to 3 and the action dies. The test for loop
    // above 0 comes first because a negative loop cast to unsigned would become a huge limit.
    if (loop > 0 && cur > static_cast<unsigned>(loop)) isDead = true;
}

engine::SkeletonAnimation* BaseAction::Skeleton() const {
    return miner ? miner->Animation() : nullptr;
}

BaseSummoner* BaseAction::Summoner() const {
    return miner ? miner->Belong() : nullptr;
}

engine::TrackEntryPtr BaseAction::Play(std::string_view name, bool loopAnimation, float speed, float mix) {
    engine::SkeletonAnimation* skeleton = Skeleton();
    if (!skeleton) return nullptr;
    RigAnimationTool::PlayAnimation(skeleton, name, loopAnimation, speed, mix, false);
    // The entry is read back from track 0 after the tool has run.
    return skeleton->state() ? skeleton->state()->GetCurrent(0) : nullptr;
}

bool BaseAction::IsPlaying(std::string_view name) const {
    engine::SkeletonAnimation* skeleton = Skeleton();
    if (!skeleton || !skeleton->state()) return false;
    engine::TrackEntryPtr current = skeleton->state()->GetCurrent(0);
    return current && current->animationName() == name;
}

// Needs a miner, unlike Skeleton and Summoner, which answer null without one. A miner at x 5 with
// a target at x 2 gets the right axis (-1, 0, 0).
void BaseAction::FaceX(float targetX) {
    engine::Transform* t = miner->transform();
    t->SetRight({engine::Mathf::Sign(targetX - t->position().x), 0, 0});
}

// Only the name is checked. A parameter authored in another slot passes, and the slot the kind
// reads then holds its default, such as 0.
const UniteField& BaseAction::Require(const ActionParameters& parameters, std::string_view name) {
    auto it = parameters.find(name);
    if (it == parameters.end()) throw MissingParameter(name);
    return it->second;
}

engine::Transform* BaseAction::RequireTransform(const ActionParameters& parameters, std::string_view name) {
    engine::Transform* t = Require(parameters, name).transform.get();
    if (!t) throw MissingParameter(name);
    return t;
}

const UniteField* BaseAction::Optional(const ActionParameters& parameters, std::string_view name) {
    auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : &it->second;
}

}  // namespace game
