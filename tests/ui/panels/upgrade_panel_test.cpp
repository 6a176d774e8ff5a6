// The shaft detail panel from its real template, over shaft 1 of our tables with its row costs set to
// 10, 20, 30, ... (row k costs 10 k): the cost walk and the slots, the gold button, the comparison rows,
// the purchase and the paging.
#include "ui/panels/upgrade_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "foundation/utility/number_convert.h"
#include "tests/support/table_files.h"
#include "tests/ui/ui_fixture.h"

namespace {

using game::MsgType;
using game::UpgradePanel;
using testing_support::Happened;
using testing_support::MessageLog;
using testing_support::Timeline;

// The arguments of the last TaskEvent while it lives.
struct TaskArgs {
    TaskArgs() { game::MsgCenter::Instance().RegisterObserver(MsgType::TaskEvent, Listener()); }
    // The removal builds a new delegate from the same object and method, so it relies on the two
    // comparing equal. Without it the message centre would keep a pointer to a dead object.
    ~TaskArgs() { game::MsgCenter::Instance().RemoveObserver(MsgType::TaskEvent, Listener()); }
    // The registered delegate points at this very object, so a copy would not be listening, yet
    // its destructor would still try to remove itself.
    TaskArgs(const TaskArgs&) = delete;
    TaskArgs& operator=(const TaskArgs&) = delete;
    game::EventListenerDelegate Listener() { return game::EventListenerDelegate(this, &TaskArgs::OnMsg); }
    void OnMsg(MsgType, const game::MsgArgs& a) {
        kind = a.at(0).AsTaskType();
        count = a.at(1).AsInt();
    }
    game::TaskType kind{};
    int count = 0;
};

class UpgradePanelTest : public testing_support::UiTest {
protected:
    // The base fixture has already started the runtime when this body runs, so the changed tables
    // are written first and the runtime is then restarted to read them.
    UpgradePanelTest() {
        testing_support::TableFiles files(tables_.path());
        for (const auto& entry :
             std::filesystem::directory_iterator(testing_support::ContentDir() / "tables")) {
            const std::string type = entry.path().stem().string();
            // The file name without its extension is the table's name. The schema lies in the same
            // folder but is no table.
            if (entry.path().extension() != ".json" || type == "schema") continue;
            nlohmann::json rows = testing_support::ReadJsonFile(entry.path());
            if (type == "SummonerCfg") {
                for (auto& row : rows) {
                    // Only the rows of shaft 1 are changed, so exact costs can be expected for
                    // that shaft alone.
                    if (row["sub_id"] == 1) row["upgradeGold"] = 10 * row["lv"].get<int>();
                }
            }
            // Every table is copied, changed or not, because the restarted runtime reads its
            // tables from this folder.
            files.Put(type, rows);
        }
        options_.generated = tables_.path();
        Restart();
        // The singletons are reset after the restart so that they don't carry over what they held
        // from the first start.
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        player().SetKvsSetting("adult.kvs");
        player().SetRole(game::Role::Adult);
        // Three unlocked shafts set the far end of the paging test.
        player().SetHighestUnlockLevel(3, false);
    }

    // Adds the difference, which is negative when the player holds more than wanted.
    void SetGold(double gold) { player().AddGold(gold - player().GetGold2()); }
    // The panel for `line` at summoner level `level` with `gold`, the multiplier at `slot`.
    UpgradePanel* Show(int line, int level, double gold, int slot = 0) {
        // Level and gold are set before the panel opens, since the slots are worked out from both.
        player().SetSummonerLevel(line, level);
        SetGold(gold);
        auto* panel =
            dynamic_cast<UpgradePanel*>(game::Panels::Show("UpgradePanel", 4, true, true, std::any(line)));
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        // The multiplier is kept from the show before, so the button is pressed until the wanted
        // slot comes round. A slot outside 0 to 3 would never match and the loop would not end.
        while (panel->multil != slot)
            panel->OnMultilBtn();
        return panel;
    }
    static bool Shows(const engine::Component* c) {
        return c && c->enabled() && c->gameObject()->activeInHierarchy();
    }
    static bool AnyGain(const UpgradePanel& p) {
        return p.summonerCD.GainShown() || p.summonerMax.GainShown() || p.minerCapacity.GainShown() ||
               p.minerSpeed.GainShown();
    }

    // Row k costs 10 k: from `level`, `n` levels cost 10 (level + ... + level + n - 1).
    static double Cost(int level, int n) {
        // For example, 13 levels from level 1 cost 10 * 91 = 910, and 5 levels from level 3 cost
        // 10 * (3 + 4 + 5 + 6 + 7) = 250.
        double sum = 0;
        for (int k = level; k < level + n; ++k)
            sum += 10.0 * k;
        return sum;
    }

private:
    testing_support::TempDir tables_{"minecastle-upgrade-tables"};
};

TEST_F(UpgradePanelTest, TheSlotsCostTheWalkOfTheRemainingRows) {
    // The cases from level 97 count on three levels being left, so a longer table has to fail here
    // first.
    ASSERT_EQ(game::GameDataHelp::Instance().GetLineMaxLevel(1), 100);
    struct Case {
        const char* rule;
        int level;
        double gold;
        int slot;
        const char* cost;  // goldText
        bool buys;
        const char* multiplier;
        int maxLevels;  // levels in the "最大" slot after the walk
    };
    // With 1000 gold 13 levels cost 910 and the 14th would bring it to 1050. With 100 gold 10 + 20
    // + 30 + 40 comes out even, so 4 levels fit. From level 97 the last three cost 970 + 980 + 990
    // = 2940.
    const Case cases[] = {
        {"×1 from level 1", 1, 1000, 0, "10", true, "×1", 13},
        {"×5", 1, 1000, 1, "150", true, "×5", 13},
        {"×10", 1, 1000, 2, "550", true, "×10", 13},
        {"最大: 13 levels cost 910 of 1000", 1, 1000, 3, "910", true, "最大", 13},
        {"×10 beyond the gold shows its cost, off", 1, 100, 2, "550", false, "×10", 4},
        {"no level paid: 最大 holds 0 levels", 1, 5, 3, "0", false, "最大", 0},
        {"a cost equal to the gold buys", 1, 10, 0, "10", true, "×1", 1},
        {"three levels left: ×1 buys", 97, 1e6, 0, "970", true, "×1", 3},
        {"three levels left: ×5 is Max", 97, 1e6, 1, "Max", false, "×5", 3},
        {"three levels left: ×10 is Max", 97, 1e6, 2, "Max", false, "×10", 3},
        {"three levels left: 最大 buys the three", 97, 1e6, 3, "2940", true, "最大", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        UpgradePanel* p = Show(1, c.level, c.gold, c.slot);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->goldText->text, c.cost);
        EXPECT_EQ(p->goldBtn->interactable(), c.buys);
        EXPECT_EQ(p->multilInfo->text, c.multiplier);
        EXPECT_TRUE(p->multilBtn->gameObject()->activeSelf());
        // The last slot is filled by the walk whichever multiplier is chosen, so it is checked in
        // every case.
        EXPECT_EQ(p->multilCfg[3], c.maxLevels);
        EXPECT_EQ(p->Level->text, "等级." + std::to_string(c.level));
        EXPECT_EQ(p->title->text, "矿层 1");
        // All four costs are worked out together, not just the chosen one. From level 97 fewer
        // than five rows remain, so the sums for 5 and 10 levels don't apply there.
        if (c.level == 1) {
            EXPECT_DOUBLE_EQ(p->needGolds[0], Cost(1, 1));
            EXPECT_DOUBLE_EQ(p->needGolds[1], Cost(1, 5));
            EXPECT_DOUBLE_EQ(p->needGolds[2], Cost(1, 10));
            EXPECT_DOUBLE_EQ(p->needGolds[3], Cost(1, c.maxLevels));
        }
        if (c.maxLevels == 0 && c.slot == 3) {
            EXPECT_FALSE(AnyGain(*p)) << "the level is compared with itself";
        }
        // The panel is hidden so that the next case goes through a full show with its own level
        // and gold.
        p->Hide();
    }
}

TEST_F(UpgradePanelTest, AtTheTopLevelTheMultiplierHidesTheCostIsMaxAndNoRowGains) {
    UpgradePanel* p = Show(1, 100, 1e9);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->multilBtn->gameObject()->activeSelf());
    EXPECT_EQ(p->goldText->text, "Max");
    EXPECT_FALSE(p->goldBtn->interactable());
    // -1 stands for having no next cost.
    EXPECT_DOUBLE_EQ(p->upgradeGold, -1);
    EXPECT_FALSE(AnyGain(*p));
    EXPECT_FALSE(p->summonerCD.curValue->text.empty());
    const double gold = player().GetGold2();
    // Called directly, past the disabled button: the method itself must refuse. Taking a cost of
    // -1 would otherwise add a coin and lift the level beyond the table.
    p->OnGoldUpgrade();
    EXPECT_EQ(player().GetSummonerLevel(1), 100);
    EXPECT_DOUBLE_EQ(player().GetGold2(), gold);
}

TEST_F(UpgradePanelTest, AGoldChangeOnlyTurnsTheButtonAndTheMaxCountStandsUntilTheNextRefresh) {
    UpgradePanel* p = Show(1, 1, 1000, 3);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->multilCfg[3], 13);
    // This much gold would pay for all 99 remaining levels, so a walk run again on the message
    // would change the count of 13.
    SetGold(1e6);
    game::MsgCenter::Instance().SendMsg(MsgType::GoldChange, {});
    EXPECT_EQ(p->multilCfg[3], 13);
    EXPECT_EQ(p->goldText->text, "910");
    EXPECT_TRUE(p->goldBtn->interactable());
    SetGold(900);
    game::MsgCenter::Instance().SendMsg(MsgType::GoldChange, {});
    EXPECT_FALSE(p->goldBtn->interactable()) << "910 is now beyond the gold";
    EXPECT_EQ(p->multilCfg[3], 13);
    p->Refresh();
    // The refresh walks again with 900 gold: 12 levels cost 780 and the 13th would need 910.
    EXPECT_EQ(p->multilCfg[3], 12);
    EXPECT_TRUE(p->goldBtn->interactable());
}

TEST_F(UpgradePanelTest, RowsShowTheirGainWithTheArrowOrNeither) {
    UpgradePanel* p = Show(1, 1, 0);
    ASSERT_NE(p, nullptr);
    // One row serves for all the setters, since interval, count and amount are different ways of
    // filling the same kind of row.
    UpgradePanel::Item& row = p->summonerCD;
    struct Case {
        const char* rule;
        void (*set)(UpgradePanel::Item&);
        const char* value;
        const char* gain;  // "" for none
    };
    // The gain is the change over the old value, rounded up to a whole percent: (2.0 - 1.5) / 2.0
    // = 25%, 1 / 3 = 33.3 gives 34%. In float 2.0 to 1.8 lands just above 10 and so becomes 11%.
    // An old value of 0 can't be divided by and shows no gain.
    const Case cases[] = {
        {"interval 2.0 -> 1.5", [](UpgradePanel::Item& r) { r.SetCD(2.0f, 1.5f); }, "2", "25%"},
        {"2.0 -> 1.8 is 10.000002 before the ceiling", [](UpgradePanel::Item& r) { r.SetCD(2.0f, 1.8f); },
         "2", "11%"},
        {"an interval that grows gains nothing", [](UpgradePanel::Item& r) { r.SetCD(1.5f, 2.0f); }, "1.5",
         ""},
        {"interval of 0", [](UpgradePanel::Item& r) { r.SetCD(0.0f, 1.0f); }, "0", ""},
        {"count 3 -> 4 is 33.3, up", [](UpgradePanel::Item& r) { r.Set(3, 4); }, "3", "34%"},
        {"count 4 -> 4", [](UpgradePanel::Item& r) { r.Set(4, 4); }, "4", ""},
        {"count of 0", [](UpgradePanel::Item& r) { r.Set(0, 2); }, "0", ""},
        {"amount 100 -> 150", [](UpgradePanel::Item& r) { r.SetGold(100, 150); }, "100", "50%"},
        {"amount of 0", [](UpgradePanel::Item& r) { r.SetGold(0, 150); }, "0", ""},
        {"0 -> 0 is not a number", [](UpgradePanel::Item& r) { r.SetGold(0, 0); }, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The old gain must be cleared by the setter itself; on a fresh row a setter that forgot
        // to hide it would pass.
        row.ShowGain("1%");  // a gain left from before
        c.set(row);
        EXPECT_EQ(row.curValue->text, c.value);
        const bool gain = *c.gain != '\0';
        EXPECT_EQ(row.up->enabled(), gain);
        EXPECT_EQ(row.arrow->enabled(), gain) << "text and arrow go together";
        // The text is compared only where it is visible, since a hidden label may keep its old
        // words.
        if (gain) {
            EXPECT_EQ(row.up->text, c.gain);
        }
    }
}

TEST_F(UpgradePanelTest, APurchaseTakesTheCostSavesTheLevelAndTellsTheShaftThenTheTasks) {
    UpgradePanel* p = Show(1, 3, 1000, 1);
    ASSERT_NE(p, nullptr);
    // Five levels from level 3 cost 250, so 750 of the 1000 gold remain.
    const double cost = Cost(3, 5);
    ASSERT_DOUBLE_EQ(p->upgradeGold, cost);
    TaskArgs task;
    // The timeline is shared between the logs and is cleared after the show, so that it holds the
    // messages of the purchase alone.
    Timeline().clear();
    MessageLog messages({MsgType::SummonerUpgrade, MsgType::GoldChange, MsgType::TaskEvent});
    p->OnGoldUpgrade();
    EXPECT_DOUBLE_EQ(player().GetGold2(), 1000 - cost);
    EXPECT_EQ(player().GetSummonerLevel(1), 8);
    EXPECT_EQ(p->summonerLevel, 8);
    EXPECT_EQ(p->Level->text, "等级.8");
    // The shaft hears of its new level before the gold and the tasks do, so the order is part of
    // the check.
    EXPECT_EQ(Timeline(), (std::vector<Happened>{{"SummonerUpgrade"}, {"GoldChange"}, {"TaskEvent"}}));
    EXPECT_EQ(task.kind, game::TaskType::UpMine);
    // The task counts the five levels bought, not one purchase.
    EXPECT_EQ(task.count, 5);
    std::string levels;
    for (const auto& e : game::Analytics::Pending()) {
        // Other events may be pending from the show, so the purchase is picked out by name. Its
        // value joins the level before and the level after.
        if (e.name != "game_upmine") continue;
        for (const auto& [k, v] : e.params) {
            if (k == "mine_unplevel") levels = game::Analytics::ToText(v);
        }
    }
    EXPECT_EQ(levels, "3-8");
}

TEST_F(UpgradePanelTest, PagingMovesBetweenUnlockedShaftsAndClosesAtEitherEnd) {
    player().SetSummonerLevel(2, 4);
    UpgradePanel* p = Show(1, 2, 0);
    ASSERT_NE(p, nullptr);
    p->OnPre();
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "before shaft 1";
    // The panel closed itself at the first shaft, so it has to be shown again to go on.
    p = Show(2, 4, 0);
    p->OnPre();
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->curLine, 1);
    // Paging reads the level of the new shaft: 2 was set by the first show, while the panel had
    // just been showing 4.
    EXPECT_EQ(p->summonerLevel, 2);
    EXPECT_EQ(p->title->text, "矿层 1");
    // From shaft 1 two steps lead to shaft 3, the highest unlocked; the step after that closes the
    // panel.
    p->OnNext();
    p->OnNext();
    EXPECT_EQ(p->curLine, 3);
    p->OnNext();
    EXPECT_FALSE(p->gameObject()->activeSelf()) << "past the highest unlocked shaft";
    EXPECT_TRUE(MissingPanels().empty());
}

TEST_F(UpgradePanelTest, TheMultiplierCyclesAndIsKeptBetweenShows) {
    UpgradePanel* p = Show(1, 1, 1000);
    ASSERT_NE(p, nullptr);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        // The label is read before the press, so five rounds list slots 0, 1, 2, 3 and 0 again.
        // The fifth press leaves slot 1 chosen.
        seen.push_back(p->multilInfo->text);
        p->OnMultilBtn();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"×1", "×5", "×10", "最大", "×1"}));
    p->Hide();
    // Opened without the fixture's Show, which would press the button until slot 0 came round and
    // hide what was kept.
    p = dynamic_cast<UpgradePanel*>(game::Panels::Show("UpgradePanel", 4, true, true, std::any(1)));
    EXPECT_EQ(p->multilInfo->text, "×5");
}

}  // namespace
