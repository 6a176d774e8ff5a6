// Analytics: builders, the queue sent after the frame's updates, the texts the SDK gets and its file.
#include "services/analytics/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/platform/android_device.h"
#include "services/native/channel_settings.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AnalyticsAttributes;
using engine::LogType;
using game::Analytics;
using game::PlayerData;
using EventType = Analytics::EventType;
using Strings = std::vector<std::string>;

// Builds events in its Update, as game code does.
class EventMaker : public engine::Component {
public:
    // Run on each Update while it is set.
    std::function<void()> make;

protected:
    void Update() override {
        // Calling an empty std::function would throw, so a maker without a callback does nothing.
        if (make) make();
    }
};

// Tests build events through the static functions of Analytics, step a frame so that the component
// sends them, then read what the recorder of the simulated device received.
class AnalyticsTest : public testing_support::ServicesTest {
protected:
    engine::AnalyticsRecorder& sdk() { return engine::AndroidDevice::Get().analytics(); }
    Strings SentNames() {
        Strings out;
        // Keeps the order in which the events were sent, which the ordering test relies on.
        for (const auto& e : sdk().events())
            out.push_back(e.name);
        return out;
    }
    // Needs at least one sent event, since back() on an empty list is undefined; the table tests
    // assert that first.
    AnalyticsAttributes LastAttributes() { return sdk().events().back().attributes; }
    Strings Keys(const AnalyticsAttributes& a) {
        Strings out;
        for (const auto& [k, v] : a)
            out.push_back(k);
        return out;
    }
};

TEST_F(AnalyticsTest, StartsTheSdkWithTheChannelSettings) {
    Make<Analytics>("Analytics");
    const auto* settings = game::ChannelSettings::Load();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(sdk().started());
    EXPECT_EQ(sdk().appKey(), settings->analyticsKey);
    EXPECT_EQ(sdk().channelId(), "brisko");
    EXPECT_FALSE(sdk().logEnabled());

    // A fresh start lets the second component start the SDK again with its own fields. The
    // callback fills them early enough for the start to use them.
    Restart();
    Make<Analytics>("Analytics", [](Analytics& a) {
        a.debug = true;
        a.appKey = "ffffffffffffffffffffffff";
    });
    // A key set on the component wins over the one from the channel settings, and debug switches
    // on the SDK's log.
    EXPECT_EQ(sdk().appKey(), "ffffffffffffffffffffffff");
    EXPECT_TRUE(sdk().logEnabled());
}

TEST_F(AnalyticsTest, EventsOfAFrameAreSentAfterItsUpdatesInOrder) {
    // Built before any analytics component exists: kept until one does.
    Analytics::IntAdShowEvent("Early", 1, 1);
    // Steps without a component must neither send nor drop the event: it stays in the static
    // queue, which outlives any one component.
    Step(2);
    EXPECT_TRUE(sdk().events().empty());
    ASSERT_EQ(Analytics::Pending().size(), 1u);

    Make<Analytics>("Analytics");
    auto* maker = Make<EventMaker>("Maker");
    Strings sentDuringUpdate;
    // The callback runs inside the frame's Update, so it can look at the recorder in the middle of
    // the frame, after building three events and before the queue is sent.
    maker->make = [&] {
        Analytics::RewardAdCompleteEvent("A", 1, 1);
        Analytics::AddEvent("plain", {});
        Analytics::MagicProduceEvent("B", 5, 10);
        // Nothing has gone out while the frame's updates run.
        sentDuringUpdate = SentNames();
        maker->make = nullptr;
    };
    Step();
    EXPECT_TRUE(sentDuringUpdate.empty());
    // The event kept from before the component comes first, then the three of this frame in the
    // order they were built, all sent by a single step.
    EXPECT_EQ(SentNames(), (Strings{"int_ad_show", "reward_ad_complete", "plain", "Magic_produce"}));
    EXPECT_TRUE(Analytics::Pending().empty());
    // An event without attributes goes out in the plain form, one with attributes does not. Index
    // 2 is "plain", index 3 is Magic_produce.
    EXPECT_TRUE(sdk().events()[2].plain);
    EXPECT_FALSE(sdk().events()[3].plain);
}

TEST_F(AnalyticsTest, AdvertEventsCarryTheirParametersInOrder) {
    Make<Analytics>("Analytics");
    struct Case {
        std::function<void()> build;
        const char* name;
        AnalyticsAttributes attributes;
    };
    // The order of the attributes is part of the expectation and differs between events:
    // reward_opportunity starts with ad_ready, int_opportunity with scene. Flags are sent as "1"
    // or "0". The amount 5000000000 does not fit in 32 bits and -5 checks that the sign is kept.
    const Case cases[] = {
        {[] { Analytics::RewardOpportunityEvent("LevelUpPanel", true, 7, 3); },
         "reward_opportunity",
         {{"ad_ready", "1"}, {"scene", "LevelUpPanel"}, {"level_id", "7"}, {"stage_lv", "3"}}},
        {[] { Analytics::IntOpportunityEvent("ShowUpGoldPanel", false, 7, 3); },
         "int_opportunity",
         {{"scene", "ShowUpGoldPanel"}, {"ad_ready", "0"}, {"level_id", "7"}, {"stage_lv", "3"}}},
        {[] { Analytics::RewardBtnClickEvent("UpgradeButton", false, 2, 4); },
         "reward_btn_click",
         {{"ad_ready", "0"}, {"scene", "UpgradeButton"}, {"level_id", "2"}, {"click_count", "4"}}},
        {[] { Analytics::Reward2Event("custom", true, "S", 1, 2); },
         "custom",
         {{"ad_ready", "1"}, {"scene", "S"}, {"level_id", "1"}, {"stage_lv", "2"}}},
        {[] { Analytics::CoinProduceEvent("Mine", 5000000000, 3, 2); },
         "coin_produce",
         {{"scene", "Mine"}, {"amount", "5000000000"}, {"level_id", "3"}, {"stage_lv", "2"}}},
        {[] { Analytics::CoinConsumeEvent("Shop", -5, 3, 2); },
         "coin_consume",
         {{"scene", "Shop"}, {"amount", "-5"}, {"level_id", "3"}, {"stage_lv", "2"}}},
        {[] { Analytics::MagicConsumeEvent("Hero", 20, 100); },
         "Magic_consume",
         {{"scene", "Hero"}, {"will_get_num", "20"}, {"already_owned", "100"}}},
        {[] { Analytics::DeathEvent(1, 2, 3, 4, 5, 6); },
         "Death_event",
         {{"num", "1"},
          {"level", "2"},
          {"castlesLv", "3"},
          {"MineLine", "4"},
          {"allBatch", "5"},
          {"Magic_num", "6"}}},
        {[] { Analytics::DrainNodeEvent(6, 5, 4, 3, 2, 1); },
         "Drain_node",
         {{"num", "6"},
          {"level", "5"},
          {"castlesLv", "4"},
          {"MineLine", "3"},
          {"allBatch", "2"},
          {"Magic_num", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One event and one step for each case, so the last recorded event belongs to this case.
        c.build();
        Step();
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(sdk().events().empty());
        EXPECT_EQ(sdk().events().back().name, c.name);
        EXPECT_EQ(LastAttributes(), c.attributes);
    }
}

TEST_F(AnalyticsTest, GameplayEventsReadTheSaveStoreWhenTheyAreBuilt) {
    auto& pd = PlayerData::Instance();
    pd.SetPlayerLevel(12);
    pd.SetBattlefieldLevel(4);
    pd.SetBattlefieldHP(950);
    pd.SetHighestUnlockLevel(6);
    // AddGold takes a difference, so subtracting the present amount brings the gold to exactly
    // 1234 whatever the store started with.
    pd.AddGold(1234 - pd.GetGold2());
    pd.AddDiamond(77);
    pd.SetDollarGet(350);
    pd.OfflineTime = 42;
    Make<Analytics>("Analytics");

    struct Case {
        EventType type;
        const char* name;
        AnalyticsAttributes attributes;
    };
    // Each type picks its own subset of values. Most come from the save store set above; mine_num,
    // upgrade_mine, mine_unplevel, turn_type, skill_level and up_type come from the arguments of
    // the call below. The last case is a value whose event name is simply its number, "22", and
    // which carries no attributes.
    const Case cases[] = {
        {EventType::game_castle_upbut,
         "game_castle_upbut",
         {{"role_level", "12"},
          {"game_coin", "1234"},
          {"castle_level", "4"},
          {"skill_level", "s3"},
          {"up_type", "u"}}},
        {EventType::game_castle_click,
         "game_castle_click",
         {{"role_level", "12"}, {"game_coin", "1234"}, {"castle_level", "4"}, {"skill_level", "s3"}}},
        {EventType::game_open,
         "game_open",
         {{"install_days", std::to_string(pd.GetInstallDay())},
          {"role_level", "12"},
          {"castle_level", "4"},
          {"max_mine_num", "6"},
          {"offline_time", "42"},
          {"game_coin", "1234"}}},
        {EventType::game_slide_kill,
         "game_slide_kill",
         {{"role_level", "12"},
          {"castle_level", "4"},
          {"castle_hp", "950"},
          {"game_coin", "1234"},
          {"game_magic", "77"}}},
        {EventType::game_over,
         "game_over",
         {{"role_level", "12"},
          {"castle_level", "4"},
          {"castle_hp", "950"},
          {"game_coin", "1234"},
          {"max_mine_num", "6"}}},
        {EventType::game_unlock_mine,
         "game_unlock_mine",
         {{"role_level", "12"}, {"game_coin", "1234"}, {"mine_num", "9"}}},
        {EventType::game_upmine_click,
         "game_upmine_click",
         {{"role_level", "12"}, {"game_coin", "1234"}, {"upgrade_mine", "up"}}},
        {EventType::game_upmine,
         "game_upmine",
         {{"role_level", "12"}, {"game_coin", "1234"}, {"mine_unplevel", "lv"}}},
        {EventType::game_uprole_x3, "game_uprole_x3", {{"role_level", "12"}, {"game_coin", "1234"}}},
        {EventType::game_turntable_reult,
         "game_turntable_reult",
         {{"role_level", "12"}, {"game_coin", "1234"}, {"game_magic", "77"}, {"turn_type", "t"}}},
        {EventType::game_caso_click, "game_caso_click", {{"role_level", "12"}, {"game_cas", "350"}}},
        {static_cast<EventType>(22), "22", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same arguments go to every type, so an argument that a type does not use must not
        // show up among its attributes.
        Analytics::IdleDefenseEvent(c.type, 9, "up", "lv", "t", "s3", "u");
        Step();
        ASSERT_FALSE(sdk().events().empty());
        EXPECT_EQ(sdk().events().back().name, c.name);
        EXPECT_EQ(LastAttributes(), c.attributes);
    }
    // The last event is the one named "22"; having no attributes, it was sent in the plain form.
    EXPECT_TRUE(sdk().events().back().plain);

    // The gold as the general form of a double.
    pd.AddGold(1.5e20);
    // Built with the default arguments. The 1234 gold from before vanishes in the sum, because
    // doubles near 1.5e20 are 32768 apart, so the text is exactly 1.5E+20 with a capital E and a
    // signed exponent.
    Analytics::IdleDefenseEvent(EventType::game_uprole);
    Step();
    EXPECT_EQ(LastAttributes().back(), (std::pair<std::string, std::string>{"game_coin", "1.5E+20"}));
}

TEST_F(AnalyticsTest, DebugLinesShowNameAndParameters) {
    // The format is the name, two spaces, a colon and the parameters in braces, joined by commas.
    // Integers, texts and doubles can be mixed, and an empty list still prints its braces.
    EXPECT_EQ(Analytics::DebugLine("reward_opportunity",
                                   {{"ad_ready", int64_t{1}}, {"scene", "X"}, {"amount", 2.5}}),
              "reward_opportunity  : {ad_ready = 1, scene = X, amount = 2.5}");
    EXPECT_EQ(Analytics::DebugLine("plain", {}), "plain  : {}");

    // With debug set, sending an event also logs its debug line as a warning. The flag false
    // appears as 0 there, the same as in the sent attributes.
    Make<Analytics>("Analytics", [](Analytics& a) { a.debug = true; });
    Analytics::RewardOpportunityEvent("HUDPanel", false, 3, 1);
    Analytics::AddEvent("plain", {});
    Step();
    EXPECT_TRUE(
        log().Contains(LogType::Warning,
                       "reward_opportunity  : {ad_ready = 0, scene = HUDPanel, level_id = 3, stage_lv = 1}"));
    EXPECT_TRUE(log().Contains(LogType::Warning, "plain  : {}"));
}

TEST_F(AnalyticsTest, EveryEventIsOneReadableJsonLineInTheDataFolder) {
    Make<Analytics>("Analytics");
    Analytics::IntOpportunityEvent("ShowUpGoldPanel", true, 5, 2);
    Analytics::AddEvent("plain", {});
    Analytics::MagicProduceEvent("金币", 1, 2);
    Step();
    std::ifstream in(dataDir() / engine::AnalyticsRecorder::kFileName);
    ASSERT_TRUE(in.good());
    // ordered_json keeps the keys as they stand in the file. The default json type sorts them,
    // which would put ad_ready before scene and hide the order checked below.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    // One line for each event, the plain one included.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "int_opportunity");
    Strings keys;
    for (auto it = lines[0]["attributes"].begin(); it != lines[0]["attributes"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (Strings{"scene", "ad_ready", "level_id", "stage_lv"}));
    // Attribute values are written as JSON strings, so the flag is "1" and not a number or a
    // boolean.
    EXPECT_EQ(lines[0]["attributes"]["ad_ready"], "1");
    EXPECT_EQ(lines[1]["name"], "plain");
    // A scene name outside ASCII must survive being written and parsed again.
    EXPECT_EQ(lines[2]["attributes"]["scene"], "金币");
    // The application key never reaches the file.
    std::ifstream again(dataDir() / engine::AnalyticsRecorder::kFileName);
    // Searches the raw text of the whole file, not just the parsed names and attributes, so the
    // key would be found wherever it stood. A second stream is used because the first has been
    // read to its end.
    std::string all((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find(game::ChannelSettings::Load()->analyticsKey), std::string::npos);
}

}  // namespace
