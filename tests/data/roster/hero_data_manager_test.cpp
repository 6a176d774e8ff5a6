/*
 * Checks how the hero roster creates, upgrades and wounds its records, and when those changes
 * reach the save. The tests change heroes through HeroDataManager and read them back through
 * PlayerData or from the file on disk. Both are singletons over one save, so the setup picks the
 * file before the roster is first used. A hit only marks the hero list as pending and the frame's
 * end stores it, while a level-up stores at once. The tests of that path therefore make their
 * calls inside a frame's update and compare both there and after it.
 */
#include "data/roster/hero_data_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/save/kv_file.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/util.h"
#include "tests/support/game_fixture.h"

namespace {

using game::GameDataHelp;
using game::HeroData;
using game::HeroDataManager;
using game::MsgType;
using game::PlayerData;

class HeroRosterTest : public testing_support::GameTest {
protected:
    // The roster's size comes from the hero table, so the tests hold when heroes are added. Four
    // is the least they need: the grown-table test stores three records and expects a fourth to be
    // appended.
    void SetUp() override {
        PlayerData::Instance().SetKvsSetting("adult.kvs");
        heroes = static_cast<int>(GameDataHelp::Instance().GetHeroConfigs().size());
        ASSERT_GE(heroes, 4);
    }
    HeroDataManager& roster() { return HeroDataManager::Instance(); }
    // The row is dereferenced without a check, so the id must be one the table has, counted from
    // 1.
    const game::HeroConfig& row(int id) { return *GameDataHelp::Instance().GetHeroConfig(id); }
    // Counts the messages of one type.
    void Listen(MsgType type) {
        // The observer keeps this address, which stays valid because the counters are a member
        // array of the fixture. The message type's number is the index, so it must be below the
        // array's size of 40.
        int* count = &counts[static_cast<int>(type)];
        game::MsgCenter::Instance().RegisterObserver(
            type,
            game::EventListenerDelegate::Bind(count, [count](MsgType, const game::MsgArgs&) { ++*count; }));
    }
    // Runs `work` once, inside the next frame's update.
    void InOneFrame(std::function<void()> work) {
        // The hook would run again in each later frame if it stayed, so it is removed after the
        // one step. When this returns, the frame's end has passed too, and with it the storing of
        // pending hits.
        const int id = runtime().AddPhaseHook(engine::Phase::Update, std::move(work));
        Step();
        runtime().RemovePhaseHook(id);
    }
    // The hero list the save file on disk holds.
    std::vector<HeroData> OnDisk() {
        // Saves still waiting are written out first, then a separate KvFile reads the file, so the
        // result doesn't come from PlayerData's own cache.
        FlushSaves();
        engine::KvFile file(dataDir() / "adult.kvs");
        return file.Load("key_hero_list", std::vector<HeroData>{});
    }
    int heroes = 0;
    int counts[40] = {};
};

// Field by field, each with its name in a failure.
void ExpectSameRecords(const std::vector<HeroData>& got, const std::vector<HeroData>& want) {
    // A difference in size ends the helper here, before the loop could index past the shorter
    // list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].is_unlock, want[i].is_unlock);
        EXPECT_EQ(got[i].hero_id, want[i].hero_id);
        EXPECT_EQ(got[i].hero_level, want[i].hero_level);
        EXPECT_EQ(got[i].star, want[i].star);
        EXPECT_EQ(got[i].hp, want[i].hp);
        EXPECT_EQ(got[i].unlock_debris, want[i].unlock_debris);
        EXPECT_EQ(got[i].star_debris, want[i].star_debris);
        EXPECT_EQ(got[i].reviveTime, want[i].reviveTime);
    }
}

TEST_F(HeroRosterTest, ANewPlayerGetsOneLockedRecordPerHero) {
    auto& list = roster().LoadHeroList();
    ASSERT_EQ(static_cast<int>(list.size()), heroes);
    for (int i = 0; i < heroes; ++i) {
        // Ids count from 1 and list positions from 0, so hero 1 is at index 0.
        const HeroData& h = list[static_cast<size_t>(i)];
        EXPECT_EQ(h.hero_id, i + 1);
        EXPECT_FALSE(h.is_unlock);
        EXPECT_EQ(h.hero_level, 1);
        // INT_MAX stands for full hit points, whatever the hero's level.
        EXPECT_EQ(h.hp, INT_MAX);
        EXPECT_EQ(h.star, row(i + 1).baseStar);
    }
    EXPECT_EQ(PlayerData::Instance().LoadHeroList().size(), list.size());  // stored at once
    EXPECT_EQ(roster().GetHeroUnlockCount(), 0);
}

TEST_F(HeroRosterTest, AGrownTableKeepsTheStoredRecordsAndAppendsTheNewHeroes) {
    std::vector<HeroData> stored(3);
    for (int i = 0; i < 3; ++i) {
        stored[static_cast<size_t>(i)].hero_id = i + 1;
        stored[static_cast<size_t>(i)].star = 9;  // a locked hero shows the table's star again
    }
    // Index 1 is hero 2, the only unlocked one. Its star of 3 must survive the load, while the 9
    // of the locked heroes gives way to the table's base star.
    stored[1].is_unlock = true;
    stored[1].hero_level = 7;
    stored[1].star = 3;
    PlayerData::Instance().SaveHeroList(stored);
    auto& list = roster().LoadHeroList();
    ASSERT_EQ(static_cast<int>(list.size()), heroes);
    EXPECT_EQ(list[1].hero_level, 7);
    EXPECT_EQ(list[1].star, 3);
    EXPECT_EQ(list[0].star, row(1).baseStar);
    EXPECT_EQ(list[3].hero_id, 4);
    EXPECT_EQ(roster().GetHeroUnlockList().size(), 1u);
}

TEST_F(HeroRosterTest, UnlockingCarriesSurplusFragmentsToTheFirstStar) {
    int price = row(2).itemNum;
    struct Case {
        int fragments;
        int wantStarDebris;
    };
    // With 5 fragments over the price, 5 carry over to the star. With 10 too few the unlock still
    // goes through, and the carry stops at 0 instead of becoming -10, so UnLockHero leaves
    // checking the price to its caller.
    for (const Case& c : {Case{price + 5, 5}, Case{price - 10, 0}}) {
        SCOPED_TRACE(c.fragments);
        // Hero 2 must be locked again for each case, so the singletons are dropped and a save file
        // of its own is chosen. The file has to be set after the reset, which discards the earlier
        // setting.
        game::SingletonRegistry::ResetAllForTests();
        PlayerData::Instance().SetKvsSetting("fresh-" + std::to_string(c.fragments) + ".kvs");
        roster().GetHero(2)->unlock_debris = c.fragments;
        roster().UnLockHero(2);
        const HeroData& h = *roster().GetHero(2);
        EXPECT_TRUE(h.is_unlock);
        EXPECT_EQ(h.star_debris, c.wantStarDebris);
        EXPECT_EQ(h.unlock_debris, 0);
        EXPECT_EQ(h.star, row(2).baseStar);
        EXPECT_TRUE(PlayerData::Instance().LoadHeroList()[1].is_unlock);
    }
}

TEST_F(HeroRosterTest, StarsAreBoughtWithStarFragmentsAndRefusedAtTheEnds) {
    Listen(MsgType::UpHeroStar);
    roster().UnLockHero(1);
    HeroData& h = *roster().GetHero(1);
    h.star = 2;
    h.star_debris = 1000;
    // The price of leaving a star is at index star - 1, so rising from 2 to 3 costs what
    // starConfig[1] says.
    int cost = row(1).starConfig[1]->itemNum;
    roster().UpStar(1);
    EXPECT_EQ(h.star, 3);
    EXPECT_EQ(h.star_debris, 1000 - cost);
    EXPECT_EQ(counts[static_cast<int>(MsgType::UpHeroStar)], 1);
    // Star 5 is the top and 0 lies below the first star. Each try must log one error, spend no
    // fragments and send no message, so the message count stays at the 1 from the successful rise.
    for (int star : {5, 0}) {
        h.star = star;
        int before = h.star_debris;
        roster().UpStar(1);
        EXPECT_EQ(h.star, star);
        EXPECT_EQ(h.star_debris, before);
    }
    EXPECT_EQ(counts[static_cast<int>(MsgType::UpHeroStar)], 1);
    EXPECT_EQ(log().Count(engine::LogType::Error, "cannot rise a star"), 2);
}

TEST_F(HeroRosterTest, LevelUpsHealAndFragmentsStopAtTheTopStar) {
    HeroData& h = *roster().GetHero(3);
    // Written straight into the record, so the full hit points seen below can only come from the
    // level-up.
    h.hp = 40;
    roster().UpHero(3);
    EXPECT_EQ(h.hero_level, 2);
    EXPECT_EQ(h.hp, INT_MAX);

    roster().AddDebris(3, 7);  // locked: toward the unlock
    EXPECT_EQ(h.unlock_debris, 7);
    roster().UnLockHero(3);
    roster().AddDebris(3, 4);  // unlocked: toward the next star
    EXPECT_EQ(h.star_debris, 4);
    // At the top star there is nothing left to buy, so the 100 fragments are dropped and the count
    // stays at 4.
    h.star = 5;
    roster().AddDebris(3, 100);
    EXPECT_EQ(h.star_debris, 4);
}

TEST_F(HeroRosterTest, ADeadHeroWaitsTenSecondsALevelAndAMinuteAStar) {
    clock().Set({2000, 1, 1, 0, 16, 40, 0});  // second 1000
    ASSERT_EQ(game::Util::CurrentTimeToSeconds(), 1000);
    HeroData& h = *roster().GetHero(1);
    h.hero_level = 3;
    h.star = 2;
    // The wait is 3 levels x 10 s + 2 stars x 60 s = 150 s, which from second 1000 gives 1150. Hit
    // points go back to full at the moment of death, so the revive time, not hp, tells that a hero
    // is dead.
    roster().SetHeroHP(1, 0);
    EXPECT_EQ(h.reviveTime, 1150);
    EXPECT_EQ(h.hp, INT_MAX);
    // At second 1150 exactly the hero is still dead; it lives again from 1151.
    clock().Advance(150);
    EXPECT_TRUE(h.IsDead());
    clock().Advance(1);
    EXPECT_FALSE(h.IsDead());
    roster().SetHeroHP(1, -5);
    // No time passes between the blow and this call, so the hero doesn't have to wait out its
    // revive time.
    roster().RevivalHero(1);
    EXPECT_FALSE(h.IsDead());
    roster().SetHeroHP(1, 25);
    EXPECT_EQ(h.hp, 25);
}

TEST_F(HeroRosterTest, AFrameOfHitsIsStoredOnceAtItsEndAsEachHitWouldHaveStoredIt) {
    clock().Set({2000, 1, 1, 0, 16, 40, 0});
    std::vector<HeroData> afterLastHit;
    InOneFrame([&] {
        roster().SetHeroHP(1, 120);
        roster().SetHeroHP(1, 80);
        roster().SetHeroHP(2, 0);  // a death: full hit points and a revive time
        EXPECT_TRUE(PlayerData::Instance().HeroListPending());
        // This copies the list while it is still pending, so the comparisons below are against the
        // state right after the last hit and not against what was stored later.
        afterLastHit = roster().LoadHeroList();
    });
    EXPECT_FALSE(PlayerData::Instance().HeroListPending()) << "the frame's end stores it";
    ASSERT_EQ(afterLastHit[0].hp, 80);
    ASSERT_GT(afterLastHit[1].reviveTime, 0);
    ExpectSameRecords(PlayerData::Instance().LoadHeroList(), afterLastHit);
    PlayerData::Instance().SaveAllData();
    ExpectSameRecords(OnDisk(), afterLastHit);
}

TEST_F(HeroRosterTest, ReadsAndWritesInTheFrameOfAHitSeeItsHitPoints) {
    // A read of the store, a write of the whole file, a newer list and a change of file, each after a hit.
    InOneFrame([&] {
        roster().SetHeroHP(1, 70);
        EXPECT_EQ(PlayerData::Instance().LoadHeroList()[0].hp, 70);
        // The generic read by key must see the hit as well, not just the typed LoadHeroList.
        EXPECT_EQ(PlayerData::Instance().Load("key_hero_list", std::vector<HeroData>{})[0].hp, 70);
        roster().SetHeroHP(1, 60);
        PlayerData::Instance().SaveAllData();
        EXPECT_FALSE(PlayerData::Instance().HeroListPending());
    });
    EXPECT_EQ(OnDisk()[0].hp, 60) << "the write in the frame carried the hit";

    InOneFrame([&] {
        roster().SetHeroHP(1, 50);
        roster().UpHero(1);  // stores at once, healed: the frame's end must not bring the hit back
    });
    EXPECT_EQ(PlayerData::Instance().LoadHeroList()[0].hp, INT_MAX);
    EXPECT_EQ(PlayerData::Instance().LoadHeroList()[0].hero_level, 2);

    InOneFrame([&] {
        roster().SetHeroHP(1, 40);
        // The file changes while the hit is still pending. Were it stored only at the frame's end,
        // it would land in child.kvs, which must not get a hero list from adult.kvs.
        PlayerData::Instance().SetKvsSetting("child.kvs");
    });
    EXPECT_FALSE(PlayerData::Instance().cache().HasKey("key_hero_list")) << "the hit stays with its own file";
    PlayerData::Instance().SetKvsSetting("adult.kvs");
}

TEST_F(HeroRosterTest, AHitStoredByARuntimeThatEndsAndByTheNextOne) {
    // The roster and the store outlive a runtime: one ending stores what its frame kept, the next one
    // stores its own frames' hits.
    roster().SetHeroHP(1, 30);
    // The hit was made outside a frame, so no frame's end has stored it yet and only the end of
    // the runtime can.
    ASSERT_TRUE(PlayerData::Instance().HeroListPending());
    Restart();
    EXPECT_FALSE(PlayerData::Instance().HeroListPending());
    EXPECT_EQ(PlayerData::Instance().LoadHeroList()[0].hp, 30);
    // The same roster now works under a new runtime, whose frame's end must store hits just as the
    // first one's did.
    InOneFrame([&] { roster().SetHeroHP(1, 20); });
    EXPECT_FALSE(PlayerData::Instance().HeroListPending());
    EXPECT_EQ(PlayerData::Instance().LoadHeroList()[0].hp, 20);
}

TEST_F(HeroRosterTest, IdsOutsideTheRosterAreReportedAndChangeNothing) {
    // The ids just below and just past the valid range of 1 to heroes, and a negative one.
    for (int id : {0, -1, heroes + 1}) {
        log().Clear();
        EXPECT_EQ(roster().GetHero(id), nullptr);
        roster().UpHero(id);
        // One error comes from GetHero and one from UpHero; the log is cleared for each id, so the
        // count is 2 every time.
        EXPECT_EQ(log().Count(engine::LogType::Error, "英雄ID：" + std::to_string(id) + "不存在列表中"), 2);
    }
}

}  // namespace
