/*
 * Describes controller assets to the type registry and translates their enums to and from text.
 * Reading an enum goes through a parser that compares the text with each ToString result, so both
 * directions share one set of names. State names are turned into indices by FindState, which the
 * animator calls while playing and not when the asset is read.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/exception.h"
#include "engine/core/registry.h"

namespace engine {

// Equal to the hash the animator stores at binding, so the result can be passed to its getters and
// setters that take a hash.
int AnimatorControllerParameter::nameHash() const {
    return Animator::StringToHash(name);
}

// The match is exact and case-sensitive. With duplicate names the first state wins, and -1 means
// none was found.
int AnimatorControllerLayer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return static_cast<int>(i);
    }
    return -1;
}

const char* ToString(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enum, for example one made by a cast.
    return "Float";
}

const char* ToString(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    return "If";
}

namespace {
// A new type needs a case in ToString and an entry in this list, or its name will be refused. Case
// matters: "Float" is accepted, while "float" throws.
AnimatorControllerParameterType ParameterType(const std::string& s) {
    for (auto t : {AnimatorControllerParameterType::Float, AnimatorControllerParameterType::Int,
                   AnimatorControllerParameterType::Bool, AnimatorControllerParameterType::Trigger}) {
        if (s == ToString(t)) return t;
    }
    throw Exception("unknown parameter type \"" + s + "\" (Float, Int, Bool or Trigger)");
}

// Works like ParameterType, with the same need to extend both the list and ToString for a new
// mode.
AnimatorConditionMode ConditionMode(const std::string& s) {
    for (auto m :
         {AnimatorConditionMode::If, AnimatorConditionMode::IfNot, AnimatorConditionMode::Greater,
          AnimatorConditionMode::Less, AnimatorConditionMode::Equals, AnimatorConditionMode::NotEqual}) {
        if (s == ToString(m)) return m;
    }
    throw Exception("unknown condition mode \"" + s + "\" (If, IfNot, Greater, Less, Equals or NotEqual)");
}
}  // namespace

ENGINE_REGISTRATION(AnimatorControllerAsset) {
    auto& r = TypeRegistry::Get();
    using P = AnimatorControllerParameter;
    // The type is exchanged as text through ToString and ParameterType, so an unknown name throws
    // when it is set. The three defaults are separate fields whatever the type is, and binding
    // copies each into its own slot.
    r.Record<P>("Anim.AnimatorControllerParameter")
        .Field("name", &P::name)
        .Property<std::string>(
            "type", [](const P& p) { return std::string(ToString(p.type)); },
            [](P& p, std::string s) { p.type = ParameterType(s); })
        .Field("float", &P::defaultFloat)
        .Field("int", &P::defaultInt)
        .Field("bool", &P::defaultBool);
    using C = AnimatorCondition;
    r.Record<C>("Anim.AnimatorCondition")
        .Field("parameter", &C::parameter)
        .Property<std::string>(
            "mode", [](const C& c) { return std::string(ToString(c.mode)); },
            [](C& c, std::string s) { c.mode = ConditionMode(s); })
        .Field("threshold", &C::threshold);
    using T = AnimatorStateTransition;
    // The destination is a plain state name that is not checked here; the animator looks it up
    // within the same layer each time it tries the transition.
    r.Record<T>("Anim.AnimatorStateTransition")
        .Field("to", &T::destination)
        .Field("conditions", &T::conditions)
        .Field("hasExitTime", &T::hasExitTime)
        .Field("exitTime", &T::exitTime)
        .Field("duration", &T::duration)
        .Field("canTransitionToSelf", &T::canTransitionToSelf);
    r.Record<AnimatorStateEvent>("Anim.AnimatorStateEvent")
        .Field("time", &AnimatorStateEvent::time)
        .Field("function", &AnimatorStateEvent::function)
        .Field("argument", &AnimatorStateEvent::argument);
    // Holds only a type name and field values; the behaviour object is created from them for each
    // animator at binding.
    r.Record<AnimatorBehaviourSpec>("Anim.AnimatorBehaviourSpec")
        .Field("type", &AnimatorBehaviourSpec::type)
        .Field("fields", &AnimatorBehaviourSpec::fields);
    using S = AnimatorStateData;
    r.Record<S>("Anim.AnimatorState")
        .Field("name", &S::name)
        .Field("tag", &S::tag)
        .Field("length", &S::length)
        .Field("speed", &S::speed)
        .Field("loop", &S::loop)
        .Field("transitions", &S::transitions)
        .Field("behaviours", &S::behaviours)
        .Field("events", &S::events);
    using L = AnimatorControllerLayer;
    r.Record<L>("Anim.AnimatorControllerLayer")
        .Field("name", &L::name)
        .Field("defaultState", &L::defaultState)
        .Field("states", &L::states)
        .Field("anyStateTransitions", &L::anyStateTransitions);
    r.AssetType<AnimatorController>("Anim.AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
}

}  // namespace engine
