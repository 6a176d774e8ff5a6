// The sign-in, task, shop, leaderboard, cash and rebirth panels on the real templates in the booted game,
// from the fixture saves, acted on only through the event system: the sign-in the display offers at its
// show, a daily task and an achievement stage claimed across the tabs, packs bought in the shop, the two
// panels nothing opens (the leaderboard and the cash award), opened by name, and a late-game rebirth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "data/tables/config_records.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/cash_out_panel.h"
#include "ui/panels/get_panel.h"
#include "ui/panels/rank_panel.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/shop_panel.h"
#include "ui/panels/sign_panel.h"
#include "ui/panels/task_panel.h"
#include "world/run/panels.h"

namespace {

using game::PlayerData;

class ProgressionPanelsFlowTest : public testing_support::BootTest {
protected:
    static PlayerData& pd() { return PlayerData::Instance(); }
    // A click through the hit test on the object (or one of its children), then a frame.
    void Click(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        engine::GameObject* hit = engine::EventSystem::Get().Click(go);
        ASSERT_NE(hit, nullptr) << go->name() << " took by nothing";
        EXPECT_TRUE(hit == go || hit->transform()->IsChildOf(go->transform()))
            << go->name() << " hit " << hit->name();
        Step(1);
    }
    void Click(Vessmark::BaseUI* panel, const std::string& path) {
        ASSERT_NE(panel, nullptr) << path;
        engine::Transform* t = panel->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        Click(t->gameObject());
    }
    // The received-items popup's close button shows after its scale-in; a click closes it.
    void CloseReceived() {
        auto* got = Shown<game::GetPanel>();
        ASSERT_NE(got, nullptr);
        for (int i = 0; i < 30 * 5 && !got->close_btn->activeInHierarchy(); ++i)
            Step(1);
        Click(got, "Window/close_btn");
        EXPECT_EQ(Shown<game::GetPanel>(), nullptr);
    }
    // Every hero fragment held, unlocked or not.
    static int Fragments() {
        int sum = 0;
        for (const game::HeroData& h : game::HeroDataManager::Instance().LoadHeroList())
            sum += h.unlock_debris + h.star_debris;
        return sum;
    }
    void ExpectCleanLog() {
        for (const auto& e : log_.entries()) {
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
            EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
        }
    }
};

struct SignCase {
    const char* save;
    int taken;      // days taken before
    int day;        // the row claimed
    int rewardRow;  // its reward row
    int diamonds;   // what the reward adds
    int fragments;
};

class SignInFlowTest : public ProgressionPanelsFlowTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(SignInFlowTest, TheDisplaysShowOffersTheSignInWhoseClaimPaysTheDayAndShowsItsPopup) {
    const SignCase& c = GetParam();
    BootSave(c.save);
    ASSERT_TRUE(pd().IsSign());
    ASSERT_EQ(pd().GetSignNum(), c.taken);
    auto* sign = Shown<game::SignPanel>();
    ASSERT_NE(sign, nullptr) << "the display offers the open sign-in";
    EXPECT_EQ(Ui()->FindUILayerInfo(sign), 8);
    EXPECT_EQ(sign->CurrentDay(), c.day);
    const game::SignItem* row = sign->items[static_cast<size_t>(c.day - 1)].get();
    ASSERT_NE(row->config(), nullptr);
    EXPECT_EQ(row->config()->id, c.rewardRow);
    EXPECT_FALSE(sign->clsBtn->gameObject()->activeSelf());
    const int diamonds = pd().GetDiamond();
    const int fragments = Fragments();

    Click(sign, "getBtn");
    EXPECT_FALSE(pd().IsSign());
    EXPECT_EQ(pd().GetSignNum(), c.taken + 1);
    EXPECT_EQ(pd().GetDiamond(), diamonds + c.diamonds);
    EXPECT_EQ(Fragments(), fragments + c.fragments);
    for (int d = 1; d <= game::SignPanel::kDays; ++d)
        EXPECT_EQ(sign->items[static_cast<size_t>(d - 1)]->check->activeSelf(), d <= c.day) << "row " << d;
    EXPECT_FALSE(sign->getBtn->interactable());
    auto* got = Shown<game::GetPanel>();
    ASSERT_NE(got, nullptr) << "the received-items popup";
    EXPECT_EQ(Ui()->FindUILayerInfo(got), 8);
    EXPECT_FALSE(got->recycle_list.empty());

    // The popup first, then the sign-in, which goes for good.
    CloseReceived();
    ASSERT_TRUE(sign->clsBtn->gameObject()->activeSelf());
    Click(sign, "clsBtn");
    Step(1);
    EXPECT_EQ(Ui()->FindUI("SignPanel"), nullptr);
    EXPECT_EQ(pd().GetDiamond(), diamonds + c.diamonds) << "nothing paid twice";
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SignInFlowTest,
    ::testing::Values(
        // The seventh day of the first week: the big chest, 100 diamonds and 20 fragments.
        SignCase{"signin", 6, 7, 7, 100, 20},
        // A first sign-in: ten fragments of the first hero.
        SignCase{"late", 0, 1, 1, 0, 10}),
    [](const ::testing::TestParamInfo<SignCase>& info) { return std::string(info.param.save); });

TEST_F(ProgressionPanelsFlowTest, ADailyTaskAndAnAchievementStageAreClaimedAcrossTheTabs) {
    BootSave("mid");
    Vessmark::BaseUI* hud = Ui()->FindUI("HUDPanel");
    ASSERT_NE(hud, nullptr);
    // Two castle levels (the achievement's first stage) and the day's free spin (a daily task of one).
    pd().AddDiamond(2000);
    Click(hud, "group/castleBtn");
    auto* castle = Ui()->FindUI("CastlePanel");
    ASSERT_NE(castle, nullptr);
    Click(castle, "Window/up_btn");
    Click(castle, "Window/up_btn");
    Click(castle, "Window/closeBtn");
    Click(hud, "group/turntableBtn");
    Click(Ui()->FindUI("TurntablePanel"), "Window/wheelBtn");
    Seconds(6.5);
    Click(Ui()->FindUI("TurntablePanel"), "Window/closeBtn");
    Step(2);

    Click(hud, "group/taskBtn");
    auto* tasks = Shown<game::TaskPanel>();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(Ui()->FindUILayerInfo(tasks), 4);
    EXPECT_EQ(tasks->tasktag, game::TaskState::Daily);
    EXPECT_TRUE(tasks->daily_red_point->activeSelf());
    EXPECT_TRUE(tasks->achievement_red_point->activeSelf());
    // The spin task stands first, claimable.
    ASSERT_FALSE(tasks->items().empty());
    game::TaskDailyItem* spin = tasks->items().front().get();
    ASSERT_EQ(spin->taskId(), 4);
    EXPECT_EQ(spin->all->text, "1 / 1");
    EXPECT_TRUE(spin->btn->interactable());
    const size_t dailyRows = tasks->items().size();
    const int diamonds = pd().GetDiamond();
    Click(spin->btn->gameObject());
    EXPECT_EQ(pd().GetDiamond(), diamonds + 15);
    ASSERT_EQ(tasks->items().size(), dailyRows);
    game::TaskDailyItem* last = tasks->items().back().get();
    EXPECT_EQ(last->taskId(), 4) << "a claimed daily task stands last";
    EXPECT_TRUE(last->complete_img->activeSelf());
    EXPECT_FALSE(last->btn->interactable());
    EXPECT_FALSE(tasks->daily_red_point->activeSelf());

    Click(tasks, "achievement_btn");
    EXPECT_EQ(tasks->tasktag, game::TaskState::Achievement);
    EXPECT_FALSE(tasks->achievement_btn->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_TRUE(tasks->daily_btn->transform()->GetChild(1)->gameObject()->activeSelf());
    game::TaskDailyItem* castleRow = tasks->items().front().get();
    ASSERT_EQ(castleRow->taskId(), 10);
    EXPECT_EQ(castleRow->all->text, "2 / 2");
    EXPECT_EQ(castleRow->diamond->text, "20");
    Click(castleRow->btn->gameObject());
    EXPECT_EQ(pd().GetDiamond(), diamonds + 15 + 20);
    // The next stage of the same achievement, in progress.
    castleRow = nullptr;
    for (const auto& h : tasks->items()) {
        if (h->taskId() == 10) castleRow = h.get();
    }
    ASSERT_NE(castleRow, nullptr);
    EXPECT_EQ(castleRow->all->text, "2 / 5");
    EXPECT_EQ(castleRow->diamond->text, "40");
    EXPECT_FALSE(castleRow->btn->interactable());
    EXPECT_FALSE(tasks->achievement_red_point->activeSelf());

    Click(tasks, "daily_btn");
    EXPECT_EQ(tasks->items().back()->taskId(), 4);
    Click(tasks, "closeBtn");
    EXPECT_EQ(Shown<game::TaskPanel>(), nullptr);
    ExpectCleanLog();
}

TEST_F(ProgressionPanelsFlowTest, TheShopsPacksAreGrantedByTheReceivedItemsPopup) {
    BootSave("late");
    // The late player's open sign-in first.
    auto* sign = Shown<game::SignPanel>();
    ASSERT_NE(sign, nullptr);
    Click(sign, "getBtn");
    CloseReceived();
    Click(sign, "clsBtn");
    Step(1);

    Click(Ui()->FindUI("HUDPanel"), "group/shopBtn");
    auto* shop = Shown<game::ShopPanel>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Ui()->FindUILayerInfo(shop), 4);
    auto& tables = Vessmark::ConfigMgr::Instance();
    // A diamond pack: its diamonds and its extra.
    const game::StoreConfig* gems = tables.GetConfig<game::StoreConfig>(4);
    ASSERT_NE(gems, nullptr);
    const int diamonds = pd().GetDiamond();
    Click(shop, "packs/pack4/buy");
    EXPECT_EQ(pd().GetDiamond(), diamonds + gems->num.at(0) + gems->extra);
    auto* got = Shown<game::GetPanel>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Ui()->FindUILayerInfo(got), 8);
    EXPECT_EQ(got->recycle_list.size(), 1u);
    CloseReceived();
    // A fragment chest: every count of the pack spread over the heroes.
    const game::StoreConfig* chest = tables.GetConfig<game::StoreConfig>(1);
    ASSERT_NE(chest, nullptr);
    int pieces = 0;
    for (int n : chest->num)
        pieces += n;
    const int fragments = Fragments();
    Click(shop, "packs/pack1/buy");
    EXPECT_EQ(Fragments(), fragments + pieces);
    EXPECT_EQ(pd().GetDiamond(), diamonds + gems->num.at(0) + gems->extra) << "the chest costs nothing";
    CloseReceived();
    Click(shop, "closeBtn");
    EXPECT_EQ(Shown<game::ShopPanel>(), nullptr);
    ExpectCleanLog();
}

TEST_F(ProgressionPanelsFlowTest, TheLeaderboardAndTheCashAwardOpenedByNameWorkByClicks) {
    BootSave("mid");
    // Nothing in the game opens these two.
    auto* rank = dynamic_cast<game::RankPanel*>(game::Panels::Show("RankPanel", 4, true, true));
    ASSERT_NE(rank, nullptr);
    Step(2);
    ASSERT_EQ(rank->item_list.size(), 100u);
    EXPECT_EQ(rank->item_list.back()->rank_text->text, "#99");
    auto* scroll = rank->transform()->Find("list")->gameObject()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    const engine::Vector2 centre = engine::EventSystem::ScreenPointOf(scroll->gameObject());
    for (int i = 0; i < 40 && scroll->verticalNormalizedPosition() < 1; ++i) {
        engine::EventSystem::Get().Drag({centre.x, centre.y - 300}, {centre.x, centre.y + 300}, 6);
        Step(1);
    }
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "scrolled to the last row";
    Click(rank, "closeBtn");
    EXPECT_EQ(Shown<game::RankPanel>(), nullptr);

    const int cents = pd().GetDollarGet();
    const int uses = pd().GetDollarEveUsetime();
    auto* cash = dynamic_cast<game::CashPanel*>(game::Panels::Show("CashPanel", 4, true, true));
    ASSERT_NE(cash, nullptr);
    Step(1);
    Click(cash, "Window/awardBtn");
    EXPECT_EQ(pd().GetDollarGet(), cents + cash->dollar);
    EXPECT_EQ(pd().GetDollarEveUsetime(), uses + 1);
    EXPECT_EQ(Shown<game::CashPanel>(), nullptr);
    // Closed without the award: nothing more.
    game::Panels::Show("CashPanel", 4, true, true);
    Step(1);
    Click(cash, "Window/closeBtn");
    EXPECT_EQ(Shown<game::CashPanel>(), nullptr);
    EXPECT_EQ(pd().GetDollarGet(), cents + cash->dollar);
    // The cash-out panel shows the new total.
    Click(Ui()->FindUI("HUDPanel"), "dollar/cashOutBtn");
    auto* out = Shown<game::CashOutPanel>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->now_dollar->text, game::CashOutPanel::DollarText(cents + cash->dollar));
    ExpectCleanLog();
}

// The late save's third rebirth: the run reset with the reward after the wait, then the chooser.
TEST_F(ProgressionPanelsFlowTest, FromTheLateSaveARebirthResetsTheRunAndTheChooserOpens) {
    BootSave("late");
    auto* sign = Shown<game::SignPanel>();
    ASSERT_NE(sign, nullptr);
    Click(sign, "getBtn");
    CloseReceived();
    Click(sign, "clsBtn");
    Step(1);
    ASSERT_EQ(pd().GetPlayerLevel(), 60);
    const int rebirths = pd().GetRebornTimes();
    const int diamonds = pd().GetDiamond();
    Vessmark::BaseUI* hud = Ui()->FindUI("HUDPanel");
    Click(hud, "group/rebornBtn");
    auto* reborn = Shown<game::RebornPanel>();
    ASSERT_NE(reborn, nullptr);
    const int reward = reborn->reborn;
    EXPECT_EQ(reward, game::RebornPanel::GetRebornDiamond());
    EXPECT_GT(reward, 0);
    Click(reborn, "Window/openTips");
    Click(reborn, "tips/Box/freeBtn");
    Seconds(3.2);
    EXPECT_EQ(pd().GetPlayerLevel(), 60) << "the run stands through the wait";
    EXPECT_EQ(pd().GetDiamond(), diamonds);
    Seconds(0.4);
    EXPECT_EQ(pd().GetPlayerLevel(), 1);
    EXPECT_EQ(pd().GetGold2(), 1000);
    EXPECT_EQ(pd().GetDiamond(), diamonds + reward);
    EXPECT_EQ(pd().GetRebornTimes(), rebirths + 1);
    EXPECT_EQ(pd().GetRebornBuffTime(), 1);
    EXPECT_EQ(Shown<game::RebornPanel>(), nullptr);

    Click(hud, "group/rebornBtn");
    ASSERT_EQ(Shown<game::RebornPanel>(), reborn);
    Click(reborn, "Window/chooseBtn");
    auto* chooser = Shown<game::AbschosePanel>();
    ASSERT_NE(chooser, nullptr);
    // The save owns all five attributes: the chooser has none left to offer, the panel lists the five.
    EXPECT_TRUE(chooser->OfferedIds().empty());
    EXPECT_EQ(reborn->items.size(), 5u);
    ExpectCleanLog();
}

}  // namespace
