// The sign-in panel on its real template and the real reward rows: the day cycle, the claim once a day,
// the pictures of a row, and the received-items popup it opens.
#include "ui/panels/sign_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/config_mgr.h"
#include "engine/core/registry.h"
#include "tests/ui/panels/progress_fixture.h"
#include "world/battle/item_help.h"

namespace {

using game::SignItem;
using game::SignPanel;
using testing_support::ProgressShows;

// The recorder takes its panel name as a template argument, which must be an array with static
// storage and not a literal.
constexpr char kGetPanel[] = "GetPanel";

// The recorder stands in for the real received-items popup: it notes how it was shown and with
// what argument, and the tests read that from ProgressShows().
ENGINE_REGISTRATION(SignPanelTestPanels) {
    engine::TypeRegistry::Get()
        .Component<testing_support::ArgRecorder<kGetPanel>>("ProgressTests.GetPanel")
        .Base<Vessmark::BaseUI>();
}

const game::ItemConfig* Item(int id) {
    return Vessmark::ConfigMgr::Instance().GetConfig<game::ItemConfig>(id);
}

class SignPanelTest : public testing_support::ProgressTest {
protected:
    SignPanelTest() { UseTables({}, {"GetPanel"}); }

    // The stored count and the day's flag are written before the panel opens, because it works out
    // its days and buttons from them when shown. Flag 0 leaves today's claim open, 1 marks it as
    // taken.
    SignPanel* Show(int taken, bool open = true) {
        player().Save("key_sign_num", taken);
        player().SetSignFlag(open ? 0 : 1);
        auto* panel = Open<SignPanel>("SignPanel", 8, true);
        EXPECT_NE(panel, nullptr);
        Step(1);
        return panel;
    }
    // The days whose check mark is visible, in row order, so a comparison catches a missing mark
    // as well as one too many.
    static std::vector<int> Marked(const SignPanel& p) {
        std::vector<int> out;
        for (const auto& h : p.items) {
            if (Shows(h->check.get())) out.push_back(h->day);
        }
        return out;
    }
};

TEST_F(SignPanelTest, TheDaysCycleThroughTheRowsAndTheClaimTakesTheCurrentOne) {
    // With seven rows the current day is taken % 7 + 1, and each full week moves day 1 seven
    // reward rows on. For 13 taken that is 13 % 7 + 1 = 7, and one full week puts day 1 at row 8.
    struct Case {
        int taken;
        int currentDay;
        int firstRewardRow;  // the reward row of day 1
        std::vector<int> markedBefore;
        // The count saved by the claim, one more than before. From -3 it becomes 1 and not -2,
        // because the negative count is read as 0 first.
        int stored;
        int diamonds;  // the claim's diamonds
    };
    const Case cases[] = {
        {0, 1, 1, {}, 1, 0},  {6, 7, 1, {1, 2, 3, 4, 5, 6}, 7, 100},
        {7, 1, 8, {}, 8, 30}, {13, 7, 8, {1, 2, 3, 4, 5, 6}, 14, 60},
        {-3, 1, 1, {}, 1, 0},  // a negative count reads as none taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taken << " days taken");
        ProgressShows().clear();
        SignPanel* panel = Show(c.taken);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->items.size(), 7u);
        EXPECT_EQ(panel->CurrentDay(), c.currentDay);
        EXPECT_EQ(panel->items[0]->config()->id, c.firstRewardRow);
        // The seven rows take consecutive reward rows, so the last one is checked as first + 6: 7
        // in the first week, 14 in the second.
        EXPECT_EQ(panel->items[6]->config()->id, c.firstRewardRow + 6);
        EXPECT_EQ(Marked(*panel), c.markedBefore);
        // While a claim is open the panel can only be claimed from: the close button stays hidden
        // until the reward is taken, and then the two swap roles.
        EXPECT_TRUE(panel->getBtn->interactable());
        EXPECT_FALSE(Shows(panel->clsBtn.get()));

        const int diamonds = player().GetDiamond();
        // Days count from 1 and `items` from 0, hence the - 1. The row is taken before the click
        // so that the popup's argument can be compared with what was on offer.
        const game::DayRewardConfig* reward = panel->items[static_cast<size_t>(c.currentDay - 1)]->config();
        ASSERT_TRUE(ClickOn(panel->getBtn.get()));
        Step(1);
        EXPECT_EQ(player().GetSignNum(), c.stored);
        EXPECT_FALSE(player().IsSign());
        EXPECT_EQ(player().GetDiamond() - diamonds, c.diamonds);
        // The claim adds today's mark and leaves the rest. After 6 taken the stored count becomes
        // 7, which would open a new week, yet the panel on screen keeps all seven marks.
        std::vector<int> marked = c.markedBefore;
        marked.push_back(c.currentDay);
        EXPECT_EQ(Marked(*panel), marked);
        // Exactly one popup, with the row's item as a fight reward.
        ASSERT_EQ(ProgressShows().size(), 1u);
        EXPECT_EQ(ProgressShows()[0].layer, 8);
        EXPECT_TRUE(ProgressShows()[0].masked);
        // Three values: the item, the Fight chest type and the row's count.
        EXPECT_EQ(ProgressShows()[0].arg,
                  (std::vector<int>{reward->itemId, static_cast<int>(game::ChestType::Fight), reward->num}));
        EXPECT_FALSE(panel->getBtn->interactable());
        EXPECT_TRUE(Shows(panel->clsBtn.get()));
        // The popup in front closed first, as a player does.
        Vessmark::UIManager::Instance()->FindUI("GetPanel")->Hide();
        Step(1);
        ASSERT_TRUE(ClickOn(panel->clsBtn.get()));
        Step(1);
        // The closed panel is no longer found, so the next case opens its own and does not look at
        // this one.
        EXPECT_EQ(Vessmark::UIManager::Instance()->FindUI("SignPanel"), nullptr);
    }
}

TEST_F(SignPanelTest, ASecondShowTheSameDayOffersNothing) {
    // Two days taken before, so this claim is day 3 and the stored count becomes 3.
    SignPanel* panel = Show(2);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ClickOn(panel->getBtn.get()));
    panel->Close();
    Step(1);
    const int diamonds = player().GetDiamond();
    // Opened directly and not through Show, which would write the count and the flag again and so
    // reopen the day.
    panel = Open<SignPanel>("SignPanel", 8, true);
    ASSERT_NE(panel, nullptr);
    Step(1);
    EXPECT_FALSE(panel->getBtn->interactable());
    EXPECT_TRUE(Shows(panel->clsBtn.get()));
    EXPECT_EQ(Marked(*panel), (std::vector<int>{1, 2, 3}));
    ClickOn(panel->getBtn.get());
    // Called past the disabled button, so the method itself has to refuse a second claim on the
    // same day. The single popup counted below is the one from the first claim.
    panel->OnGetReward();
    EXPECT_EQ(player().GetSignNum(), 3);
    EXPECT_EQ(player().GetDiamond(), diamonds);
    EXPECT_EQ(ProgressShows().size(), 1u);
}

TEST_F(SignPanelTest, AChestOfTwoPairsShowsBothPicturesOtherItemsTheirOwn) {
    SignPanel* panel = Show(0);
    ASSERT_NE(panel, nullptr);
    for (const auto& h : panel->items) {
        SCOPED_TRACE(testing::Message() << "day " << h->day);
        const game::ItemConfig* item = Item(h->config()->itemId);
        ASSERT_NE(item, nullptr);
        // Four values are two pairs of item id and count: {a, 2, b, 5} shows a's picture with 2
        // and b's picture with 5.
        if (item->values.size() == 4) {
            EXPECT_EQ(h->icon->sprite, engine::Resources::Load<engine::Sprite>(Item(item->values[0])->icon));
            EXPECT_EQ(h->num->text, std::to_string(item->values[1]));
            EXPECT_TRUE(Shows(h->icon2.get()));
            EXPECT_EQ(h->icon2->sprite, engine::Resources::Load<engine::Sprite>(Item(item->values[2])->icon));
            EXPECT_EQ(h->num2->text, std::to_string(item->values[3]));
        } else {
            // Here the picture belongs to the item, but the number comes from the reward row, and
            // the second picture and number stay hidden.
            EXPECT_EQ(h->icon->sprite, engine::Resources::Load<engine::Sprite>(item->icon));
            EXPECT_EQ(h->num->text, std::to_string(h->config()->num));
            EXPECT_FALSE(Shows(h->icon2.get()));
            EXPECT_FALSE(Shows(h->num2.get()));
        }
        EXPECT_NE(h->icon->sprite, nullptr);
    }
    // Both kinds stand in the week.
    EXPECT_EQ(Item(panel->items[6]->config()->itemId)->values.size(), 4u);
    EXPECT_TRUE(Item(panel->items[0]->config()->itemId)->values.empty());
}

TEST_F(SignPanelTest, ATemplateOfFiveRowsLogsOnceAndStillClaimsWithTheLaterWeeksOffset) {
    nlohmann::json tpl =
        testing_support::ReadJsonFile(engine::Resources::Get().assetsDir() / "UI/SignPanel.json");
    auto& fields = tpl["components"][0]["fields"];
    // Keeps the first five day rows. The changed template goes into the overlay before Show,
    // because the panel is built from the file found at that moment.
    fields["items"].erase(fields["items"].begin() + 5, fields["items"].end());
    std::ofstream(overlayDir() / "UI/SignPanel.json") << tpl.dump();
    log().Clear();
    SignPanel* panel = Show(5);
    ASSERT_NE(panel, nullptr);
    int lines = 0;
    // Counts every matching line since the clear, so a message repeated for each missing row would
    // fail.
    for (const auto& e : log().entries())
        lines += e.message.find("SignPanel: 5 day rows") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    // 5 taken of 5 rows: the second week, day 1, reward row 8.
    EXPECT_EQ(panel->CurrentDay(), 1);
    // The days wrap on the rows present, 5 % 5 + 1 = 1, but the reward table still moves on by
    // seven for a finished week: 1 + 7 = 8, not 6.
    EXPECT_EQ(panel->items[0]->config()->id, 8);
    const int diamonds = player().GetDiamond();
    panel->OnGetReward();
    // Reward row 8 again, the same 30 diamonds as the case of seven days taken with the full
    // template.
    EXPECT_EQ(player().GetDiamond() - diamonds, 30);
    EXPECT_EQ(player().GetSignNum(), 6);
}

TEST_F(SignPanelTest, EverySignInRowNamesAnItemWhoseIconExists) {
    const auto rows = Vessmark::ConfigMgr::Instance().GetAllConfig<game::DayRewardConfig>();
    // Two weeks of seven. Rows 8 to 14 are what the second week in the tests above reads.
    ASSERT_EQ(rows.size(), 14u);
    for (const game::DayRewardConfig* row : rows) {
        SCOPED_TRACE(testing::Message() << "reward row " << row->id);
        const game::ItemConfig* item = Item(row->itemId);
        ASSERT_NE(item, nullptr);
        EXPECT_GT(row->num, 0);
        EXPECT_NE(engine::Resources::Load<engine::Sprite>(item->icon), nullptr);
        if (item->values.size() == 4) {
            // Only the values at 0 and 2 are item ids; 1 and 3 are counts and are not looked up.
            EXPECT_NE(Item(item->values[0]), nullptr);
            EXPECT_NE(Item(item->values[2]), nullptr);
        }
    }
}

}  // namespace
