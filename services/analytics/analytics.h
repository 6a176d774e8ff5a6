// Analytics events: any part of the game builds an event (a name and parameters in order) with one of
// the static builders, which only put it on the queue; after each frame's updates the Analytics component
// sends every queued event to the analytics SDK, oldest first. Events built while no component exists wait
// for the first frame that has one.
//
// The component starts the SDK when it is created, with the application key and channel id of the channel
// settings (Settings/Channel) unless the scene sets them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "foundation/utility/singleton.h"

namespace game {

class Analytics : public engine::Component {
public:
    // The gameplay events; the event name is the value's name.
    enum class EventType {
        game_open = 0,
        game_slide_kill = 1,
        game_tools_click = 2,
        game_over = 3,
        game_revive = 4,
        game_video_revive = 5,
        game_unlock_mine = 6,
        game_upmine_click = 7,
        game_upmine = 8,
        game_uprole_click = 9,
        game_uprole = 10,
        game_uprole_x3 = 11,
        game_castle_click = 12,
        game_castle_upbut = 13,
        game_turntable_click = 14,
        game_turntable_turn = 15,
        game_turntable_reult = 16,
        game_arubia_click = 17,
        game_cas_show = 18,
        game_cas_click = 19,
        game_cas_claim = 20,
        game_caso_click = 21,
    };
    static constexpr int kEventTypeCount = 22;
    // "game_open"; a value outside the list gives its number.
    static std::string EventTypeName(EventType type);

    // A parameter value: integers and strings as passed, the gold as a double.
    using Value = std::variant<int64_t, double, std::string>;
    using ParamMap = std::vector<std::pair<std::string, Value>>;
    struct Event {
        std::string name;
        ParamMap params;
    };
    // How a value is sent: integers in decimal, doubles in their general form.
    static std::string ToText(const Value& value);

    // Editor: log every event and switch on the SDK's own log.
    bool debug = false;
    // Empty in the scene: the channel settings' values.
    std::string appKey;
    std::string channel;

    // ---- builders (game thread only) ----
    static void IdleDefenseEvent(EventType type, int mine_num = 0, const std::string& upgrade_mine = {},
                                 const std::string& mine_unplevel = {}, const std::string& turn_type = {},
                                 const std::string& skill_level = {}, const std::string& up_type = {});
    static void CoinProduceEvent(const std::string& scene, int64_t amount, int level_id, int stage_lv);
    static void CoinConsumeEvent(const std::string& scene, int64_t amount, int level_id, int stage_lv);
    static void RewardOpportunityEvent(const std::string& scene, bool ad_ready, int level_id, int stage_lv);
    static void Reward2Event(const std::string& eventName, bool ad_ready, const std::string& scene,
                             int level_id, int stage_lv);
    static void RewardBtnClickEvent(const std::string& scene, bool ad_ready, int level_id, int click_count);
    static void RewardAdCompleteEvent(const std::string& scene, int level_id, int stage_lv);
    static void IntOpportunityEvent(const std::string& scene, bool ad_ready, int level_id, int stage_lv);
    static void IntAdShowEvent(const std::string& scene, int level_id, int stage_lv);
    static void MagicProduceEvent(const std::string& scene, int will_get_num, int already_owned);
    static void MagicConsumeEvent(const std::string& scene, int will_get_num, int already_owned);
    static void DrainNodeEvent(int num, int level, int castlesLv, int MineLine, int allBatch, int Magic_num);
    static void DeathEvent(int num, int level, int castlesLv, int MineLine, int allBatch, int Magic_num);

    static void AddEvent(std::string name, ParamMap params);
    // Hands one event to the SDK: a plain event without parameters, else the parameters as texts.
    static void SendEvent(const std::string& name, const ParamMap& params, bool debugLine = false);
    // "name  : {a = 1, b = x}"
    static std::string DebugLine(const std::string& name, const ParamMap& params);

    // The events waiting to be sent (tests and tools).
    static const std::deque<Event>& Pending();

protected:
    void Awake() override;
    void LateUpdate() override;
};

// The queue of built events, made on first use; tests start each with a new one.
class AnalyticsQueue : public Singleton<AnalyticsQueue> {
public:
    std::deque<Analytics::Event> msgs;
};

}  // namespace game
