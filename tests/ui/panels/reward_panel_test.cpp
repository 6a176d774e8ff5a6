// The reward panel on its real template: the item shown, videos doubling the count, the grant by item type,
// and arguments it cannot use.
#include "ui/panels/reward_panel.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

#include "data/tables/game_data_help.h"
#include "tests/ui/panels/popup_fixture.h"
#include "world/buffs/buff_control.h"

namespace {

using engine::AdShowOutcome;
using game::ItemType;
using game::MsgType;
using game::RewardPanel;

// The first item of a type in the table.
int ItemOf(ItemType type) {
    // The first match in the table's own order wins, so a test works with whatever row the shipped
    // table lists first for a type.
    for (const game::ItemConfig* row : game::GameDataHelp::Instance().GetItemConfigs()) {
        if (row->type == type) return row->id;
    }
    // A type without a row gives 0. The gold test reads the row behind the id without a null
    // check, so the table has to hold an item of each type asked for here.
    return 0;
}

class RewardPanelTest : public testing_support::PopupTest {
protected:
    RewardPanelTest() {
        MakeAdverts();
        WaitForVideo(game::AD::video_Turntable);
    }
    // The argument travels as std::any so that a test can pass an item id, a string or nothing at
    // all. The cast gives null when no panel came up or it is of another type, so callers assert
    // on the result first.
    RewardPanel* Show(const std::any& arg) {
        return dynamic_cast<RewardPanel*>(game::Panels::Show("RewardPanel", 4, true, true, arg));
    }
    // The wait is repeated for each video because the one before has been used up. The outcome is
    // set before the click, since the click starts the video that will answer with it, and the two
    // frames let that answer arrive.
    void Video(RewardPanel* panel, AdShowOutcome outcome) {
        WaitForVideo(game::AD::video_Turntable);
        NextVideo(outcome);
        panel->adBtn->OnClick();
        Frame(2);
    }
};

TEST_F(RewardPanelTest, TwoWatchedVideosMakeFourTimesTheCountAndAGoldRewardReportsFour) {
    const int gold = ItemOf(ItemType::Gold);
    const game::ItemConfig* row = game::GameDataHelp::Instance().GetItemConfig(gold);
    RewardPanel* panel = Show(gold);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->num, row->num);
    EXPECT_EQ(panel->numText->text, "×" + std::to_string(row->num));
    EXPECT_EQ(panel->tip->text, row->tips);
    EXPECT_NE(panel->icon->sprite, nullptr);
    EXPECT_EQ(Param("reward_opportunity", "scene"), "RewardPanel");
    // A completed video doubles the count and one closed early leaves it alone: num, then 2 * num,
    // still 2 * num, then 4 * num.
    Video(panel, AdShowOutcome::Completed);
    Video(panel, AdShowOutcome::ClosedEarly);
    EXPECT_TRUE(panel->adBtn->gameObject()->activeSelf());
    Video(panel, AdShowOutcome::Completed);
    EXPECT_EQ(panel->num, 4 * row->num);
    EXPECT_EQ(panel->numText->text, "×" + std::to_string(4 * row->num));
    // The balance is read and the events are cleared only now, so the difference and
    // `coin_produce` below belong to OnGet alone.
    const double before = player().GetGold2();
    ClearAnalytics();
    panel->OnGet();
    EXPECT_DOUBLE_EQ(player().GetGold2() - before, 4.0 * row->num);
    // The expected amount is the literal 4, while the gold paid is 4 * row->num; the two are the
    // same number only for a row whose num is 1.
    EXPECT_EQ(Param("coin_produce", "amount"), "4");
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(RewardPanelTest, GetGrantsByTheItemsType) {
    BootWorld();
    struct Case {
        ItemType type;
        std::vector<std::string> messages;
    };
    // An empty list means that none of the three watched messages may be sent. For HeroDebris the
    // test checks just that, and that items, gold and diamonds stay as they were.
    const Case cases[] = {
        {ItemType::Prop, {"ItemChange"}},       {ItemType::Buff, {}},       {ItemType::Gold, {"GoldChange"}},
        {ItemType::Diamond, {"DiamondChange"}}, {ItemType::HeroDebris, {}},
    };
    for (const Case& c : cases) {
        const int id = ItemOf(c.type);
        SCOPED_TRACE(id);
        const game::ItemConfig* row = game::GameDataHelp::Instance().GetItemConfig(id);
        RewardPanel* panel = Show(id);
        ASSERT_NE(panel, nullptr);
        panel->num = 3;  // as after videos
        const int items = player().GetItem(id);
        const double gold = player().GetGold2();
        const int diamonds = player().GetDiamond();
        ClearAnalytics();
        // The timeline is shared between passes, so it is emptied before the log starts; otherwise
        // the messages of the previous case would be compared with this one's.
        testing_support::Timeline().clear();
        testing_support::MessageLog log{MsgType::ItemChange, MsgType::GoldChange, MsgType::DiamondChange};
        panel->OnGet();
        std::vector<std::string> sent;
        for (const auto& h : testing_support::Timeline())
            sent.push_back(h.name);
        // The whole list is compared, so a message sent twice fails as much as a missing one.
        EXPECT_EQ(sent, c.messages);
        EXPECT_EQ(player().GetItem(id) - items, c.type == ItemType::Prop ? 3 : 0);
        EXPECT_DOUBLE_EQ(player().GetGold2() - gold, c.type == ItemType::Gold ? 3 : 0);
        EXPECT_EQ(player().GetDiamond() - diamonds, c.type == ItemType::Diamond ? 3 : 0);
        if (c.type == ItemType::Diamond) {
            EXPECT_EQ(Param("Magic_produce", "will_get_num"), "3");
            // The balance is read after the grant, so `already_owned` includes the new diamonds:
            // with 10 before and 3 granted it reports 13.
            EXPECT_EQ(Param("Magic_produce", "already_owned"), std::to_string(player().GetDiamond()));
        }
        if (c.type == ItemType::Buff) {
            int held = 0;
            castle()->BuffControl()->Foreach([&](game::BaseBuff& b) {
                held += b.ID == row->value ? 1 : 0;
                return true;
            });
            EXPECT_GE(held, 1);
        }
    }
}

TEST_F(RewardPanelTest, AnArgumentItCannotUseIsOneLineAndThePanelHides) {
    // The string "1" is refused although it spells a number: the id has to arrive as an int. 99999
    // is an int, but one the panel cannot use.
    for (const std::any& arg : {std::any{}, std::any(std::string("1")), std::any(99999)}) {
        log().Clear();
        RewardPanel* panel = Show(arg);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->gameObject()->activeSelf());
        // The log is cleared at the start of each pass, so exactly one warning is allowed per bad
        // argument.
        EXPECT_EQ(log().Count(engine::LogType::Warning), 1);
    }
}

}  // namespace
