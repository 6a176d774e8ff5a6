/*
 * Turns an authored miner script into named steps and makes the action objects those names stand
 * for. One table pairs each script name with its factory, and both CreateAction and ActionNames
 * read it, so the two can't disagree. Cfg builds its steps from the list on first use and then
 * answers from the cache. The registration at the end exposes the authored fields by name; the
 * cache isn't among them.
 */
#include "mine/actions/action_config.h"

#include <functional>
#include <utility>

#include "engine/core/registry.h"
#include "mine/actions/event_action.h"
#include "mine/actions/move_to_target.h"
#include "mine/actions/play_animation.h"
#include "mine/actions/queue_move_to_target.h"
#include "mine/actions/working.h"

namespace game {

namespace {

struct Kind {
    std::string_view name;
    std::unique_ptr<BaseAction> (*make)();
};

template <class T>
std::unique_ptr<BaseAction> Make() {
    return std::make_unique<T>();
}

// A new kind needs a row here, or CreateAction throws for its name.
constexpr Kind kKinds[] = {
    {"SetPosition", &Make<SetPosition>},
    {"PlayAnimation", &Make<PlayAnimation>},
    {"FlyBread", &Make<FlyBread>},
    {"Working", &Make<Working>},
    {"WorkingWithEffect", &Make<WorkingWithEffect>},
    {"Digging", &Make<Digging>},
    {"Jump", &Make<Jump>},
    {"MoveToTarget", &Make<MoveToTarget>},
    {"MinerMoveToTarget", &Make<MinerMoveToTarget>},
    {"MinerRandomMoveToTarget", &Make<MinerRandomMoveToTarget>},
    {"EventAction", &Make<EventAction>},
    {"WaitAction", &Make<WaitAction>},
    {"QueueMoveToTarget", &Make<QueueMoveToTarget>},
};

}  // namespace

// Once the cache is filled, edits made directly to the list no longer show; only assigning a whole
// config clears it. That assignment also ends the life of the reference returned here.
const std::vector<ActionConfig::Step>& ActionConfig::Cfg() const {
    if (!cfg_) {
        std::vector<Step> steps;
        steps.reserve(list.size());
        for (const ActionInfo& info : list) {
            Step step{info.activeName, {}};
            for (const Parameter& p : info.parameters)
                step.parameters.insert_or_assign(p.name, p.value);
            steps.push_back(std::move(step));
        }
        cfg_ = std::move(steps);
    }
    return *cfg_;
}

// The match is exact, case included. The new action has no miner yet, so Init must come before
// Enter or Run.
std::unique_ptr<BaseAction> ActionConfig::CreateAction(std::string_view name) {
    for (const Kind& kind : kKinds) {
        if (kind.name == name) return kind.make();
    }
    throw UnknownAction(name);
}

const std::vector<std::string_view>& ActionConfig::ActionNames() {
    // The views point at the table's string literals, so they stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Kind& kind : kKinds)
            out.push_back(kind.name);
        return out;
    }();
    return names;
}

}  // namespace game

ENGINE_REGISTRATION(ActionConfig) {
    using game::ActionConfig;
    using game::UniteField;
    auto& r = engine::TypeRegistry::Get();
    r.Record<UniteField>("UniteField")
        .Field("transform", &UniteField::transform)
        .Field("floatVal", &UniteField::floatVal)
        .Field("stringValue", &UniteField::stringValue)
        .Field("intVal", &UniteField::intVal);
    r.Record<ActionConfig::Parameter>("ActionConfig.Parameter")
        .Field("name", &ActionConfig::Parameter::name)
        .Field("value", &ActionConfig::Parameter::value);
    r.Record<ActionConfig::ActionInfo>("ActionConfig.ActionInfo")
        .Field("activeName", &ActionConfig::ActionInfo::activeName)
        .Field("parameters", &ActionConfig::ActionInfo::parameters);
    r.Record<ActionConfig>("ActionConfig").Field("list", &ActionConfig::list);
}
