// The rebirth panel, its rows, the chooser and the attribute detail on their real templates, with the world
// running so that Reborn resets the real run.
#include "ui/panels/reborn_panel.h"

#include <gtest/gtest.h>

#include "engine/save/save_writer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/framework/ui_manager.h"
#include "tests/ui/panels/progression_fixture.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/reborn_tips_panel.h"
#include "ui/panels/ui_buffs.h"

namespace {

using game::MsgType;
using game::RebornPanel;
using testing_support::MessageLog;

// Runs rebirths and attribute purchases against a live world and checks the player data, messages,
// analytics events and toasts they leave. A test boots the world, shapes the run, and opens the
// panel after that, since the panel takes its reward and rows when shown. A rebirth started by a
// button or a video result passes a level gate, waits 3.4 seconds and then pays and resets
// together. The derived fixtures change the tables before the world boots, one for prices and
// effects, the other for a list too long for its window.
class RebornPanelTest : public testing_support::ProgressionTest {
protected:
    // A run a rebirth may end: player level `level` (highest too), castle 10, four shafts at summoner 5.
    void Run(int level, int rebirths) {
        pd().SetPlayerLevel(level);
        pd().SetBattlefieldLevel(10);
        pd().SetHighestUnlockLevel(4, true);
        for (int line = 1; line <= 4; ++line)
            pd().SetSummonerLevel(line, 5);
        // AddRebornTimes takes a difference, which may be negative, so this sets the count to
        // exactly `rebirths`.
        pd().AddRebornTimes(rebirths - pd().GetRebornTimes());
    }
    RebornPanel* Open() {
        return dynamic_cast<RebornPanel*>(game::Panels::Show("RebornPanel", 4, true, true));
    }
};

TEST_F(RebornPanelTest, TheRewardInSinglePrecision) {
    BootWorld();
    struct Case {
        const char* rule;
        int castle, player, shafts, summoner, rebirths, reward;
    };
    // 0.2 x 20 is 4 exactly in single precision; widened to double it is 4.0000000596 and the ceiling 87.
    const Case cases[] = {
        {"one rebirth", 10, 30, 4, 5, 1, 86},
        {"three rebirths: the deduction stops at 30", 10, 30, 4, 5, 3, 66},
        {"seven rebirths", 10, 30, 4, 5, 7, 66},
        {"never below 0", 1, 1, 0, 5, 3, 0},
    };
    // The first three cases differ only in the rebirth count. Three rebirths deduct 30 from 96 and
    // leave 66, one deducts 10 and leaves 86, and seven would deduct 70 but stop at 30, giving 66
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        pd().SetBattlefieldLevel(c.castle);
        pd().SetPlayerLevel(c.player);
        pd().SetHighestUnlockLevel(c.shafts, true);
        // With no shafts this loop writes nothing, and the summoner levels of the earlier cases
        // stay stored.
        for (int line = 1; line <= c.shafts; ++line)
            pd().SetSummonerLevel(line, c.summoner);
        pd().AddRebornTimes(c.rebirths - pd().GetRebornTimes());
        EXPECT_EQ(RebornPanel::GetRebornDiamond(), c.reward);
    }
}

TEST_F(RebornPanelTest, TheGateByRebirthCount) {
    BootWorld();
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Indexed by the rebirths already made: after two, level 49 is refused and level 50 passes.
    // From ten on there is no entry and no gate.
    const int need[] = {10, 30, 50, 80, 100, 120, 140, 160, 180, 200};
    for (int times = 0; times <= 10; ++times) {
        SCOPED_TRACE(times);
        pd().AddRebornTimes(times - pd().GetRebornTimes());
        if (times < 10) {
            // The gate reads the panel's own copy of the level, so the test sets that field and
            // leaves the player data alone.
            panel->playerLevel = need[times] - 1;
            EXPECT_FALSE(panel->CheckReborn());
            ASSERT_FALSE(Toasts().empty());
            EXPECT_EQ(Toasts().back(), std::to_string(need[times]) + "级后可重生");
            panel->playerLevel = need[times];
        } else {
            panel->playerLevel = 1;  // no level needed any more
        }
        // The refusal's toast may still be showing, so the passing call is judged by an unchanged
        // count and not by an empty list.
        const size_t toasts = Toasts().size();
        EXPECT_TRUE(panel->CheckReborn());
        EXPECT_EQ(Toasts().size(), toasts);
    }
}

TEST_F(RebornPanelTest, AFreeRebirthResetsTheRunOnce3Point4SecondsLaterAndPaysWithTheReset) {
    BootWorld();
    // Level 30 is exactly what the gate asks after one rebirth, and this run is worth 86 diamonds.
    Run(30, 1);
    // An amount far from the 1000 that the reset leaves, so that the reset shows in the gold as
    // well.
    pd().AddGold(123456);
    const int diamonds = pd().GetDiamond();
    const int choices = pd().GetRebornBuffTime();
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->reborn, 86);
    EXPECT_EQ(panel->rebornShow->text, "86");
    EXPECT_EQ(panel->rebornShow2->text, "86");
    MessageLog sent({MsgType::Reborn});
    panel->OnOpenTips();
    ASSERT_TRUE(panel->tips->activeSelf());
    const size_t before = Events().size();
    panel->freeBtn->Press();
    EXPECT_FALSE(panel->tips->activeSelf());
    EXPECT_TRUE(game::GameWorld::Instance()->IsReborning());
    // The wait: every frame saved, the store holds the old run, a second press and a late video do nothing.
    const int frames = static_cast<int>(3.4 / kStep);
    // One frame fewer than the whole wait, so the reset is still ahead on every pass. Saving each
    // frame while the old values hold shows that no save in the wait can carry the payment without
    // the reset.
    for (int i = 0; i < frames - 1; ++i) {
        Frames(1);
        pd().SaveAllData();
        ASSERT_EQ(pd().GetDiamond(), diamonds) << "frame " << i;
        ASSERT_EQ(pd().GetRebornBuffTime(), choices);
        ASSERT_EQ(pd().GetPlayerLevel(), 30);
        ASSERT_EQ(sent.Count(MsgType::Reborn), 0);
        EXPECT_FALSE(panel->freeBtn->interactable());
        EXPECT_FALSE(panel->adBtn->interactable());
    }
    // Called directly because the buttons are disabled by now: the methods themselves must ignore
    // a second start, whether it comes from a press or from a video.
    panel->OnReborn();
    panel->OnADComplate(true);
    EXPECT_EQ(EventsAfter(before), std::vector<std::string>{});
    // Carries the clock past the end of the wait, where payment, reset and closing happen
    // together.
    Seconds(0.2);
    EXPECT_EQ(sent.Count(MsgType::Reborn), 1);
    EXPECT_EQ(EventsAfter(before), (std::vector<std::string>{"Magic_produce", "Drain_node"}));
    // The 86 belongs to the run that has just ended; it is paid although the level is already back
    // at 1.
    EXPECT_EQ(pd().GetDiamond(), diamonds + 86);
    EXPECT_EQ(pd().GetRebornBuffTime(), choices + 1);
    EXPECT_EQ(pd().GetPlayerLevel(), 1);
    EXPECT_EQ(pd().GetRebornTimes(), 2);
    EXPECT_EQ(pd().GetGold2(), 1000);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(game::GameWorld::Instance()->IsReborning());
    // More than another full wait, to show that the ignored calls did not queue a second reset.
    Seconds(5);
    EXPECT_EQ(sent.Count(MsgType::Reborn), 1);
}

TEST_F(RebornPanelTest, AWatchedVideoPaysTwiceAndReportsAtTheResultAndAtThePayment) {
    BootWorld();
    Run(30, 1);
    const int diamonds = pd().GetDiamond();
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->OnOpenTips();
    // Each of these frames pumps the advert side first, which lets the video load and the button
    // become usable.
    Frames(3);
    ASSERT_TRUE(panel->adBtn->interactable());
    const size_t before = Events().size();
    panel->adBtn->Press();
    Frames(1);
    // The video's result arrives within this frame and starts the wait. The two remaining events
    // come only with the payment.
    EXPECT_EQ(EventsAfter(before), (std::vector<std::string>{"reward_ad_complete", "reward_btn_click"}));
    Seconds(3.6);
    EXPECT_EQ(EventsAfter(before), (std::vector<std::string>{"reward_ad_complete", "reward_btn_click",
                                                             "Magic_produce", "Drain_node"}));
    // A watched video doubles the reward: 2 x 86 = 172.
    EXPECT_EQ(pd().GetDiamond(), diamonds + 2 * 86);
}

TEST_F(RebornPanelTest, AnUnwatchedVideoOnlyReportsTheClickAndAResultBelowTheGateNothing) {
    BootWorld();
    Run(30, 1);
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    size_t before = Events().size();
    // The result is handed in directly, so no video has to run. False means that it was not
    // watched to the end.
    panel->OnADComplate(false);
    EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"reward_btn_click"});
    EXPECT_FALSE(game::GameWorld::Instance()->IsReborning());
    // One level below the 30 needed after one rebirth. Lowering it after the panel opened shows
    // that the gate is tested again when the result arrives.
    panel->playerLevel = 29;
    before = Events().size();
    panel->OnADComplate(true);
    EXPECT_EQ(EventsAfter(before), std::vector<std::string>{});
    EXPECT_FALSE(game::GameWorld::Instance()->IsReborning());
    EXPECT_EQ(Toasts().back(), "30级后可重生");
}

TEST_F(RebornPanelTest, ARestartFromASaveTakenInTheWaitOffersTheSameRebirthAgain) {
    BootWorld();
    Run(30, 1);
    const int diamonds = pd().GetDiamond();
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->OnReborn();
    // Well inside the 3.4 seconds, so the save below is taken with the rebirth started but not
    // paid.
    Seconds(1);
    pd().SaveAllData();
    // Waits for the queued save to reach the disk; the copy below would otherwise risk taking an
    // older file.
    runtime().Service<engine::SaveWriter>().Flush();
    const auto saved = dataDir() / "in-the-wait.kvs";
    std::filesystem::copy_file(dataDir() / "adult.kvs", saved);
    // The application is killed here: the next start reads that file.
    Restart();
    // Drops the player data held in memory, so that the values checked below come from the file.
    game::SingletonRegistry::ResetAllForTests();
    // Put back before the store is opened again, replacing whatever the live file holds after the
    // restart.
    std::filesystem::copy_file(saved, dataDir() / "adult.kvs",
                               std::filesystem::copy_options::overwrite_existing);
    game::PlayerData::Instance().SetKvsSetting("adult.kvs");
    BootWorld();
    // Old diamonds, level and rebirth count together mean that nothing was paid and nothing lost,
    // so the same 86 is on offer.
    EXPECT_EQ(pd().GetDiamond(), diamonds);
    EXPECT_EQ(pd().GetPlayerLevel(), 30);
    EXPECT_EQ(pd().GetRebornTimes(), 1);
    EXPECT_EQ(RebornPanel::GetRebornDiamond(), 86);
}

// ---- attributes ------------------------------------------------------------------------------------------

class AttributeTest : public RebornPanelTest {
protected:
    // Attribute 1 priced {10, 20}; attribute 4 worth 7 tenths of a percent at level 1.
    void SetUp() override {
        UseContent([](const std::string& type, nlohmann::json& rows) {
            if (type != "RebornConfig") return;
            // Two prices make level 2 the top; going from level 1 to 2 costs 20. Effects are in
            // tenths of a percent, so 200 reads as 20% and the 7 below as 0.7%.
            rows[0]["diamond"] = {10, 20};
            rows[0]["attribute"] = {100, 200};
            rows[3]["attribute"] = {7, 15, 30};
        });
    }
    game::RebornTipsPanel* Detail(int id) {
        return dynamic_cast<game::RebornTipsPanel*>(game::Panels::Show("RebornTipsPanel", 4, true, true, id));
    }
    // Sets the balance to exactly n, by adding the difference.
    void Diamonds(int n) { pd().AddDiamond(n - pd().GetDiamond()); }
};

TEST_F(AttributeTest, TheTopLevelShowsNoPriceAndNoBuyButton) {
    BootWorld();
    pd().SaveRebornBuffList({1});
    pd().SetRebornLevel(1, 2);
    // Far more than either price, so the missing button and the absent red dot come from the level
    // and not from a lack of diamonds.
    Diamonds(1000);
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->items.size(), 1u);
    EXPECT_EQ(panel->items[0]->level->text, "等级.2");
    EXPECT_FALSE(panel->items[0]->gold->gameObject()->activeSelf());
    game::RebornTipsPanel* detail = Detail(1);
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->btn->gameObject()->activeSelf());
    EXPECT_EQ(detail->tip->text, "矿工送达的金币增加20%");
    EXPECT_FALSE(RebornPanel::Check());
}

TEST_F(AttributeTest, BuyingALevelNeedsItsPriceAndAnnouncesTheChange) {
    BootWorld();
    pd().SaveRebornBuffList({1});
    pd().SetRebornLevel(1, 1);
    // One short of the price of 20. The same purchase is refused here and accepted once the
    // balance is exactly 20.
    Diamonds(19);
    EXPECT_FALSE(RebornPanel::Check());
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->items[0]->gold->text, "20");
    game::RebornTipsPanel* detail = Detail(1);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->price, 20);
    detail->btn->Press();
    EXPECT_EQ(Toasts().back(), "魔晶不足！");
    EXPECT_EQ(pd().GetRebornLevel(1), 1);
    Diamonds(20);
    EXPECT_TRUE(RebornPanel::Check());
    MessageLog sent({MsgType::RebornChange, MsgType::DiamondChange});
    // Taken after the refused press, so that only the purchase itself is counted.
    const size_t before = Events().size();
    detail->btn->Press();
    EXPECT_EQ(pd().GetRebornLevel(1), 2);
    EXPECT_EQ(pd().GetDiamond(), 0);
    EXPECT_EQ(sent.Count(MsgType::RebornChange), 1);
    EXPECT_EQ(sent.Count(MsgType::DiamondChange), 1);
    EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"Magic_consume"});
    EXPECT_EQ(panel->items[0]->level->text, "等级.2");  // the panel's rows were refreshed
    EXPECT_FALSE(detail->btn->gameObject()->activeSelf());
    // The rows are read straight after the press, the diamond text after one more frame.
    Frames(1);
    EXPECT_EQ(panel->diamondShow->text, "0");
}

TEST_F(AttributeTest, TheFirstAcquisitionNeedsARebirthAndAPendingChoice) {
    BootWorld();
    // The balance stays at zero through the whole test: a first level is paid with a pending
    // choice, not with diamonds.
    Diamonds(0);
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    // Without the chooser nothing is taken, even with a choice pending.
    pd().AddRebornTimes(1);
    pd().SetRebornBuffTime(1);
    Detail(4)->btn->Press();
    EXPECT_EQ(pd().GetRebornLevel(4), 0);
    EXPECT_EQ(pd().GetRebornBuffTime(), 1);
    // Undoes the rebirth and the choice given above, so that the chooser part starts with neither.
    pd().AddRebornTimes(-1);
    pd().SetRebornBuffTime(0);
    // The detail is closed here and shown again later, when the chooser is already open.
    Vessmark::UIManager::Instance()->Hide("RebornTipsPanel");
    panel->OnOpenChooseBuff();
    auto* chooser = Vessmark::UIManager::Instance()->FindUI<game::AbschosePanel>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->OfferedIds(), (std::vector<int>{1, 2, 3, 4, 5}));
    game::RebornTipsPanel* detail = Detail(4);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->free_unlock->activeSelf());
    EXPECT_EQ(detail->tip->text, "城堡每秒恢复0.7%的生命值");
    struct Case {
        const char* rule;
        int rebirths, choices;
        const char* toast;
    };
    const Case refused[] = {{"no rebirth yet", 0, 1, "重生后可购买"},
                            {"no choice pending", 1, 0, "再次重生后可购买"}};
    // Each case withholds one condition and grants the other, so the toast tells which of the two
    // checks refused.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.rule);
        pd().AddRebornTimes(c.rebirths - pd().GetRebornTimes());
        pd().SetRebornBuffTime(c.choices);
        detail->btn->Press();
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_EQ(pd().GetRebornLevel(4), 0);
    }
    // The last refused case left one rebirth standing, so the choice was all that was missing.
    pd().SetRebornBuffTime(1);
    detail->btn->Press();
    EXPECT_EQ(pd().GetRebornLevel(4), 1);
    // The acquisition uses up the choice, so one rebirth gives one new attribute.
    EXPECT_EQ(pd().GetRebornBuffTime(), 0);
    EXPECT_EQ(pd().GetRebornBuffList({}), std::vector<int>{4});
    EXPECT_EQ(pd().GetDiamond(), 0);
    EXPECT_FALSE(chooser->gameObject()->activeSelf());
    ASSERT_EQ(panel->items.size(), 1u);
    EXPECT_EQ(panel->items[0]->id, 4);
    // The display's list shows it in percent.
    auto* hud = game::Panels::Show("HUDPanel", 3, false, true);
    ASSERT_NE(hud, nullptr);
    auto* buffs = hud->gameObject()->GetComponentInChildren<game::UIBuffs>(true);
    ASSERT_NE(buffs, nullptr);
    ASSERT_GE(buffs->attributs->childCount(), 2);
    EXPECT_EQ(buffs->attributs->GetChild(1)->gameObject()->GetComponentInChildren<engine::Text>(true)->text,
              "0.7%");
    // The chooser offers the rest next time.
    panel->OnOpenChooseBuff();
    // Attribute 4 is owned now and drops out of the offer; the other four keep their order.
    EXPECT_EQ(chooser->OfferedIds(), (std::vector<int>{1, 2, 3, 5}));
    ExpectCleanLog();
}

// ---- the rows' scroll view -----------------------------------------------------------------------------

class RebornRowsTest : public RebornPanelTest {
protected:
    static constexpr int kOwned = 9;
    // Four more attributes than the data set has, every one owned: more rows than the window holds.
    void SetUp() override {
        UseContent([](const std::string& type, nlohmann::json& rows) {
            if (type != "RebornConfig") return;
            // A copy, not a reference: push_back may move the array's elements while the loop is
            // still using this row.
            const nlohmann::json last = rows.back();
            // The start is worked out once, before rows are added. Five rows in the data set give
            // the new ids 6 to 9.
            for (int id = static_cast<int>(rows.size()) + 1; id <= kOwned; ++id) {
                nlohmann::json row = last;
                row["id"] = id;
                rows.push_back(row);
            }
        });
    }
    // Tests the row's one screen point, not its whole area. It also answers false when the
    // viewport or canvas is missing, so each negative check below follows a positive one on the
    // same scroll view.
    static bool InView(const engine::ScrollRect& scroll, engine::GameObject* row) {
        const auto* viewport = dynamic_cast<const engine::RectTransform*>(scroll.viewport.get());
        const auto* canvas = scroll.gameObject()->GetComponentInParent<engine::Canvas>();
        if (!viewport || !canvas) return false;
        return engine::RectTransformUtility::RectangleContainsScreenPoint(
            viewport, engine::EventSystem::ScreenPointOf(row), canvas->rootCanvas()->worldCamera.get());
    }
};

TEST_F(RebornRowsTest, TheOwnedRowsScrollToTheLastWhichATapOpens) {
    BootWorld();
    std::vector<int> owned;
    for (int id = 1; id <= kOwned; ++id) {
        owned.push_back(id);
        pd().SetRebornLevel(id, 1);
    }
    // Levels and list are both stored before the panel opens, because the rows are built from them
    // when it is shown.
    pd().SaveRebornBuffList(owned);
    RebornPanel* panel = Open();
    ASSERT_NE(panel, nullptr);
    Frames(2);
    ASSERT_EQ(panel->items.size(), static_cast<size_t>(kOwned));
    engine::ScrollRect* scroll = panel->scroll.get();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(panel->items[0]->transform()->parent(), scroll->content.get()) << "the rows are the content";
    EXPECT_TRUE(InView(*scroll, panel->items.front()->gameObject()));
    EXPECT_FALSE(InView(*scroll, panel->items.back()->gameObject())) << "more rows than the window holds";
    const engine::Vector2 centre = engine::EventSystem::ScreenPointOf(scroll->gameObject());
    // Drags upwards until the end is reached; the limit of 20 turns a list that does not move into
    // a failed check.
    for (int i = 0; i < 20 && scroll->verticalNormalizedPosition() < 1; ++i) {
        engine::EventSystem::Get().Drag({centre.x, centre.y - 200}, {centre.x, centre.y + 200}, 6);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    engine::GameObject* last = panel->items.back()->gameObject();
    ASSERT_TRUE(InView(*scroll, last));
    EXPECT_FALSE(InView(*scroll, panel->items.front()->gameObject()));
    // The last row at its place on the screen opens its attribute.
    EXPECT_EQ(engine::EventSystem::Get().ClickAt(engine::EventSystem::ScreenPointOf(last)), last);
    Frames(1);
    auto* detail = Vessmark::UIManager::Instance()->FindUI<game::RebornTipsPanel>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->gameObject()->activeInHierarchy());
    // The id shown must be that of the tapped row, 9, which proves that the tap did not land on a
    // neighbour.
    EXPECT_EQ(detail->id, kOwned);
    // Fewer rows shrink the content: one row stands at the top, and nothing scrolls.
    Vessmark::UIManager::Instance()->Hide("RebornTipsPanel");
    // Hiding and reopening rebuilds the rows from the shortened list. The scroll view found
    // earlier is still used below, so the reopened panel has to be the same object.
    panel->Hide();
    pd().SaveRebornBuffList({2});
    panel = Open();
    Frames(2);
    ASSERT_EQ(panel->items.size(), 1u);
    EXPECT_TRUE(InView(*scroll, panel->items[0]->gameObject()));
    ExpectCleanLog();
}

}  // namespace
