// The state-machine animator's asset: parameters, and layers of states joined by transitions.
//
// A data asset, <path>.asset.json:
//   {"type": "Anim.AnimatorController", "fields": {
//     "parameters": [{"name": "attack", "type": "Trigger"}, {"name": "speed", "type": "Float", "float": 1},
//                    {"name": "busy", "type": "Bool"}, {"name": "combo", "type": "Int", "int": 0}],
//     "layers": [{"name": "Base Layer", "defaultState": "Idle",
//       "states": [{"name": "Idle", "tag": "Ignore", "length": 1.0, "speed": 1, "loop": true,
//                   "behaviours": [{"type": "Game.SomeBehaviour", "fields": {...}}],
//                   "events": [{"time": 0.5, "function": "AnimationStringEvent", "argument": "step"}],
//                   "transitions": [{"to": "Attack", "conditions": [{"parameter": "attack", "mode": "If"}],
//                                    "hasExitTime": false, "exitTime": 1, "duration": 0.1}]}],
//       "anyStateTransitions": [...]}]}}
// Parameter types: Float, Int, Bool, Trigger. Condition modes: If, IfNot (bools and triggers), Greater,
// Less (numbers against "threshold"), Equals, NotEqual (ints). Event times are normalized (0 to 1 of a
// loop of the state); events call a registered text-callable method on the animator's object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash() const;
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    float duration = 0;  // seconds of cross-fade
    // For transitions from any state: may it restart the state already playing?
    bool canTransitionToSelf = false;
};

struct AnimatorStateEvent {
    float time = 0;  // normalized, within a loop
    std::string function;
    std::string argument;
};

// A behaviour placed on a state: a registered StateMachineBehaviour type and its fields; each animator
// makes its own instances.
struct AnimatorBehaviourSpec {
    std::string type;
    nlohmann::json fields;
};

struct AnimatorStateData {
    std::string name;
    std::string tag;
    float length = 1;  // seconds of one loop at speed 1
    float speed = 1;
    bool loop = true;
    std::vector<AnimatorStateTransition> transitions;
    std::vector<AnimatorBehaviourSpec> behaviours;
    std::vector<AnimatorStateEvent> events;
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    // Index of the state with that name; -1 when there is none.
    int FindState(std::string_view state) const;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
};

const char* ToString(AnimatorControllerParameterType type);
const char* ToString(AnimatorConditionMode mode);

}  // namespace engine
