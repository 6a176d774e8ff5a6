// The rebirth red-dot test and the guide's running flag, on our tables.
#include <gtest/gtest.h>

#include "data/tables/game_data_help.h"
#include "engine/bt/variable.h"
#include "tests/ui/ui_fixture.h"
#include "ui/guide/guide_manager.h"
#include "ui/panels/reborn_panel.h"

namespace {

// Checks two static queries without opening a panel: whether the rebirth red dot is due, and
// whether the guide is running. The first is driven by a table of cases that writes owned ids,
// level and diamonds into the player data before asking. The second follows a global variable of
// the behaviour trees.
class RebornCheckTest : public testing_support::UiTest {};

TEST_F(RebornCheckTest, AnOwnedAttributeBelowItsTopLevelThatTheDiamondsPayFor) {
    const game::RebornConfig* first = game::GameDataHelp::Instance().GetRebornConfig(1);
    ASSERT_NE(first, nullptr);
    // Two prices are needed because the cases buy from level 1, and the second must be above zero
    // so that "one short" is a real shortage.
    ASSERT_GE(first->diamond.size(), 2u);
    ASSERT_GT(first->diamond[1], 0);
    // diamond[level] is the price of going from that level to the next, so a level equal to the
    // size has no next price.
    const int top = static_cast<int>(first->diamond.size());
    const int past = 1000;  // no such row
    struct Case {
        const char* rule;
        std::vector<int> owned;
        int level;     // of attribute 1
        int diamonds;  // relative to the price of its next level
        bool dot;
    };
    const Case cases[] = {
        {"nothing owned", {}, 0, 0, false},
        {"a first level that costs nothing", {1}, 0, 0, true},
        {"a level paid exactly", {1}, 1, 0, true},
        {"a level one diamond short", {1}, 1, -1, false},
        {"at the top level", {1}, top, 1000000, false},
        {"an id past the table", {past}, 0, 1000000, false},
        {"an id below the table", {0, -3}, 0, 1000000, false},
        {"one of several", {past, 1}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        auto& pd = player();
        pd.SaveRebornBuffList(c.owned);
        pd.SetRebornLevel(1, c.level);
        const int price = c.level < top ? first->diamond[static_cast<size_t>(c.level)] : 0;
        // AddDiamond takes a difference, so the balance is emptied first and then filled. For a
        // price of 20, the case with -1 leaves 19.
        pd.AddDiamond(-pd.GetDiamond());
        pd.AddDiamond(price + c.diamonds);
        EXPECT_EQ(game::RebornPanel::Check(), c.dot);
    }
    // Ids outside the table must be passed over without an error in the log.
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(RebornCheckTest, TheGuideRunsWhileTheTreesSaySo) {
    EXPECT_FALSE(game::GuideManager::Running());  // undeclared
    engine::bt::GlobalVariables::SetValue("guideRunning", true);
    EXPECT_TRUE(game::GuideManager::Running());
    engine::bt::GlobalVariables::SetValue("guideRunning", false);
    EXPECT_FALSE(game::GuideManager::Running());
}

}  // namespace
