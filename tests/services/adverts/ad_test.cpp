// The placement service: keys to placement ids, the channel settings, the task event after a watched
// video, the daily reset and the answers for keys and managers that are not there.
#include "services/adverts/ad.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/native/channel_settings.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AdShowOutcome;
using engine::LogType;
using game::AD;
using game::AdManager;
using game::PlayerData;
using game::TaskType;
using testing_support::TaskEvents;
using Strings = std::vector<std::string>;

// Adds nothing to the services fixture; a type of its own gives these tests their own suite name.
class ADTest : public testing_support::ServicesTest {};

TEST_F(ADTest, TheChannelSettingsHoldAnIdForEveryKeyAndAgreeWithTheSceneData) {
    const auto* settings = game::ChannelSettings::Load();
    ASSERT_NE(settings, nullptr);
    const std::regex digits("[0-9]{13}");
    for (const char* key : AD::kPlacementKeys) {
        // Stops the test for a missing key, since the at() below would throw.
        ASSERT_TRUE(settings->idsMap.count(key)) << key;
        EXPECT_TRUE(std::regex_match(settings->idsMap.at(key), digits)) << key;
    }
    // Together with the loop above, this rules out ids for keys that the service does not know.
    EXPECT_EQ(settings->idsMap.size(), std::size(AD::kPlacementKeys));
    for (const auto& entry : settings->autoLoad) {
        EXPECT_TRUE(settings->idsMap.count(entry.id)) << entry.id;
        bool ok = false;
        AD::ParseType(entry.type, &ok);
        EXPECT_TRUE(ok) << entry.type;
    }
    EXPECT_TRUE(std::regex_match(settings->analyticsKey, std::regex("[0-9a-f]{24}")));
    EXPECT_EQ(settings->analyticsChannel, "brisko");

    // The scene data of the content folder carries the same placeholders.
    const std::filesystem::path content =
        std::filesystem::path(MINECASTLE_ASSETS_DIR) / ".." / "content" / "scene";
    // A file that cannot be opened gives the parser no input, and the exception it throws fails
    // the test.
    auto read = [](const std::filesystem::path& p) { return nlohmann::json::parse(std::ifstream(p)); };
    auto scene = read(content / "GameOtherConfig.json").at("AD");
    using Ids = std::map<std::string, std::string>;
    EXPECT_EQ(scene.at("idsMap").get<Ids>(), settings->idsMap);
    // The loop below indexes both lists side by side, so a different length must stop the test
    // here. The order of the entries has to agree as well.
    ASSERT_EQ(scene.at("autoLoad").size(), settings->autoLoad.size());
    for (size_t i = 0; i < settings->autoLoad.size(); ++i) {
        EXPECT_EQ(scene.at("autoLoad")[i].at("id"), settings->autoLoad[i].id);
        EXPECT_EQ(scene.at("autoLoad")[i].at("type"), settings->autoLoad[i].type);
    }
    auto links = read(content / "SceneLinks.json").at("Analytics");
    EXPECT_EQ(links.at("appKey"), settings->analyticsKey);
    EXPECT_EQ(links.at("channel"), settings->analyticsChannel);
}

TEST_F(ADTest, WithoutSceneValuesTheSettingsFillTheMapAndTheAutoLoadList) {
    AdManager* m = MakeManager();
    AD* ad = MakeAD({});
    EXPECT_EQ(ad->idsMap.size(), 10u);
    ASSERT_EQ(ad->autoLoad.size(), 10u);
    EXPECT_EQ(ad->autoLoad[0].type, AD::ADType::Interstitial);
    EXPECT_EQ(ad->autoLoad[0].id, "int_UpGold");
    Frame();  // Start registers the auto slots; the first of them loads
    // Keys with the same id share a slot, so ten slots also mean that the ten auto-load entries
    // lead to ten different ids.
    ASSERT_EQ(m->slots().size(), 10u);
    EXPECT_EQ(m->slots()[0]->type, game::AdType::Interstitial);
    EXPECT_EQ(m->slots()[0]->id, ad->idsMap.at("int_UpGold"));
    // Loads go out one at a time, so after a single frame only the first entry has been requested.
    EXPECT_EQ(Loads(), Strings{ad->idsMap.at("int_UpGold")});
}

// Availability belongs to the slot behind the id, not to the key. One loaded advert serves both
// keys, and showing it through video_B uses it up for video_A too.
TEST_F(ADTest, KeysSharingAnIdShareOneSlot) {
    AdManager* m = MakeManager();
    AD* ad = MakeAD({{"video_A", "100"}, {"video_B", "100"}}, {"video_A"});
    Frame(2);
    EXPECT_EQ(m->slots().size(), 1u);
    EXPECT_TRUE(ad->CanVideoAd("video_A"));
    EXPECT_TRUE(ad->CanVideoAd("video_B"));
    Results r;
    ad->ShowVideo("video_B", r.Callback());
    EXPECT_FALSE(ad->CanVideoAd("video_A"));
    EXPECT_FALSE(ad->CanVideoAd("video_B"));
    Frame();
    EXPECT_EQ(r.got, std::vector<bool>{true});
    // The slot came from an auto-load entry, so it refills by itself: one frame for the request
    // and one for the answer.
    Frame(2);
    EXPECT_TRUE(ad->CanVideoAd("video_A") && ad->CanVideoAd("video_B"));
}

// The caller's callback runs before the task event, so whatever it changes is in place when the
// task side hears of the video. A video closed early gives the caller false and sends no task
// event.
TEST_F(ADTest, AWatchedVideoSendsTheTaskEventAfterTheCallerHeardIt) {
    MakeManager();
    AD* ad = MakeAD({{"video_A", "1"}}, {"video_A"});
    TaskEvents tasks;
    Strings order;
    tasks.onEvent = [&] { order.push_back("task"); };
    Frame(2);
    ad->ShowVideo("video_A", [&](bool r) { order.push_back(r ? "watched" : "not watched"); });
    Frame();
    EXPECT_EQ(order, (Strings{"watched", "task"}));
    EXPECT_EQ(tasks.seen, std::vector<TaskType>{TaskType::WatchAD});

    // The first show used up the advert, so the auto slot needs these frames to load another.
    // Without one, the false below would come from the empty slot and not from the early close.
    Frame(2);
    ads().ScriptShow({AdShowOutcome::ClosedEarly, 0, false});
    ad->ShowVideo("video_A", [&](bool r) { order.push_back(r ? "watched" : "not watched"); });
    Frame();
    EXPECT_EQ(order, (Strings{"watched", "task", "not watched"}));
    EXPECT_EQ(tasks.seen.size(), 1u);
}

TEST_F(ADTest, InterstitialsShowWithoutATaskEvent) {
    MakeManager();
    // Without an auto-load list nothing is requested by itself, so the test asks for the load by
    // hand.
    AD* ad = MakeAD({{"int_A", "7"}});
    ad->LoadInterstitialVideo("int_A");
    Frame();
    ASSERT_TRUE(ad->CanInterstitialAd("int_A"));
    TaskEvents tasks;
    Results r;
    ad->ShowInterstitial("int_A", r.Callback());
    Frame();
    EXPECT_EQ(r.got, std::vector<bool>{true});
    EXPECT_TRUE(tasks.seen.empty());
    // Loaded once: no background reloading for a slot that is not an auto-load entry.
    Frame(5);
    EXPECT_FALSE(ad->CanInterstitialAd("int_A"));
    EXPECT_EQ(Loads().size(), 1u);
}

TEST_F(ADTest, UnknownKeysAndAMissingManagerAnswerFalseLater) {
    AD* ad = MakeAD({{"video_A", "1"}});
    TaskEvents tasks;
    {
        // No AdManager at all.
        Results r;
        EXPECT_FALSE(ad->CanVideoAd("video_A"));
        ad->ShowVideo("video_A", r.Callback());
        ad->ShowInterstitial("video_A", r.Callback());
        // Even when the outcome is known at once, the callback waits for the next step, so a
        // caller never hears the answer inside its own show call.
        EXPECT_TRUE(r.got.empty());
        Step();
        EXPECT_EQ(r.got, (std::vector<bool>{false, false}));
    }
    // From here a manager exists, so the false answers below come from the unknown key alone.
    MakeManager();
    {
        Results r;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(ad->CanVideoAd("video_Nope"));
        // With the three queries above, this is the fourth use of the unknown key, and the log
        // must still hold a single report.
        ad->ShowVideo("video_Nope", r.Callback());
        EXPECT_TRUE(r.got.empty());
        Frame();
        EXPECT_EQ(r.got, std::vector<bool>{false});
        // One report for a key, however often it is asked for.
        EXPECT_EQ(log().Count(LogType::Error, "unknown placement key 'video_Nope'"), 1);
    }
    EXPECT_TRUE(tasks.seen.empty());
}

TEST_F(ADTest, TheFirstStartOfADayClearsEveryCountAndLaterStartsKeepThem) {
    for (bool first : {false, true}) {
        SCOPED_TRACE(first);
        // Both rounds use the same keys, so the runtime and the singletons are reset to keep the
        // first round's counts and flag out of the second.
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        PlayerData::Instance().SetKvsSetting("adult.kvs");
        // Taken after the reset, so that it refers to the new instance.
        auto& p = PlayerData::Instance();
        p.SetAdTimes("video_A", 2);
        p.SetAdTimes("video_B", 3);
        p.SetAdTimes("video_Other", 1);
        // The flag and the counts must be set before MakeAD: the clearing is expected as soon as
        // the service exists, without a frame in between.
        p.IsFirstLogin = first;
        MakeAD({{"video_A", "1"}, {"video_B", "2"}});
        EXPECT_EQ(p.GetAdTimes("video_A"), first ? 0 : 2);
        EXPECT_EQ(p.GetAdTimes("video_B"), first ? 0 : 3);
        // Only the keys in the service's own map are cleared, so this count stays at 1 on a first
        // login as well.
        EXPECT_EQ(p.GetAdTimes("video_Other"), 1);  // not a key of the service
    }
}

}  // namespace
