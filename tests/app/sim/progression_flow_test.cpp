// The rebirth, the wheel and the cash-out panel played from the mid-game fixture save through the booted
// game, acting only by clicks on what the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "data/save/player_data.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/reborn_tips_panel.h"
#include "ui/panels/turn_buff_show.h"
#include "ui/panels/turntable_panel.h"
#include "world/run/game_world.h"

namespace {

using game::PlayerData;

// Plays three player actions end to end and compares PlayerData or the panel's text with what each
// should leave behind. Each test starts with BootMid, which boots the save and waits until the
// display is up. Click then finds a widget under a shown panel, sends the click through the event
// system and runs one frame so the next lookup sees its effect. Where the game runs a timed wait,
// the test passes the seconds itself before it looks again.
class ProgressionFlowTest : public testing_support::BootTest {
protected:
    // Returns void because ASSERT_NE needs it; a failure there ends this helper, not the test that
    // called it.
    void BootMid() {
        game::sim::BootOptions o = Options();
        o.save = std::filesystem::path("tests/fixtures/saves/mid.kvs");
        Boot(o);
        Seconds(6);  // the loading bar, then the display
        ASSERT_NE(Panel("HUDPanel"), nullptr);
    }
    // Null both for a panel that is not found and for one that is inactive, so comparing with
    // nullptr tests "closed" whether the panel was hidden or removed.
    static Vessmark::BaseUI* Panel(const char* name) {
        Vessmark::BaseUI* p = Vessmark::UIManager::Instance()->FindUI(name);
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    // A click on the widget at `path` under the shown panel, through the hit test.
    void Click(const char* panel, const std::string& path) {
        Vessmark::BaseUI* p = Panel(panel);
        ASSERT_NE(p, nullptr) << panel;
        engine::Transform* t = p->transform()->Find(path);
        ASSERT_NE(t, nullptr) << panel << "/" << path;
        // Click returns the object that took the hit, so a widget covered by something else fails
        // here.
        EXPECT_EQ(engine::EventSystem::Get().Click(t->gameObject()), t->gameObject()) << panel << "/" << path;
        Step(1);
    }
};

TEST_F(ProgressionFlowTest, ARebirthThenAnAttributeTakenAndALevelBought) {
    BootMid();
    PlayerData& pd = PlayerData::Instance();
    ASSERT_EQ(pd.GetPlayerLevel(), 25);
    const int diamonds = pd.GetDiamond();
    Click("HUDPanel", "group/rebornBtn");
    auto* reborn = dynamic_cast<game::RebornPanel*>(Panel("RebornPanel"));
    ASSERT_NE(reborn, nullptr);
    // Kept for the diamond check after the reset. The sum is 40 + 25 + 18 + 9.2 = 92.2, hence 93.
    const int reward = reborn->reborn;
    EXPECT_EQ(reward, 93);  // 8 x 5 + 25 + 6 x 3 + 0.2 x 46, rounded up
    Click("RebornPanel", "Window/openTips");
    Click("RebornPanel", "tips/Box/freeBtn");
    // The two waits bracket the reset: it must come later than 3.2 seconds after the tap and by
    // about 3.6.
    Seconds(3.2);
    EXPECT_EQ(pd.GetPlayerLevel(), 25) << "the run stands through the wait";
    Seconds(0.4);
    EXPECT_EQ(pd.GetPlayerLevel(), 1);
    EXPECT_EQ(pd.GetGold2(), 1000);
    EXPECT_EQ(pd.GetDiamond(), diamonds + reward);
    EXPECT_EQ(pd.GetRebornTimes(), 1);
    // The rebirth grants one pick of an attribute; taking it below brings this back to 0.
    EXPECT_EQ(pd.GetRebornBuffTime(), 1);
    EXPECT_EQ(Panel("RebornPanel"), nullptr);

    // The chooser, its first row, and the free first level.
    Click("HUDPanel", "group/rebornBtn");
    Click("RebornPanel", "Window/chooseBtn");
    auto* chooser = dynamic_cast<game::AbschosePanel*>(Panel("AbschosePanel"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_FALSE(chooser->buffs.empty());
    // Noted before the pick. The first id and the first row must belong together, which the level
    // check after the tap confirms.
    const int first = chooser->OfferedIds().front();
    engine::GameObject* row = chooser->buffs.front().get();
    // At the row's place on the screen, as a finger taps.
    EXPECT_EQ(engine::EventSystem::Get().ClickAt(engine::EventSystem::ScreenPointOf(row)), row);
    Step(1);
    Click("RebornTipsPanel", "Window/btn");
    EXPECT_EQ(pd.GetRebornLevel(first), 1);
    EXPECT_EQ(pd.GetRebornBuffList({}), std::vector<int>{first});
    EXPECT_EQ(pd.GetRebornBuffTime(), 0);
    Click("RebornTipsPanel", "Window/closeBtn");

    // Its row in the rebirth panel, and the next level for diamonds.
    ASSERT_EQ(reborn->items.size(), 1u);
    // The pointer from the first opening is used again, so this relies on the rebirth panel being
    // hidden on closing and not destroyed.
    engine::GameObject* owned = reborn->items[0]->gameObject();
    EXPECT_EQ(engine::EventSystem::Get().Click(owned), owned);
    Step(1);
    // Read afresh, so that the difference holds only this purchase: 60 diamonds from level 1 to 2.
    const int before = pd.GetDiamond();
    Click("RebornTipsPanel", "Window/btn");
    EXPECT_EQ(pd.GetRebornLevel(first), 2);
    EXPECT_EQ(pd.GetDiamond(), before - 60);
}

TEST_F(ProgressionFlowTest, TheFreeSpinPutsItsBuffOnTheCastleAndTheDisplayCountsItDown) {
    BootMid();
    Click("HUDPanel", "group/turntableBtn");
    ASSERT_NE(Panel("TurntablePanel"), nullptr);
    Click("TurntablePanel", "Window/wheelBtn");
    Seconds(6.5);
    Click("TurntablePanel", "Window/closeBtn");
    EXPECT_EQ(Panel("TurntablePanel"), nullptr);
    Seconds(1.1);
    // The true argument includes inactive children, so the component is found even when hidden;
    // the check on buffObj then tells whether the buff shows.
    auto* show = Panel("HUDPanel")->gameObject()->GetComponentInChildren<game::TurnBuffShow>(true);
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->buffObj->activeInHierarchy());
    const std::string first = show->buffTime->text;
    // Only a change of the text is asked for, not its exact value, so the check doesn't hang on
    // the buff's length.
    Seconds(2);
    EXPECT_NE(show->buffTime->text, first);
    EXPECT_EQ(PlayerData::Instance().GetTurntabTimes(), 1);
}

TEST_F(ProgressionFlowTest, TheCashOutPanelShowsTheCentsAndCloses) {
    BootMid();
    // Set before the panel opens, since its text is read right after: 1234 cents must read as 12
    // dollars and 34 cents.
    PlayerData::Instance().SetDollarGet(1234);
    Click("HUDPanel", "dollar/cashOutBtn");
    ASSERT_NE(Panel("CashOutPanel"), nullptr);
    EXPECT_EQ(Panel("CashOutPanel")
                  ->transform()
                  ->Find("Window/now_dollar")
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text,
              "$12.34");
    Click("CashOutPanel", "Window/closeBtn");
    EXPECT_EQ(Panel("CashOutPanel"), nullptr);
}

}  // namespace
