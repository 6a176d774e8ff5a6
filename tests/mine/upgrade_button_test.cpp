// The shafts' upgrade buttons: prices, the advert step, quick-upgrade buttons and buying.
#include "mine/upgrade_button.h"

#include <gtest/gtest.h>

#include <array>

#include "data/tables/game_other_config.h"
#include "foundation/utility/number_convert.h"
#include "tests/support/mine_fixture.h"

namespace {

using game::UpgradeButton;
using testing_support::MessageLog;
using Prices = std::array<double, 3>;

// A test may change a table row first, then calls Start for running shafts at a chosen level, and
// from there sets gold, runs frames and taps. The row of a level holds the price of leaving it:
// one step up from level 4 costs the 10 gold of row 4.
class UpgradeButtonTest : public testing_support::MineTest {
protected:
    // Twelve rows: 5 gold a level on rows 1 to 3, then 10, 20, ... 90 on rows 4 to 12.
    UpgradeButtonTest() {
        // The index counts from 0 and the rows from 1: row 4 is n = 3 and costs 10 * (3 - 2) = 10,
        // and row 12 is n = 11 and costs 90.
        for (size_t n = 0; n < tables.levels.size(); ++n)
            tables.levels[n].upgradeGold = n < 3 ? 5.0 : 10.0 * static_cast<double>(n - 2);
    }
    // Puts all the shafts at the same level and returns the button of shaft 1. Table changes
    // belong before this call, so that the shafts start with them.
    UpgradeButton* Start(int level, int shafts = 1) {
        AddShafts(shafts);
        InitShafts();
        player().SetHighestUnlockLevel(shafts, false);
        for (int id = 1; id <= shafts; ++id) {
            player().SetSummonerLevel(id, level);
            RunShaft(id);
        }
        Frame();
        return Button(1);
    }
    UpgradeButton* Button(int id) { return Shaft(id)->upgradeButton.get(); }
    // A null component counts as not shown, and so does an active object under an inactive parent.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
};

struct PriceCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* what;
    int level;
    // Counted from 1 like the levels, so row 4 is tables.levels[3].
    int advertRow;  // 0: none
    // For one, five and ten levels. Negative entries are markers instead of prices: -2 where an
    // advert step is in the way, -10 where the step is not on offer, as when it would pass row 12.
    Prices prices;
};

class UpgradePrices : public UpgradeButtonTest, public testing::WithParamInterface<PriceCase> {};

// From level 4, five levels cost 10 + 20 + 30 + 40 + 50 = 150, while ten would end at level 14,
// past the table. From level 1, ten levels cost 5 + 5 + 5 + 10 + 20 + ... + 70 = 295.
TEST_P(UpgradePrices, ForOneFiveAndTenLevelsWithTheirMarkers) {
    const PriceCase& c = GetParam();
    if (c.advertRow > 0) tables.levels[static_cast<size_t>(c.advertRow - 1)].upgradeAd = 3;
    UpgradeButton* b = Start(c.level);
    EXPECT_EQ(b->NeedGolds(), c.prices);
    EXPECT_EQ(b->levelText->text, "等级." + std::to_string(c.level));
    // The first entry alone decides what the button shows: a price gives the gold button, -10
    // falls below -5 and gives the disabled "Max" button, and -2 lands in the last branch with the
    // advert button.
    if (c.prices[0] > 0) {
        EXPECT_TRUE(Shown(b->mainBtn.get()));
        EXPECT_FALSE(Shown(b->gg_btn.get()));
        EXPECT_EQ(b->goldText->text, game::NumberConvert::ConvertNumberToUnit(c.prices[0]));
    } else if (c.prices[0] < -5) {
        EXPECT_EQ(b->goldText->text, "Max");
        EXPECT_TRUE(Shown(b->mainBtn.get()));
        EXPECT_FALSE(b->mainBtn->interactable());
        EXPECT_FALSE(Shown(b->gg_btn.get()));
        EXPECT_EQ(b->upgradeBtnImage->sprite.get(), engine::Resources::Load<engine::Sprite>(
                                                        game::GameOtherConfig::Instance()->noCanLineUpgrade));
    } else {
        EXPECT_FALSE(Shown(b->mainBtn.get()));
        EXPECT_TRUE(Shown(b->gg_btn.get()));
        EXPECT_EQ(b->adText->text, "0/3");  // the advert count of the row that decides the step
        EXPECT_EQ(b->adLvText->text, "等级.4");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, UpgradePrices,
                         testing::Values(PriceCase{"EightLevelsLeft", 4, 0, {10, 150, -10}},
                                         PriceCase{"TheNextStepIsForAdverts", 4, 4, {-2, -10, -10}},
                                         PriceCase{"AnAdvertStepThreeLevelsOn", 4, 6, {10, -2, -10}},
                                         PriceCase{"FromTheFirstLevel", 1, 0, {5, 45, 295}},
                                         PriceCase{"TheTop", 12, 0, {-10, -10, -10}}),
                         [](const testing::TestParamInfo<PriceCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(UpgradeButtonTest, TheMainButtonFollowsTheGoldEveryFrame) {
    UpgradeButton* b = Start(4);
    const auto* other = game::GameOtherConfig::Instance();
    // One level from level 4 costs 10 gold, so 9 is just short and 10 just enough: the exact price
    // must already enable the button.
    SetGold(9);
    Frame();
    EXPECT_FALSE(b->mainBtn->interactable());
    EXPECT_EQ(b->upgradeBtnImage->sprite.get(),
              engine::Resources::Load<engine::Sprite>(other->noCanLineUpgrade));
    EXPECT_EQ(b->levelText->color, engine::Color::white());
    SetGold(10);
    Frame();
    EXPECT_TRUE(b->mainBtn->interactable());
    EXPECT_EQ(b->upgradeBtnImage->sprite.get(),
              engine::Resources::Load<engine::Sprite>(other->canLineUpgrade));
    // Two sprites that both failed to load would compare equal, so this makes sure that a real one
    // was found.
    EXPECT_NE(b->upgradeBtnImage->sprite.get(), nullptr);
    // The hidden extra advert button stays hidden.
    b->up_ad_btn->SetActive(true);
    Frame();
    EXPECT_FALSE(b->up_ad_btn->activeSelf());
}

// Going from level 1 to 6 costs 5 + 5 + 5 + 10 + 20 = 45 gold, which leaves 955 of 1000. The task
// event carries the number of levels bought, not the number of clicks.
TEST_F(UpgradeButtonTest, ABuySendsItsMessagesInOrderAndTheAnalytics) {
    UpgradeButton* b = Start(1);
    SetGold(1000);
    MessageLog log({game::MsgType::SummonerUpgrade, game::MsgType::GoldChange, game::MsgType::TaskEvent});
    b->OnSubBtnClick(1);  // five levels: 45 gold
    EXPECT_EQ(log.seen, (std::vector<std::string>{"SummonerUpgrade 1", "GoldChange", "TaskEvent UpMine 5"}));
    EXPECT_EQ(player().GetSummonerLevel(1), 6);
    EXPECT_DOUBLE_EQ(player().GetGold2(), 955);
    EXPECT_EQ(AnalyticsParam("game_upmine", "mine_unplevel"), "1-6");
    EXPECT_EQ(b->levelText->text, "等级.6");
    EXPECT_EQ(Shaft(1)->SummonerLevel(), 6);  // the shaft heard it
    EXPECT_EQ(game::EffectHelp::Instance()->effects.back().path, UpgradeButton::kLevelUpEffect);

    // Refused without the gold, and for a marker.
    log.Clear();
    // From level 6 one level costs 30, so 1 gold is too little. The log must still be empty below,
    // so setting the gold this way may not send any of the three messages either.
    SetGold(1);
    b->OnSubBtnClick(0);
    // Ten levels from 6 would pass the top, so this entry is a marker. A negative marker is
    // smaller than the gold held, so comparing it with the gold alone would let the buy through.
    b->OnSubBtnClick(2);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(player().GetSummonerLevel(1), 6);
}

TEST_F(UpgradeButtonTest, WithGoldForFiveOnlyTheFirstTapOpensThemAndTheSecondBuysOne) {
    UpgradeButton* b = Start(1);  // 5, 45, 295
    SetGold(100);
    // The button follows the gold once a frame, so the tap needs a frame after SetGold.
    Frame();
    Tap(b->mainBtn.get());
    EXPECT_EQ(player().GetSummonerLevel(1), 1);
    EXPECT_EQ(UpgradeButton::Current(), b);
    EXPECT_TRUE(Shown(b->subBtns[0].get()));
    EXPECT_FALSE(Shown(b->subBtns[1].get()));
    EXPECT_EQ(b->subGolds[0]->text, "45");
    EXPECT_EQ(UpgradeButton::CurrentSub().size(), 1u);

    // With the quick buttons already open, the same button now buys a single level for 5 gold: 100
    // - 5 = 95.
    Tap(b->mainBtn.get());
    EXPECT_EQ(player().GetSummonerLevel(1), 2);
    EXPECT_DOUBLE_EQ(player().GetGold2(), 95);

    // A quick button buys its levels.
    Tap(b->subBtns[0].get());
    // The five levels are priced from the new level 2: 5 + 5 + 10 + 20 + 30 = 70, which the
    // remaining 95 gold covers.
    EXPECT_EQ(player().GetSummonerLevel(1), 7);
}

TEST_F(UpgradeButtonTest, ATapElsewhereClosesTheQuickButtonsAndAnotherShaftTakesThemOver) {
    UpgradeButton* first = Start(1, 2);
    UpgradeButton* second = Button(2);
    SetGold(1000);
    Frame();
    Tap(first->mainBtn.get());
    ASSERT_EQ(UpgradeButton::Current(), first);
    ASSERT_TRUE(Shown(first->subBtns[1].get()));  // both are affordable

    TapAt({5, 5});  // nothing there
    EXPECT_EQ(UpgradeButton::Current(), nullptr);
    EXPECT_FALSE(Shown(first->subBtns[0].get()));
    EXPECT_FALSE(Shown(first->subBtns[1].get()));
    EXPECT_EQ(player().GetSummonerLevel(1), 1);

    Tap(first->mainBtn.get());
    // The first tap on another shaft only moves the quick buttons there. It does not count as the
    // second tap of the first shaft, so both levels stay at 1.
    Tap(second->mainBtn.get());
    EXPECT_EQ(UpgradeButton::Current(), second);
    EXPECT_FALSE(Shown(first->subBtns[0].get()));
    EXPECT_TRUE(Shown(second->subBtns[0].get()));
    EXPECT_EQ(player().GetSummonerLevel(1), 1);
    EXPECT_EQ(player().GetSummonerLevel(2), 1);

    // Unaffordable ones close from the first that the gold no longer covers.
    SetGold(100);
    // 100 gold still covers the five levels for 45 but no longer the ten for 295.
    Frame();
    EXPECT_TRUE(Shown(second->subBtns[0].get()));
    EXPECT_FALSE(Shown(second->subBtns[1].get()));
    SetGold(0);
    Frame();
    EXPECT_FALSE(Shown(second->subBtns[0].get()));
    EXPECT_TRUE(UpgradeButton::CurrentSub().empty());
}

TEST_F(UpgradeButtonTest, AnAdvertStepGrantsOneLevelPerWatchedVideoWithoutGoldOrTask) {
    // Index 3 is row 4, the step from level 4 to 5. With a count of 1, a single video completes
    // it.
    tables.levels[3].upgradeAd = 1;
    UpgradeButton* b = Start(4);
    SetGold(1000);
    WaitForVideo(game::AD::video_LineUpgrade);
    Frame();
    EXPECT_TRUE(b->gg_btn->interactable());
    MessageLog log({game::MsgType::SummonerUpgrade, game::MsgType::GoldChange, game::MsgType::TaskEvent});
    Tap(b->gg_btn.get());
    EXPECT_EQ(AnalyticsParam("reward_opportunity", "scene"), "UpgradeButton");
    // Leaves the simulated video time to end and its answer time to reach the button.
    FrameSeconds(1);
    EXPECT_EQ(player().GetSummonerLevel(1), 5);
    EXPECT_DOUBLE_EQ(player().GetGold2(), 1000);
    // The advert service's own task event for a watched video is the only one.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"SummonerUpgrade 1", "TaskEvent WatchAD"}));
    EXPECT_EQ(AnalyticsParam("reward_ad_complete", "scene"), "UpgradeButton");
    EXPECT_TRUE(Shown(b->mainBtn.get()));
    // Row 5 has no advert count, so the step from level 5 is sold for its 20 gold again.
    EXPECT_EQ(b->NeedGolds()[0], 20);
}

TEST_F(UpgradeButtonTest, AnAdvertResultAfterTheTopWasReachedMeanwhileChangesNothing) {
    tables.levels[10].upgradeAd = 1;  // the step 11 -> 12
    UpgradeButton* b = Start(11);
    WaitForVideo(game::AD::video_LineUpgrade);
    Tap(b->gg_btn.get());
    // The upgrade panel sells the last level while the video runs.
    player().SetSummonerLevel(1, 12);
    game::MsgCenter::Instance().SendMsg(game::MsgType::SummonerUpgrade, {game::MsgArg(1)});
    // Created after the message above, so that a SummonerUpgrade found in it could only come from
    // the late video answer.
    MessageLog log({game::MsgType::SummonerUpgrade});
    FrameSeconds(1);
    EXPECT_EQ(player().GetSummonerLevel(1), 12);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(b->goldText->text, "Max");
}

TEST_F(UpgradeButtonTest, EveryRuntimeStartsWithNoOpenQuickButtons) {
    UpgradeButton* b = Start(1);
    SetGold(1000);
    Frame();
    Tap(b->mainBtn.get());
    ASSERT_EQ(UpgradeButton::Current(), b);
    // The open button and its quick buttons are shared by all buttons rather than kept in one of
    // them, so a restart has to clear them or the next runtime would start with a button of the
    // last one.
    Restart();
    EXPECT_EQ(UpgradeButton::Current(), nullptr);
    EXPECT_TRUE(UpgradeButton::CurrentSub().empty());
    EXPECT_EQ(game::UpgradeButtonFamily::Get().preFrame, -1);
}

}  // namespace
