// A shaft's miner action script: an ordered list of steps, each naming one of the 13 action kinds and giving
// it named parameters, authored on the summoner of the shaft template:
//
//   "minreCfg": {"list": [
//     {"activeName": "MinerMoveToTarget", "parameters": [
//        {"name": "target", "value": {"transform": {"ref": "Summoner/Points/OreFace"}}},
//        {"name": "moveAni", "value": {"stringValue": "walk"}},
//        {"name": "aniControl", "value": {"floatVal": 1.6}}]},
//     {"activeName": "EventAction", "parameters": [{"name": "type", "value": {"intVal": 1}}]}]}
//
// References are paths from the template root, so every copy of the template points at its own nodes.
// Cfg() converts the list once, on first use, into (action name, parameters by name) and keeps it; the cache
// belongs to this one object and is never copied, so two summoners never share it.
//
// CreateAction(name) makes a new action of the kind with that name; any other name throws
// UnknownAction (its message is the name followed by " 不存在！").
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace game {

class BaseAction;

// One parameter value, one slot a kind; each action reads the slot it expects.
struct UniteField {
    engine::Handle<engine::Transform> transform;
    float floatVal = 0;
    std::string stringValue;
    int intVal = 0;
};

using ActionParameters = std::map<std::string, UniteField, std::less<>>;

class UnknownAction : public std::runtime_error {
public:
    explicit UnknownAction(std::string_view name) : std::runtime_error(std::string(name) + " 不存在！") {}
};

class ActionConfig {
public:
    struct Parameter {
        std::string name;
        UniteField value;
    };
    struct ActionInfo {
        std::string activeName;
        std::vector<Parameter> parameters;
    };
    struct Step {
        std::string name;
        ActionParameters parameters;
    };

    std::vector<ActionInfo> list;

    ActionConfig() = default;
    ActionConfig(const ActionConfig& other) : list(other.list) {}
    ActionConfig& operator=(const ActionConfig& other) {
        list = other.list;
        cfg_.reset();
        return *this;
    }

    // The script as steps, converted on first use. A later parameter of a repeated name wins.
    const std::vector<Step>& Cfg() const;

    static std::unique_ptr<BaseAction> CreateAction(std::string_view name);
    // The 13 names, in the order of the kinds.
    static const std::vector<std::string_view>& ActionNames();

private:
    mutable std::optional<std::vector<Step>> cfg_;
};

}  // namespace game
