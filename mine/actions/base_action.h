// One step of a miner's script. Each miner builds its own action objects from the shaft's script (never
// shared) and its miner drives them: Init once when the miner is made, Enter each time the action becomes
// current, Run every later frame until it is complete (or dead); the miner then enters the next one.
//
// Completion: Complate sets the flag and counts it; with `loop` above 0 an action whose count passes it is
// dead and skipped from then on (no script sets `loop`, so no action of ours ever dies).
//
// Parameters: every one a kind reads in Init is required unless the kind says optional; a missing one (or a
// transform slot whose reference is gone) throws MissingParameter naming it, and the miner is not built.
//
// Animation handlers: a handler an action puts on a track entry is held by an EntryHook, which takes it off
// that entry when it fires (the handler removes itself), when the action sets another, and when the action
// is destroyed. So no handler outlives its action and handlers never pile up on a skeleton over the cycles.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/animation_state.h"
#include "mine/actions/action_config.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Miner;
class BaseSummoner;

class MissingParameter : public std::runtime_error {
public:
    explicit MissingParameter(std::string_view name)
        : std::runtime_error("missing parameter \"" + std::string(name) + "\""), parameter(name) {}
    std::string parameter;
};

// A completion or keyed-event handler on one track entry, taken off when it fires, when replaced and with
// its owner.
class EntryHook {
public:
    EntryHook() = default;
    EntryHook(const EntryHook&) = delete;
    EntryHook& operator=(const EntryHook&) = delete;
    ~EntryHook() { Remove(); }

    // Puts `fn` on the entry's completions; it runs once and is then taken off. A null entry adds nothing.
    void OnComplete(const engine::TrackEntryPtr& entry, std::function<void()> fn);
    // Puts `fn` on the entry's keyed events until Remove.
    void OnEvent(const engine::TrackEntryPtr& entry, std::function<void(const engine::SkeletonEvent&)> fn);
    void Remove();
    bool attached() const { return token_ != 0 && !entry_.expired(); }

private:
    std::weak_ptr<engine::TrackEntry> entry_;
    int token_ = 0;
    bool event_ = false;
};

class BaseAction {
public:
    virtual ~BaseAction() = default;
    BaseAction() = default;
    BaseAction(const BaseAction&) = delete;
    BaseAction& operator=(const BaseAction&) = delete;

    // Stores the miner and clears completion, death and count; each kind then reads its parameters.
    virtual void Init(Miner* owner, const ActionParameters& parameters);
    // Clears the completion flag.
    virtual void Enter();
    virtual void Run() = 0;

    // The script name of the kind ("MoveToTarget").
    virtual std::string_view Name() const = 0;
    // Kinds a queueing miner stops behind: the queue walk itself and the work family.
    virtual bool HoldsQueue() const { return false; }

    bool IsComplate() const { return isComplate; }
    bool IsDead() const { return isDead; }
    unsigned completions() const { return cur; }
    Miner* owner() const { return miner; }

    int loop = 0;  // completion limit; 0 = unlimited

protected:
    void Complate();

    // The miner's skeleton (null when it has none) and the summoner.
    engine::SkeletonAnimation* Skeleton() const;
    BaseSummoner* Summoner() const;
    // Plays on track 0 through the animation tool and answers the entry it started (null when nothing
    // could start: no skeleton or no skeleton data).
    engine::TrackEntryPtr Play(std::string_view name, bool loop, float speed, float mix);
    // The miner's track 0 plays that animation now.
    bool IsPlaying(std::string_view name) const;
    // Turns the miner's right axis to the sign of (target x - miner x).
    void FaceX(float targetX);

    // Parameter look-ups; the required ones throw MissingParameter.
    static const UniteField& Require(const ActionParameters& parameters, std::string_view name);
    static engine::Transform* RequireTransform(const ActionParameters& parameters, std::string_view name);
    static const UniteField* Optional(const ActionParameters& parameters, std::string_view name);

    Miner* miner = nullptr;
    bool isComplate = false;
    bool isDead = false;
    unsigned cur = 0;
};

}  // namespace game
