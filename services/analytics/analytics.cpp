/*
 * Builders turn a game moment into a name and an ordered parameter list, and AddEvent appends it
 * to the shared AnalyticsQueue. Gameplay events go through IdleDefenseEvent, which looks up the
 * parameter list of the type and fills it from PlayerData and its own arguments; the other
 * builders name their parameters directly. Figures are read when the event is built, so it keeps
 * the values of that moment however long it waits. Awake starts the SDK, then LateUpdate empties
 * the queue through SendEvent, where the typed values become text.
 */
#include "services/analytics/analytics.h"

#include <array>

#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/analytics_sdk.h"
#include "foundation/utility/text_format.h"
#include "services/native/channel_settings.h"

namespace game {

// The scene may set these three fields; Awake fills in a key or channel left empty.
ENGINE_REGISTRATION(Analytics) {
    engine::TypeRegistry::Get()
        .Component<Analytics>("Analytics")
        .Field("debug", &Analytics::debug)
        .Field("appKey", &Analytics::appKey)
        .Field("channel", &Analytics::channel);
}

namespace {

using EventType = Analytics::EventType;

// Indexed by the numeric value of EventType, so the order must follow the enum exactly: game_over
// is 3 and finds the fourth entry. A new event needs its name here, its enum value and a larger
// kEventTypeCount together, or later names shift or an entry stays null.
constexpr std::array<const char*, Analytics::kEventTypeCount> kNames = {
    "game_open",           "game_slide_kill",      "game_tools_click",
    "game_over",           "game_revive",          "game_video_revive",
    "game_unlock_mine",    "game_upmine_click",    "game_upmine",
    "game_uprole_click",   "game_uprole",          "game_uprole_x3",
    "game_castle_click",   "game_castle_upbut",    "game_turntable_click",
    "game_turntable_turn", "game_turntable_reult", "game_arubia_click",
    "game_cas_show",       "game_cas_click",       "game_cas_claim",
    "game_caso_click",
};

// The parameters of each gameplay event, in the order they are sent.
std::vector<const char*> ParamsOf(EventType type) {
    // Each string here must match a branch in IdleDefenseEvent. Events that share a case send the
    // same parameters and differ in name alone.
    switch (type) {
        case EventType::game_open:
            return {"install_days", "role_level",   "castle_level",
                    "max_mine_num", "offline_time", "game_coin"};
        case EventType::game_slide_kill:
        case EventType::game_tools_click:
            return {"role_level", "castle_level", "castle_hp", "game_coin", "game_magic"};
        case EventType::game_over:
        case EventType::game_revive:
        case EventType::game_video_revive:
            return {"role_level", "castle_level", "castle_hp", "game_coin", "max_mine_num"};
        case EventType::game_unlock_mine:
            return {"role_level", "game_coin", "mine_num"};
        case EventType::game_upmine_click:
            return {"role_level", "game_coin", "upgrade_mine"};
        case EventType::game_upmine:
            return {"role_level", "game_coin", "mine_unplevel"};
        case EventType::game_uprole_click:
            return {"role_level", "game_coin", "max_mine_num"};
        case EventType::game_uprole:
        case EventType::game_uprole_x3:
            return {"role_level", "game_coin"};
        case EventType::game_castle_click:
            return {"role_level", "game_coin", "castle_level", "skill_level"};
        case EventType::game_castle_upbut:
            return {"role_level", "game_coin", "castle_level", "skill_level", "up_type"};
        case EventType::game_turntable_click:
        case EventType::game_turntable_turn:
        case EventType::game_arubia_click:
            return {"role_level", "game_coin", "game_magic"};
        case EventType::game_turntable_reult:
            return {"role_level", "game_coin", "game_magic", "turn_type"};
        case EventType::game_cas_show:
        case EventType::game_cas_click:
        case EventType::game_cas_claim:
        case EventType::game_caso_click:
            return {"role_level", "game_cas"};
    }
    // Reached for a value outside the enum. The event is then queued without parameters, under its
    // number as the name.
    return {};
}

// Value has no boolean alternative, so flags are sent as the integers 1 and 0.
int64_t Flag(bool b) {
    return b ? 1 : 0;
}

}  // namespace

std::string Analytics::EventTypeName(EventType type) {
    const int v = static_cast<int>(type);
    // Both bounds are checked before the cast to size_t, since a negative number would turn into a
    // huge index.
    if (v >= 0 && v < kEventTypeCount) return kNames[static_cast<size_t>(v)];
    return std::to_string(v);
}

std::string Analytics::ToText(const Value& value) {
    // Tries the alternatives in turn; what is neither an integer nor a double must be the string,
    // so the last get needs no test.
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return FormatGeneral(*d);
    return std::get<std::string>(value);
}

// ---- builders --------------------------------------------------------------------------------------

void Analytics::IdleDefenseEvent(EventType type, int mine_num, const std::string& upgrade_mine,
                                 const std::string& mine_unplevel, const std::string& turn_type,
                                 const std::string& skill_level, const std::string& up_type) {
    auto& pd = PlayerData::Instance();
    ParamMap params;
    // The view makes the comparisons below compare characters; with plain char pointers, == would
    // compare addresses.
    for (std::string_view p : ParamsOf(type)) {
        // Starts as the integer 0, the variant's first alternative. A parameter name that no
        // branch below knows would therefore be sent as "0" without an error.
        Value v;
        if (p == "install_days") {
            // The braces select the integer alternative explicitly and reject a narrowing
            // conversion at compile time.
            v = int64_t{pd.GetInstallDay()};
        } else if (p == "role_level") {
            v = int64_t{pd.GetPlayerLevel()};
        } else if (p == "castle_level") {
            v = int64_t{pd.GetBattlefieldLevel()};
        } else if (p == "castle_hp") {
            v = int64_t{pd.GetBattlefieldHP()};
        } else if (p == "max_mine_num") {
            v = int64_t{pd.GetHighestUnlockLevel()};
        } else if (p == "offline_time") {
            v = int64_t{pd.OfflineTime};
        } else if (p == "game_coin") {
            // Gold stays a double, so ToText later formats it with FormatGeneral instead of as a
            // decimal integer.
            v = pd.GetGold2();
        } else if (p == "game_magic") {
            v = int64_t{pd.GetDiamond()};
        } else if (p == "game_cas") {
            v = int64_t{pd.GetDollarGet()};
        } else if (p == "mine_num") {
            // Stored as text, unlike the other counts. The SDK receives the same characters either
            // way: 3 arrives as "3".
            v = std::to_string(mine_num);
        } else if (p == "upgrade_mine") {
            // This and the text branches below pass on the caller's argument. One left at its
            // default is still sent, as an empty text, when the event lists it.
            v = upgrade_mine;
        } else if (p == "mine_unplevel") {
            v = mine_unplevel;
        } else if (p == "skill_level") {
            v = skill_level;
        } else if (p == "up_type") {
            v = up_type;
        } else if (p == "turn_type") {
            v = turn_type;
        }
        // The name is copied into a string the event owns, and appending keeps the order given by
        // ParamsOf.
        params.emplace_back(std::string(p), std::move(v));
    }
    AddEvent(EventTypeName(type), std::move(params));
}

void Analytics::CoinProduceEvent(const std::string& scene, int64_t amount, int level_id, int stage_lv) {
    // The amount stays 64 bits wide up to the text conversion, so large sums are not cut to an
    // int.
    AddEvent("coin_produce",
             {{"scene", scene}, {"amount", amount}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::CoinConsumeEvent(const std::string& scene, int64_t amount, int level_id, int stage_lv) {
    AddEvent("coin_consume",
             {{"scene", scene}, {"amount", amount}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::RewardOpportunityEvent(const std::string& scene, bool ad_ready, int level_id, int stage_lv) {
    // The flag and the scene change places in this call, because Reward2Event takes ad_ready
    // first.
    Reward2Event("reward_opportunity", ad_ready, scene, level_id, stage_lv);
}

void Analytics::Reward2Event(const std::string& eventName, bool ad_ready, const std::string& scene,
                             int level_id, int stage_lv) {
    // The caller chooses the event name, so other events can share this parameter set.
    // RewardOpportunityEvent uses it with "reward_opportunity".
    AddEvent(
        eventName,
        {{"ad_ready", Flag(ad_ready)}, {"scene", scene}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::RewardBtnClickEvent(const std::string& scene, bool ad_ready, int level_id, int click_count) {
    // Carries click_count where the other reward events carry stage_lv.
    AddEvent("reward_btn_click", {{"ad_ready", Flag(ad_ready)},
                                  {"scene", scene},
                                  {"level_id", level_id},
                                  {"click_count", click_count}});
}

void Analytics::RewardAdCompleteEvent(const std::string& scene, int level_id, int stage_lv) {
    AddEvent("reward_ad_complete", {{"scene", scene}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::IntOpportunityEvent(const std::string& scene, bool ad_ready, int level_id, int stage_lv) {
    // Here the scene comes before ad_ready, the reverse of Reward2Event; the order written is the
    // order sent.
    AddEvent(
        "int_opportunity",
        {{"scene", scene}, {"ad_ready", Flag(ad_ready)}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::IntAdShowEvent(const std::string& scene, int level_id, int stage_lv) {
    AddEvent("int_ad_show", {{"scene", scene}, {"level_id", level_id}, {"stage_lv", stage_lv}});
}

void Analytics::MagicProduceEvent(const std::string& scene, int will_get_num, int already_owned) {
    // The capital M is part of the name as sent, unlike the lower-case coin events.
    AddEvent("Magic_produce",
             {{"scene", scene}, {"will_get_num", will_get_num}, {"already_owned", already_owned}});
}

void Analytics::MagicConsumeEvent(const std::string& scene, int will_get_num, int already_owned) {
    AddEvent("Magic_consume",
             {{"scene", scene}, {"will_get_num", will_get_num}, {"already_owned", already_owned}});
}

namespace {
// The rebirth and the castle's fall report the same six figures.
Analytics::ParamMap RunFigures(int num, int level, int castlesLv, int MineLine, int allBatch, int Magic_num) {
    // The keys are sent with exactly this spelling and mixed case, so a change here alters both
    // Drain_node and Death_event.
    return {{"num", num},           {"level", level},       {"castlesLv", castlesLv},
            {"MineLine", MineLine}, {"allBatch", allBatch}, {"Magic_num", Magic_num}};
}
}  // namespace

void Analytics::DrainNodeEvent(int num, int level, int castlesLv, int MineLine, int allBatch, int Magic_num) {
    AddEvent("Drain_node", RunFigures(num, level, castlesLv, MineLine, allBatch, Magic_num));
}

void Analytics::DeathEvent(int num, int level, int castlesLv, int MineLine, int allBatch, int Magic_num) {
    AddEvent("Death_event", RunFigures(num, level, castlesLv, MineLine, allBatch, Magic_num));
}

void Analytics::AddEvent(std::string name, ParamMap params) {
    // Both arguments are taken by value and moved on, so a caller that passes temporaries pays for
    // no copy. The queue has no lock, which is why builders must stay on the game thread.
    AnalyticsQueue::Instance().msgs.push_back({std::move(name), std::move(params)});
}

const std::deque<Analytics::Event>& Analytics::Pending() {
    // A reference to the live queue, not a snapshot: later builders add to it and LateUpdate
    // empties it.
    return AnalyticsQueue::Instance().msgs;
}

// ---- sending ---------------------------------------------------------------------------------------

std::string Analytics::DebugLine(const std::string& name, const ParamMap& params) {
    std::string line = name + "  : {";
    for (size_t i = 0; i < params.size(); ++i) {
        // The separator goes before every entry but the first, so an empty list gives "{}" with no
        // stray comma.
        if (i > 0) line += ", ";
        line += params[i].first + " = " + ToText(params[i].second);
    }
    return line + "}";
}

void Analytics::SendEvent(const std::string& name, const ParamMap& params, bool debugLine) {
    // The SDK has a separate call for events without attributes, so an empty list is never passed
    // to it.
    if (params.empty()) {
        engine::AnalyticsSdk::OnEvent(name);
    } else {
        engine::AnalyticsAttributes attributes;
        attributes.reserve(params.size());
        for (const auto& [key, value] : params)
            attributes.emplace_back(key, ToText(value));
        engine::AnalyticsSdk::OnEvent(name, attributes);
    }
    // Logged after the SDK call and as a warning. The line uses ToText as well, so it shows the
    // values as they were sent.
    if (debugLine) engine::Debug::LogWarning(DebugLine(name, params));
}

void Analytics::Awake() {
    // Each field is filled on its own, so a scene may set the key and leave the channel to the
    // settings. With both set, the asset is not loaded at all; with the asset missing, the SDK
    // starts with the fields as they are.
    if (appKey.empty() || channel.empty()) {
        if (const auto* settings = ChannelSettings::Load()) {
            if (appKey.empty()) appKey = settings->analyticsKey;
            if (channel.empty()) channel = settings->analyticsChannel;
        }
    }
    engine::AnalyticsSdk::Start(appKey, channel);
    engine::AnalyticsSdk::SetLogEnabled(debug);
}

void Analytics::LateUpdate() {
    auto& msgs = AnalyticsQueue::Instance().msgs;
    while (!msgs.empty()) {
        // The event is moved out and removed before it is sent, so the loop holds no reference
        // into the deque while SendEvent runs. An event queued during sending goes to the back and
        // is sent in this same loop.
        Event e = std::move(msgs.front());
        msgs.pop_front();
        SendEvent(e.name, e.params, debug);
    }
}

}  // namespace game
