/*
 * Exercises the debug component's operations one by one: a test sets its value field, calls an
 * operation and checks both the changed game data and the message sent. The fixture opens a save,
 * builds the component on an inactive object and records five message types in sent and lastArgs.
 * Most tests call the operations without activating the object, so its start-up does not
 * interfere. The castle callback is static on Main and therefore outlives a single component.
 */
#include "data/save/main.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/platform/application.h"
#include "engine/save/player_prefs.h"
#include "foundation/messaging/msg_center.h"
#include "tests/support/game_fixture.h"

namespace {

using game::Main;
using game::MsgType;
using game::PlayerData;

class MainTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        PlayerData::Instance().SetKvsSetting("adult.kvs");
        auto* go = engine::GameObject::Create("Main");
        // Kept inactive so that panelName is set before the component wakes, and so that a test
        // can choose when that happens.
        go->SetActive(false);
        debug = go->AddComponent<Main>();
        debug->panelName = "NoSuchPanel";
        for (MsgType t : {MsgType::GoldChange, MsgType::ExpChange, MsgType::DiamondChange,
                          MsgType::BattlefieldUpgrade, MsgType::MonsterDead}) {
            game::MsgCenter::Instance().RegisterObserver(
                t, game::EventListenerDelegate::Bind(this, [this](MsgType type, const game::MsgArgs& args) {
                    // Keeps the order and number of messages, but the arguments of the latest one
                    // only.
                    sent.push_back(type);
                    lastArgs = args;
                }));
        }
    }
    Main* debug = nullptr;
    std::vector<MsgType> sent;
    game::MsgArgs lastArgs;
};

TEST_F(MainTest, SetsTheFrameRateAndScreenSleepWhenCreated) {
    debug->gameObject()->SetActive(true);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::SleepTimeout::Get(), engine::SleepTimeout::NeverSleep);
    Step();  // its start asks the panel manager for its panel
    EXPECT_TRUE(log().Contains(engine::LogType::Exception, "UI创建失败:NoSuchPanel"));
}

TEST_F(MainTest, DebugOperationsUseTheValueAndAnnounceTheChange) {
    auto& pd = PlayerData::Instance();
    // An empty message means that the operation must change its value silently.
    struct Case {
        const char* op;
        void (Main::*call)();  // a debug button's operation
        std::optional<MsgType> message;
        std::function<int()> result;
        int want;
    };
    const Case cases[] = {
        {"AddGold", &Main::AddGold, MsgType::GoldChange, [&] { return int(pd.GetGold2()); }, 1025},
        {"AddEXp", &Main::AddEXp, MsgType::ExpChange, [&] { return pd.GetPlayerExp(); }, 25},
        {"AddDiamond", &Main::AddDiamond, MsgType::DiamondChange, [&] { return pd.GetDiamond(); }, 25},
        {"Tbo", &Main::Tbo, std::nullopt, [&] { return pd.GetMonsterGroup(); }, 25},
        {"SetBExp", &Main::SetBExp, MsgType::BattlefieldUpgrade, [&] { return pd.GetBattlefieldLevel(); },
         25},
        {"SetPExp", &Main::SetPExp, MsgType::ExpChange, [&] { return pd.GetPlayerLevel(); }, 25},
    };
    // The same 25 serves as an amount and as a level: gold goes from the initial 1000 to 1025,
    // while SetPExp makes the player level 25 itself.
    debug->value = 25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        sent.clear();
        Main* m = debug;
        (m->*c.call)();
        EXPECT_EQ(c.result(), c.want);
        if (c.message) {
            // Comparing the whole list also catches a message sent twice or an extra one of
            // another recorded type.
            EXPECT_EQ(sent, std::vector<MsgType>{*c.message});
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST_F(MainTest, GetItemSendsADropAsAKilledMonsterWould) {
    debug->value = 7;
    debug->GetItem();
    ASSERT_EQ(sent, std::vector<MsgType>{MsgType::MonsterDead});
    // The arguments are read by position below, so a shorter list has to stop the test here.
    ASSERT_EQ(lastArgs.size(), 5u);
    EXPECT_EQ(lastArgs[0].AsVector3(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(lastArgs[1].AsInt(), 0);
    EXPECT_EQ(lastArgs[3].AsInt(), 7);
    EXPECT_EQ(lastArgs[4].AsInt(), 1);
}

TEST_F(MainTest, HeroUnlockAndCastleDamageReachTheirOwners) {
    debug->value = 2;
    debug->SetHeroID();
    EXPECT_TRUE(game::HeroDataManager::Instance().GetHero(2)->is_unlock);

    debug->value = 40;
    debug->SetBattlefieldHP();
    // With no callback registered the damage has nowhere to go, which must be logged rather than
    // crash.
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "no castle"));
    int damage = 0;
    Main::SetCastleInjury([&](int d) { damage = d; });
    debug->SetBattlefieldHP();
    EXPECT_EQ(damage, 40);
    // The lambda refers to the local damage, so leaving it registered would let a later call write
    // to a dead variable.
    Main::SetCastleInjury(nullptr);
}

TEST_F(MainTest, ClearDeletesPreferencesAndTheSaveFiles) {
    engine::PlayerPrefs::Get().SetInt("EffectVolume", 3);
    for (const char* f : {"adult.kvs", "child.kvs", "copy.kvs", "normal.kvs", "other.kvs"}) {
        std::ofstream(dataDir() / f) << "{}";
    }
    debug->Clear();
    EXPECT_FALSE(engine::PlayerPrefs::Get().HasKey("EffectVolume"));
    for (const char* f : {"adult.kvs", "child.kvs", "copy.kvs", "normal.kvs"})
        EXPECT_FALSE(std::filesystem::exists(dataDir() / f)) << f;
    // Clear removes four files by name, not everything with the .kvs ending.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "other.kvs"));
}

}  // namespace
