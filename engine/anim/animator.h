// The state-machine animator: an AnimatorController asset played on a scene object. Each layer is in one
// state at a time; its transitions (and the layer's any-state transitions, checked first) are tried after
// the state has moved, and the first whose conditions hold is taken (a transition needs at least one
// condition or an exit time). Triggers that a taken transition uses are reset.
//
// Hooks of the state behaviours (registered StateMachineBehaviour types placed on the states in the
// asset; each animator has its own instances):
//   OnStateEnter   when a transition into the state starts (the layer's default state on the first step)
//   OnStateUpdate  every step while the state plays, also while a transition leaves or enters it
//   OnStateExit    when the transition out of the state ends (at once for a transition of no duration)
// During a transition the current state is still the source; GetNextAnimatorStateInfo gives the
// destination. Play() takes effect at the next step: the current state (and a destination) exit, the named
// state enters.
//
// Steps run in the frame's animation step, on game time (real time with `unscaledTime`), by dt x speed x
// the state's speed. Normalized time grows by 1 per loop of the state's length and keeps growing in states
// that do not loop. Parameters live from the moment the controller is bound (when the component wakes, or
// SetController); reading or writing one the controller lacks logs a warning and does nothing (reads give
// 0 or false). Switching the animator off keeps its states and parameters.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_ticker.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator;

struct AnimatorStateInfo {
    int fullPathHash = 0;   // hash of "<layer name>.<state name>"
    int shortNameHash = 0;  // hash of the state name
    int tagHash = 0;        // hash of the tag ("" hashes too)
    float normalizedTime = 0;
    float length = 0;  // seconds of one loop at speed 1
    float speed = 1;
    bool loop = true;

    int nameHash() const { return fullPathHash; }
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
};

class Animator : public Component, public AnimationSteppable {
public:
    Animator();
    ~Animator() override;

    Handle<AnimatorController> runtimeAnimatorController;
    float speed = 1;
    bool unscaledTime = false;

    // The engine's string hash (32-bit FNV-1a), used for parameter, state and tag names.
    static int StringToHash(std::string_view text);

    AnimatorController* controller() const { return runtimeAnimatorController.get(); }
    // Binds another controller (or none): fresh parameters and behaviours, states from the defaults.
    // Called from a state behaviour, it takes effect when the step ends.
    void SetController(AnimatorController* controller);
    // Binds the controller again from its defaults (deferred the same way).
    void Rebind();
    bool isInitialized() const { return bound_ != nullptr; }

    // Parameters, in the asset's order; the values are this animator's.
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }
    bool HasParameter(int hash) const { return FindParam(hash) >= 0; }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int hash) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int hash, float value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int hash) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int hash, int value);
    // Bools and triggers.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int hash) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int hash, bool value);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // An empty info (all zero) for a layer that has not entered a state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;
    // Plays the state from the normalized time at the next step (layer -1 means 0).
    void Play(std::string_view stateName, int layerIndex = -1, float normalizedTime = 0);

    // Advances at once by dt (x speed).
    void Update(float dt);
    void StepAnimation(float scaled, float real) override;

    template <class T>
    T* GetBehaviour() const {
        for (auto* b : AllBehaviours()) {
            if (auto* t = dynamic_cast<T*>(b)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto* b : AllBehaviours()) {
            if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
        }
        return out;
    }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Param {
        AnimatorControllerParameter def;
        int hash;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct StateRun {
        const AnimatorStateData* data;
        int fullHash;
        int shortHash;
        int tagHash;
        std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    };
    struct LayerRun {
        const AnimatorControllerLayer* data;
        std::vector<StateRun> states;
        int current = -1;
        float currentTime = 0;
        bool currentFresh = false;  // entered and not moved yet (events at time 0 fire once)
        int next = -1;
        float nextTime = 0;
        bool nextFresh = false;
        float transitionTime = 0;
        float transitionDuration = 0;
        int pendingPlay = -1;
        float pendingTime = 0;
    };

    int FindParam(int hash) const;
    Param* ParamFor(int hash, const char* what);
    const Param* ParamFor(int hash, const char* what) const;
    AnimatorStateInfo Info(const LayerRun& layer, int state, float time) const;
    void Enter(int layerIndex, int state, float time);
    void Exit(int layerIndex, int state, float time);
    void UpdateLayer(int layerIndex, float dt);
    float MoveState(int layerIndex, int state, float time, float dt, bool& fresh);
    bool TryTransitions(int layerIndex);
    bool ConditionsHold(const LayerRun& layer, const AnimatorStateTransition& t) const;
    void StartTransition(int layerIndex, const AnimatorStateTransition& t, int destination);
    void FinishTransition(int layerIndex);
    std::vector<StateMachineBehaviour*> AllBehaviours() const;

    void BindNow();

    const AnimatorController* bound_ = nullptr;
    int updating_ = 0;
    bool rebindPending_ = false;
    std::vector<Param> params_;
    std::vector<LayerRun> layers_;
};

}  // namespace engine
