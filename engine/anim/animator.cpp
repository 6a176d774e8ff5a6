/*
 * Plays an animator controller on a scene object by keeping live parameter values and, for each
 * layer, the indices and times of the states being played. Binding copies the parameters and
 * builds the layers and behaviour instances, while the state data itself is read through pointers
 * into the asset. Each update takes the layers in order: a queued Play or the first state is
 * entered, time moves and fires events, behaviours are updated, and only then are transitions
 * tried. Hooks can call back into the animator in the middle of a step, so a rebind waits until
 * the outermost update has ended.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Loops of a state passed in one step beyond which its events are not repeated.
constexpr int kMaxEventLoopsPerStep = 1000;

// A static list, so that parameters() can return a reference that stays valid while nothing is
// bound.
const std::vector<AnimatorControllerParameter>& NoParameters() {
    static const std::vector<AnimatorControllerParameter> none;
    return none;
}
}  // namespace

// Characters are taken as unsigned so that bytes above 127 mix in as 128 to 255 and not as
// sign-extended values. The result is often negative as an int, so a negative hash is no error
// marker.
int Animator::StringToHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Accepts either form: for state "Run" in layer "Base", both "Base.Run" and "Run" match.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return Animator::StringToHash(tag) == tagHash;
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Skips the bind when SetController or Update has already made one, since a second would throw
// away parameter values set in between.
void Animator::Awake() {
    if (runtimeAnimatorController.get() && !bound_) Rebind();
}

void Animator::OnEnable() {
    Runtime::Current().Service<AnimationTicker>().Add(*this, *this);
}

// The handle changes at once, but inside a step the old controller's layers keep playing until the
// step ends. BindNow then reads the handle, so the last controller set during the step wins.
void Animator::SetController(AnimatorController* controller) {
    runtimeAnimatorController = controller;
    Rebind();
}

void Animator::Rebind() {
    // Binding clears layers_ and destroys the behaviours, one of which may be the caller, and the
    // running step still holds references into both.
    if (updating_ > 0) {
        rebindPending_ = true;
        return;
    }
    BindNow();
}

// With no controller this leaves the animator unbound with empty lists, so getters fall back to
// defaults and Update returns early.
void Animator::BindNow() {
    rebindPending_ = false;
    bound_ = nullptr;
    params_.clear();
    layers_.clear();
    const AnimatorController* c = runtimeAnimatorController.get();
    if (!c) return;
    bound_ = c;
    for (const auto& p : c->parameters) {
        Param run{p, StringToHash(p.name)};
        run.f = p.defaultFloat;
        run.i = p.defaultInt;
        // A trigger starts unset even if the asset gives it a true default; otherwise it could
        // fire a transition on the first step.
        run.b = p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool;
        params_.push_back(std::move(run));
    }
    const TypeInfo* base = TypeRegistry::Get().Find<StateMachineBehaviour>();
    for (const auto& layer : c->layers) {
        LayerRun lr;
        // Layers and states keep raw pointers into the controller's vectors, so those vectors must
        // not be resized or freed while it is bound.
        lr.data = &layer;
        for (const auto& s : layer.states) {
            StateRun sr{
                &s, StringToHash(layer.name + "." + s.name), StringToHash(s.name), StringToHash(s.tag), {}};
            for (const auto& spec : s.behaviours) {
                const TypeInfo* info = TypeRegistry::Get().Find(spec.type);
                // An unknown type, one without a factory and one not derived from
                // StateMachineBehaviour all end as null here. The cast below passes null on, so a
                // single check covers every case, and the state is still bound without that
                // behaviour.
                std::unique_ptr<Object> made =
                    info && info->newAsset && info->IsA(base) ? info->newAsset() : nullptr;
                auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
                if (!behaviour) {
                    Debug::LogError(
                        fmt::format("Animator controller \"{}\": state \"{}\" names \"{}\", which is not "
                                    "a registered state behaviour",
                                    c->path(), s.name, spec.type));
                    continue;
                }
                static_cast<void>(made.release());  // owned below under its own type
                std::unique_ptr<StateMachineBehaviour> owned(behaviour);
                ReadContext ctx(c->path(), gameObject());
                // typeid on the dereferenced pointer gives the most derived class, so fields
                // declared by the concrete behaviour can be applied, not just those of the base.
                const TypeInfo* type = TypeRegistry::Get().Find(std::type_index(typeid(*behaviour)));
                ApplyFields(*type, type->AddressOf(behaviour), spec.fields, ctx);
                sr.behaviours.push_back(std::move(owned));
            }
            lr.states.push_back(std::move(sr));
        }
        layers_.push_back(std::move(lr));
    }
}

// These are the asset's definitions with their defaults. The setters change params_ and leave this
// list as it is, so current values come from the getters.
const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    return bound_ ? bound_->parameters : NoParameters();
}

// If two parameters share a name or a hash, the first in the asset's order is found and the later
// one cannot be reached.
int Animator::FindParam(int hash) const {
    for (size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into params_ and is valid only until the next bind.
const Animator::Param* Animator::ParamFor(int hash, const char* what) const {
    int i = FindParam(hash);
    if (i < 0) {
        Debug::LogWarning(fmt::format("Animator on \"{}\": no parameter with hash {} ({})",
                                      gameObject() ? gameObject()->transform()->Path() : name(), hash, what));
        return nullptr;
    }
    return &params_[static_cast<size_t>(i)];
}

Animator::Param* Animator::ParamFor(int hash, const char* what) {
    // Casting const away is allowed because this overload runs only on a non-const Animator, whose
    // params_ are not const either.
    return const_cast<Param*>(static_cast<const Animator*>(this)->ParamFor(hash, what));
}

// Reading converts an Int parameter, but writing does not convert: SetFloat on an Int parameter
// leaves it unchanged and logs nothing.
float Animator::GetFloat(int hash) const {
    const Param* p = ParamFor(hash, "GetFloat");
    if (!p) return 0;
    return p->def.type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i) : p->f;
}

void Animator::SetFloat(int hash, float value) {
    if (Param* p = ParamFor(hash, "SetFloat")) {
        if (p->def.type == AnimatorControllerParameterType::Float) p->f = value;
    }
}

int Animator::GetInteger(int hash) const {
    const Param* p = ParamFor(hash, "GetInteger");
    if (!p) return 0;
    // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
    return p->def.type == AnimatorControllerParameterType::Float ? static_cast<int>(p->f) : p->i;
}

void Animator::SetInteger(int hash, int value) {
    if (Param* p = ParamFor(hash, "SetInteger")) {
        if (p->def.type == AnimatorControllerParameterType::Int) p->i = value;
    }
}

bool Animator::GetBool(int hash) const {
    const Param* p = ParamFor(hash, "GetBool");
    return p && p->b;
}

// Also sets or clears triggers, whereas SetTrigger and ResetTrigger ignore Bool parameters.
void Animator::SetBool(int hash, bool value) {
    if (Param* p = ParamFor(hash, "SetBool")) {
        if (p->def.type == AnimatorControllerParameterType::Bool ||
            p->def.type == AnimatorControllerParameterType::Trigger)
            p->b = value;
    }
}

// The trigger stays set across steps until a taken transition names it in a condition,
// ResetTrigger or SetBool clears it, or the controller is bound again.
void Animator::SetTrigger(int hash) {
    if (Param* p = ParamFor(hash, "SetTrigger")) {
        if (p->def.type == AnimatorControllerParameterType::Trigger) p->b = true;
    }
}

void Animator::ResetTrigger(int hash) {
    if (Param* p = ParamFor(hash, "ResetTrigger")) {
        if (p->def.type == AnimatorControllerParameterType::Trigger) p->b = false;
    }
}

AnimatorStateInfo Animator::Info(const LayerRun& layer, int state, float time) const {
    AnimatorStateInfo info;
    // An index of -1 stands for no state, so a layer that has not started, or has no destination,
    // yields a default info.
    if (state < 0 || static_cast<size_t>(state) >= layer.states.size()) return info;
    const StateRun& s = layer.states[static_cast<size_t>(state)];
    info.fullPathHash = s.fullHash;
    info.shortNameHash = s.shortHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = time;
    info.length = s.data->length;
    info.speed = s.data->speed;
    info.loop = s.data->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) return {};
    const LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    return Info(l, l.current, l.currentTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) return {};
    const LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    return Info(l, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) return false;
    return layers_[static_cast<size_t>(layerIndex)].next >= 0;
}

// Only records the request, so a later call before the layer's next step replaces an earlier one.
// Before a controller is bound there are no layers, and the call just logs a warning. The name is
// the plain state name, without the layer prefix.
void Animator::Play(std::string_view stateName, int layerIndex, float normalizedTime) {
    if (layerIndex < 0) layerIndex = 0;
    if (layerIndex >= layerCount()) {
        Debug::LogWarning(fmt::format("Animator.Play: no layer {} for state \"{}\"", layerIndex, stateName));
        return;
    }
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    int s = l.data->FindState(stateName);
    if (s < 0) {
        Debug::LogWarning(
            fmt::format("Animator.Play: layer \"{}\" has no state \"{}\"", l.data->name, stateName));
        return;
    }
    l.pendingPlay = s;
    l.pendingTime = normalizedTime;
}

void Animator::StepAnimation(float scaled, float real) {
    Update(unscaledTime ? real : scaled);
}

void Animator::Update(float dt) {
    // Covers a controller assigned straight to the public handle after Awake.
    if (!bound_ && runtimeAnimatorController.get()) Rebind();
    if (!bound_) return;
    // The controller asset outlives its users only while cached; a gone one unbinds.
    if (runtimeAnimatorController.get() != bound_) {
        Rebind();
        if (!bound_) return;
    }
    // Negative time or speed counts as zero, so nothing runs backwards, yet a zero step still
    // updates behaviours and tries transitions. A dt of 0.02 at speed 2 gives 0.04.
    float step = std::max(dt, 0.0f) * std::max(speed, 0.0f);
    ++updating_;
    // A behaviour may call Update itself, so steps are counted, and only the outermost one
    // performs a waiting rebind. Doing it in a destructor also covers leaving by an exception.
    struct Leave {
        Animator* self;
        ~Leave() {
            if (--self->updating_ == 0 && self->rebindPending_) self->BindNow();
        }
    } leave{this};
    for (int i = 0; i < layerCount(); ++i)
        UpdateLayer(i, step);
}

// The state must be a valid index. Callers store it as current or next first, so hooks that query
// the animator already see it; all behaviours get the same snapshot.
void Animator::Enter(int layerIndex, int state, float time) {
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    AnimatorStateInfo info = Info(l, state, time);
    for (auto& b : l.states[static_cast<size_t>(state)].behaviours) {
        StateMachineBehaviour* raw = b.get();
        Runtime::Current().Guard(this, "OnStateEnter", [&] { raw->OnStateEnter(*this, info, layerIndex); });
    }
}

void Animator::Exit(int layerIndex, int state, float time) {
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    AnimatorStateInfo info = Info(l, state, time);
    for (auto& b : l.states[static_cast<size_t>(state)].behaviours) {
        StateMachineBehaviour* raw = b.get();
        Runtime::Current().Guard(this, "OnStateExit", [&] { raw->OnStateExit(*this, info, layerIndex); });
    }
}

// Moves a state's normalized time and fires the events it passes; the caller must store the
// returned time. With a length of 2 seconds and speed 1, a dt of 0.5 adds 0.25.
float Animator::MoveState(int layerIndex, int state, float time, float dt, bool& fresh) {
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    const StateRun& s = l.states[static_cast<size_t>(state)];
    const AnimatorStateData& d = *s.data;
    // A state without length goes straight to 1, avoiding a division by zero and letting exit
    // times up to 1 pass at once.
    float now = d.length > 0 ? time + dt * d.speed / d.length : std::max(time, 1.0f);
    if (now < time) now = time;  // a negative speed holds the state
    // Steps cover times after the old one up to and including the new one, so an event on the
    // border fires once. Only the first move after entry also includes its starting time.
    bool inclusive = fresh;
    fresh = false;
    if (!d.events.empty()) {
        Handle<Animator> self(this);
        int first = static_cast<int>(std::floor(time));
        // Each loop number shifts the event times: going from 0.9 to 2.1, an event at 0.5 fires
        // once, at 1.5. A state that does not loop has only loop 0, so nothing fires once its time
        // has reached 1.
        int last = d.loop ? static_cast<int>(std::floor(now)) : 0;
        // The cap limits repeated events only; the returned time still covers the whole step.
        for (int k = first; k <= last && k - first < kMaxEventLoopsPerStep; ++k) {
            for (const auto& e : d.events) {
                float t = static_cast<float>(k) + e.time;
                // The handle is checked before each event because an earlier one may have
                // destroyed this animator. Within a loop, events fire in list order, whatever
                // their times.
                if ((t > time || (inclusive && t == time)) && t <= now && self.get()) {
                    Runtime::Current().Guard(this, "AnimationEvent", [&] {
                        InvokeOnComponents(gameObject(), e.function, e.argument);
                    });
                }
            }
        }
    }
    return now;
}

void Animator::UpdateLayer(int layerIndex, float dt) {
    LayerRun* l = &layers_[static_cast<size_t>(layerIndex)];
    if (l->states.empty()) return;
    if (l->pendingPlay >= 0) {
        int s = l->pendingPlay;
        float t = l->pendingTime;
        // Cleared before any hook runs, so a Play called from OnStateExit or OnStateEnter is kept
        // for the next step.
        l->pendingPlay = -1;
        // A destination already had its OnStateEnter, so it must exit too, and does so before the
        // source.
        if (l->next >= 0) {
            int n = l->next;
            l->next = -1;
            Exit(layerIndex, n, l->nextTime);
        }
        if (l->current >= 0) Exit(layerIndex, l->current, l->currentTime);
        l = &layers_[static_cast<size_t>(layerIndex)];
        l->current = s;
        l->currentTime = t;
        l->currentFresh = true;
        Enter(layerIndex, s, t);
    } else if (l->current < 0) {
        // Reached on the first step unless a Play was queued, in which case the default state is
        // skipped. An unnamed default means the first state.
        int s = l->data->defaultState.empty() ? 0 : l->data->FindState(l->data->defaultState);
        if (s < 0) {
            Debug::LogError(fmt::format("Animator controller layer \"{}\" has no default state \"{}\"",
                                        l->data->name, l->data->defaultState));
            s = 0;
        }
        l->current = s;
        l->currentTime = 0;
        l->currentFresh = true;
        Enter(layerIndex, s, 0);
    }
    l = &layers_[static_cast<size_t>(layerIndex)];
    // A state entered just above moves by the full step at once.
    l->currentTime = MoveState(layerIndex, l->current, l->currentTime, dt, l->currentFresh);
    if (l->next >= 0) {
        l->nextTime = MoveState(layerIndex, l->next, l->nextTime, dt, l->nextFresh);
        // Transition time follows the animator's speed but not the states' own speeds. A duration
        // of 0.5 with steps of 0.25 ends on the second step after it began.
        l->transitionTime += dt;
    }
    // Behaviours may change parameters or ask for another state; the layer itself stays in place.
    {
        AnimatorStateInfo info = Info(*l, l->current, l->currentTime);
        for (auto& b : l->states[static_cast<size_t>(l->current)].behaviours) {
            StateMachineBehaviour* raw = b.get();
            Runtime::Current().Guard(this, "OnStateUpdate",
                                     [&] { raw->OnStateUpdate(*this, info, layerIndex); });
        }
    }
    if (l->next >= 0) {
        AnimatorStateInfo info = Info(*l, l->next, l->nextTime);
        for (auto& b : l->states[static_cast<size_t>(l->next)].behaviours) {
            StateMachineBehaviour* raw = b.get();
            Runtime::Current().Guard(this, "OnStateUpdate",
                                     [&] { raw->OnStateUpdate(*this, info, layerIndex); });
        }
        if (l->transitionTime >= l->transitionDuration) FinishTransition(layerIndex);
        // No other transition is tried while one is running, not even in the step that ends it.
        return;
    }
    TryTransitions(layerIndex);
}

// All conditions must hold, together with the exit time if there is one.
bool Animator::ConditionsHold(const LayerRun& layer, const AnimatorStateTransition& t) const {
    if (t.conditions.empty() && !t.hasExitTime) return false;
    // Compares total normalized time, not the position within a loop: an exit time of 0.75 holds
    // from 0.75 on, and still does at 1.2.
    if (t.hasExitTime && layer.currentTime < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        int i = FindParam(StringToHash(c.parameter));
        // An unknown parameter fails the transition in every mode, IfNot included, and logs
        // nothing.
        if (i < 0) return false;
        const Param& p = params_[static_cast<size_t>(i)];
        // Int values are compared as floats, which are exact only up to 16777216 in size.
        float value = p.def.type == AnimatorControllerParameterType::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = value == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Takes at most one transition, in list order. One whose destination does not exist is passed over
// and the next is tried.
bool Animator::TryTransitions(int layerIndex) {
    const LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    auto attempt = [&](const AnimatorStateTransition& t, bool fromAny) {
        int dest = l.data->FindState(t.destination);
        if (dest < 0) return false;
        // Without this, an any-state transition would restart its own destination on every step
        // its conditions hold. A state's own transition to itself is not held back.
        if (fromAny && dest == l.current && !t.canTransitionToSelf) return false;
        if (!ConditionsHold(l, t)) return false;
        StartTransition(layerIndex, t, dest);
        return true;
    };
    for (const auto& t : l.data->anyStateTransitions) {
        if (attempt(t, true)) return true;
    }
    for (const auto& t : l.states[static_cast<size_t>(l.current)].data->transitions) {
        if (attempt(t, false)) return true;
    }
    return false;
}

void Animator::StartTransition(int layerIndex, const AnimatorStateTransition& t, int destination) {
    // Triggers are reset before the hooks run, so a behaviour that sets one again in OnStateEnter
    // keeps it for a later transition.
    for (const auto& c : t.conditions) {
        int i = FindParam(StringToHash(c.parameter));
        if (i >= 0 && params_[static_cast<size_t>(i)].def.type == AnimatorControllerParameterType::Trigger)
            params_[static_cast<size_t>(i)].b = false;
    }
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    l.next = destination;
    l.nextTime = 0;
    l.nextFresh = true;
    l.transitionTime = 0;
    l.transitionDuration = std::max(t.duration, 0.0f);
    Enter(layerIndex, destination, 0);
    // With no duration the destination's OnStateEnter still comes before the source's OnStateExit,
    // the reverse of the order used for Play.
    if (layers_[static_cast<size_t>(layerIndex)].transitionDuration <= 0) FinishTransition(layerIndex);
}

// The destination becomes current before the old state's OnStateExit, so hooks see the new state
// and no transition.
void Animator::FinishTransition(int layerIndex) {
    LayerRun& l = layers_[static_cast<size_t>(layerIndex)];
    if (l.next < 0) return;
    int old = l.current;
    float oldTime = l.currentTime;
    l.current = l.next;
    l.currentTime = l.nextTime;
    // After an instant transition the destination has not moved yet; carrying the flag over lets
    // its events at time 0 fire on the next step.
    l.currentFresh = l.nextFresh;
    l.next = -1;
    Exit(layerIndex, old, oldTime);
}

// Ordered by layer, state and asset order, which decides the one GetBehaviour returns. The
// pointers are owned by layers_ and end with the next bind.
std::vector<StateMachineBehaviour*> Animator::AllBehaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (const auto& l : layers_) {
        for (const auto& s : l.states) {
            for (const auto& b : s.behaviours)
                out.push_back(b.get());
        }
    }
    return out;
}

ENGINE_REGISTRATION(AnimatorComponent) {
    auto& r = TypeRegistry::Get();
    // BindNow looks this type up as the base that every behaviour named in an asset must derive
    // from.
    r.AssetType<StateMachineBehaviour>("Anim.StateMachineBehaviour");
    r.Component<Animator>("Anim.Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Field("unscaledTime", &Animator::unscaledTime);
}

}  // namespace engine
