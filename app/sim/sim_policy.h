// The scripted player's policy as one JSON object (`minecastle sim --policy FILE`): every field of
// PlayerOptions but the seed, by the same name, each optional (a missing field keeps its built-in value).
//
// ReadPolicy refuses, naming the field: a field it does not know, a value that is not a number (an int
// field: not a whole number), a value outside the field's range, and `waitMin` above `waitMax`. The text
// must be one JSON object. PolicyJson gives every field with its value; app/sim/policy.json holds the
// built-in ones.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/scripted_player.h"

namespace game::sim {

struct PolicyField {
    const char* name;
    double min;
    double max;
    const char* about;
};

// The fields in the order the README lists them.
const std::vector<PolicyField>& PolicyFields();

nlohmann::json PolicyJson(const PlayerOptions& options);
// Over `base`; nullopt with `error` set on a refusal.
std::optional<PlayerOptions> ReadPolicy(const nlohmann::json& policy, const PlayerOptions& base,
                                        std::string* error);
std::optional<PlayerOptions> ReadPolicyFile(const std::filesystem::path& path, const PlayerOptions& base,
                                            std::string* error);

}  // namespace game::sim
