/*
 * Loads a JSON policy over existing player options and writes options back out as JSON. One table
 * pairs each JSON name and range with a pointer to the PlayerOptions member it sets; reading,
 * writing and listing all walk that table, so a new field needs one entry and no other code here.
 * ReadPolicyFile parses the text and hands it to ReadPolicy, which fills a copy of the base
 * options and returns it only when nothing was refused.
 */
#include "app/sim/sim_policy.h"

#include <fmt/format.h>

#include <cmath>
#include <variant>

#include "engine/core/files.h"

namespace game::sim {

namespace {

using Member = std::variant<double PlayerOptions::*, float PlayerOptions::*, int PlayerOptions::*>;

// The pointer's type decides how a value is read: an int member makes ReadPolicy demand a whole
// number.
struct Entry {
    PolicyField field;
    Member member;
};

// Both ends of a range are allowed. Descriptions with "..." read on from an earlier entry, so the
// order, which PolicyFields keeps, is part of the text.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries{
        {{"videoRate", 0, 1, "share of video offers taken (unlocks, reward popups, revives)"},
         &PlayerOptions::videoRate},
        {{"diamondReserve", 0, 1e9, "diamonds the castle upgrade leaves untouched"},
         &PlayerOptions::diamondReserve},
        {{"waitMin", 0.01, 60, "shortest wait between actions, game seconds"}, &PlayerOptions::waitMin},
        {{"waitMax", 0.01, 60, "longest wait between actions, game seconds"}, &PlayerOptions::waitMax},
        {{"swipeEvery", 0, 3600, "least game seconds between swipes"}, &PlayerOptions::swipeEvery},
        {{"swipeReach", 0, 100, "distance from the castle within which monsters are swiped"},
         &PlayerOptions::swipeReach},
        {{"rebornMinReward", 0, 1e9, "a rebirth is taken once its reward reaches this many diamonds"},
         &PlayerOptions::rebornMinReward},
        {{"stallSeconds", 0, 1e7, "... or once the run made no progress for this long"},
         &PlayerOptions::stallSeconds},
        {{"castleReserve", 0, 1e9, "diamonds the rebirth attributes leave for the castle"},
         &PlayerOptions::castleReserve},
        {{"rebornFalls", 0, 1000, "... or once the castle fell this many times (0: never) ..."},
         &PlayerOptions::rebornFalls},
        {{"rebornFallWindow", 1, 1e7, "... within this many game seconds of the run"},
         &PlayerOptions::rebornFallWindow},
        {{"cashOutEvery", 1, 1e7, "game seconds between visits of the cash-out panel"},
         &PlayerOptions::cashOutEvery},
        {{"holdSeconds", 0.05, 60, "length of a held level-up press"}, &PlayerOptions::holdSeconds},
        {{"goldMargin", 1, 1e6, "hero levels are bought while the gold is this many times the price"},
         &PlayerOptions::goldMargin},
        {{"screensPause", 0, 1e6, "game seconds the hero and castle screens rest after a visit"},
         &PlayerOptions::screensPause},
        {{"shopEvery", 1, 1e7, "game seconds between looks into the shop"}, &PlayerOptions::shopEvery},
        {{"settingsAfter", 0, 1e7, "game seconds into a session of its one visit of the settings"},
         &PlayerOptions::settingsAfter},
        {{"prologueSkipShare", 0, 1, "share of prologues skipped"}, &PlayerOptions::prologueSkipShare},
    };
    return entries;
}

}  // namespace

const std::vector<PolicyField>& PolicyFields() {
    static const std::vector<PolicyField> fields = [] {
        std::vector<PolicyField> out;
        for (const Entry& e : Entries())
            out.push_back(e.field);
        return out;
    }();
    return fields;
}

// Int members stay JSON integers, so ReadPolicy's whole-number test accepts them back. A float
// member is widened to double: 0.1 would come out as 0.10000000149011612.
nlohmann::json PolicyJson(const PlayerOptions& options) {
    nlohmann::json j = nlohmann::json::object();
    for (const Entry& e : Entries()) {
        std::visit([&](auto member) { j[e.field.name] = options.*member; }, e.member);
    }
    return j;
}

// An empty object gives `base` back, subject to the wait check at the end.
std::optional<PlayerOptions> ReadPolicy(const nlohmann::json& policy, const PlayerOptions& base,
                                        std::string* error) {
    auto refuse = [&](std::string message) -> std::optional<PlayerOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!policy.is_object()) return refuse("the policy must be one JSON object");
    PlayerOptions out = base;
    for (const auto& [name, value] : policy.items()) {
        const Entry* entry = nullptr;
        for (const Entry& e : Entries()) {
            if (name == e.field.name) entry = &e;
        }
        if (!entry) return refuse(fmt::format("unknown field \"{}\"", name));
        // For an int field 3 passes and 3.0 is refused, because the parser stores the second as a
        // floating-point number.
        const bool whole = std::holds_alternative<int PlayerOptions::*>(entry->member);
        if (!value.is_number() || (whole && !value.is_number_integer())) {
            return refuse(fmt::format("field \"{}\" must be {}, not {}", name,
                                      whole ? "a whole number" : "a number", value.dump()));
        }
        const double number = value.get<double>();
        // This has to come before the cast below, since converting a double outside an int's range
        // is undefined. NaN would pass both comparisons, hence the separate finite test.
        if (!std::isfinite(number) || number < entry->field.min || number > entry->field.max) {
            return refuse(fmt::format("field \"{}\" must lie in {} .. {}, not {}", name, entry->field.min,
                                      entry->field.max, value.dump()));
        }
        // The visit gives the lambda the member's real type; `out.*member` is a reference, which
        // is stripped to get the type to cast to.
        std::visit(
            [&](auto member) {
                out.*member = static_cast<std::remove_reference_t<decltype(out.*member)>>(number);
            },
            entry->member);
    }
    // Checked after the loop because either side may come from `base`: a policy with only waitMin
    // 5 over a base waitMax of 2 is refused. Equal values pass.
    if (out.waitMin > out.waitMax) {
        return refuse(
            fmt::format("field \"waitMin\" ({}) must not exceed \"waitMax\" ({})", out.waitMin, out.waitMax));
    }
    return out;
}

std::optional<PlayerOptions> ReadPolicyFile(const std::filesystem::path& path, const PlayerOptions& base,
                                            std::string* error) {
    const std::optional<std::string> text = engine::ReadTextFile(path);
    // The messages here leave the path out, so the caller has to name the file.
    if (!text) {
        if (error) *error = "cannot be read";
        return std::nullopt;
    }
    // The `false` turns exceptions off: broken or empty text gives a discarded value instead.
    const nlohmann::json policy = nlohmann::json::parse(*text, nullptr, false);
    if (policy.is_discarded()) {
        if (error) *error = "is not JSON";
        return std::nullopt;
    }
    return ReadPolicy(policy, base, error);
}

}  // namespace game::sim
