// The rebirth, wheel, cash, task, sign-in, shop and leaderboard panels and the display's buff offer and
// wheel clock drawn by the window into PNG files of the build folder (pictures/), every text shown in a
// glyph the font has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/scene.h"
#include "engine/window/window.h"
#include "foundation/framework/ui_manager.h"
#include "tests/ui/panels/progression_fixture.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/sign_panel.h"
#include "ui/panels/task_panel.h"
#include "ui/panels/turn_buff_show.h"
#include "ui/panels/turntable_panel.h"
#include "ui/panels/ui_buffs.h"
#include "world/buffs/buff_control.h"

namespace {

namespace fs = std::filesystem;

// The tests set the player's state, open panels one after another and call Picture by file name.
// Picture is not told which panel is meant: it checks the texts of whatever is on screen, so each
// test hides a panel before it draws the next unrelated one.
class ProgressionWindowTest : public testing_support::ProgressionTest {
protected:
    // Draws the frame into pictures/<name>.png; every shown text of the shown panels is in the font.
    void Picture(const std::string& name) {
        const fs::path dir = MINECASTLE_PICTURES_DIR;
        fs::create_directories(dir);
        const fs::path file = dir / (name + ".png");
        std::string error;
        engine::WindowOptions options;
        ASSERT_TRUE(engine::RenderToPng(runtime(), file, options, &error)) << error;
        // The file is not decoded here: a size above 1000 bytes stands for a picture having been
        // written, and the content is left to the eye.
        EXPECT_GT(fs::file_size(file), 1000u) << file;
        int texts = 0;
        for (Vessmark::BaseUI* panel : Vessmark::UIManager::Instance()->LivePanels()) {
            // The live panels can include hidden ones, whose texts are not in the picture.
            if (!panel->gameObject()->activeInHierarchy()) continue;
            for (const engine::Text* t : panel->gameObject()->GetComponentsInChildren<engine::Text>(false)) {
                ++texts;
                EXPECT_TRUE(engine::FontCovers(options.fontPath, t->text)) << name << ": " << t->text;
            }
        }
        // The total runs over the shown panels together, so the display's own texts count as well
        // when it is up.
        EXPECT_GT(texts, 0) << name;
    }
};

TEST_F(ProgressionWindowTest, TheRebirthPanelsWheelCashAndTheDisplaysOffer) {
    BootWorld();
    pd().SetPlayerLevel(30);
    pd().AddRebornTimes(1);
    pd().SetRebornBuffTime(1);
    // The same two ids get their levels next: 1 is put at level 2 and 3 at level 1. All of this is
    // set before RebornPanel opens.
    pd().SaveRebornBuffList({1, 3});
    pd().SetRebornLevel(1, 2);
    pd().SetRebornLevel(3, 1);
    pd().AddDiamond(500);
    pd().SetDollarGet(734);
    // The display is opened first and never hidden in this test; the last picture is of it alone,
    // once the other panels are gone.
    game::Panels::Show("HUDPanel", 3, false, true);
    auto* reborn = dynamic_cast<game::RebornPanel*>(game::Panels::Show("RebornPanel", 4, true, true));
    ASSERT_NE(reborn, nullptr);
    reborn->OnOpenTips();
    Frames(2);
    Picture("reborn_confirm");
    // The confirmation is closed before the chooser opens, so the two do not share a picture.
    reborn->OnCloseTips();
    reborn->OnOpenChooseBuff();
    Frames(2);
    Picture("reborn_chooser");
    // OnOpenChooseBuff opened this as a panel of its own, so it is hidden by name while
    // RebornPanel stays up for the attribute tips.
    Vessmark::UIManager::Instance()->Hide("AbschosePanel");
    game::Panels::Show("RebornTipsPanel", 4, true, true, 1);
    Frames(2);
    Picture("reborn_attribute");
    Vessmark::UIManager::Instance()->Hide("RebornTipsPanel");
    Vessmark::UIManager::Instance()->Hide("RebornPanel");

    auto* wheel = dynamic_cast<game::TurntablePanel*>(game::Panels::Show("TurntablePanel", 4, true, true));
    ASSERT_NE(wheel, nullptr);
    Frames(2);
    wheel->wheelBtn->Press();
    // The first picture is taken 1.5 s after the press, while the wheel turns; the second comes 5
    // s later, 6.5 s after the press, when it has stopped.
    Seconds(1.5);
    Picture("wheel_spinning");
    Seconds(5);
    Picture("wheel_at_rest");
    Vessmark::UIManager::Instance()->Hide("TurntablePanel");

    game::Panels::Show("CashOutPanel", 4, true, true);
    Frames(2);
    Picture("cash_out");
    Vessmark::UIManager::Instance()->Hide("CashOutPanel");
    game::Panels::Show("CashPanel", 4, true, true);
    Frames(2);
    Picture("cash_award");
    Vessmark::UIManager::Instance()->Hide("CashPanel");
    Vessmark::UIManager::Instance()->UpdateLastMask();

    Seconds(101);
    Send(game::MsgType::BuffEvent, {game::MsgArg(1)});
    // AddBuff reports whether the buff was taken. Asserting it here tells a refused buff from a
    // clock that fails to show.
    ASSERT_TRUE(castle()->BuffControl()->AddBuff(6, castle(), nullptr, {}));  // a long wheel buff
    Seconds(1.1);
    auto* hud = Vessmark::UIManager::Instance()->FindUI("HUDPanel");
    ASSERT_NE(hud, nullptr);
    // Passing true lets the search reach inactive objects too, so a closed offer fails the IsOpen
    // check instead of not being found.
    EXPECT_TRUE(hud->gameObject()->GetComponentInChildren<game::UIBuffs>(true)->IsOpen());
    EXPECT_TRUE(hud->gameObject()->GetComponentInChildren<game::TurnBuffShow>(true)->buffObj->activeSelf());
    Picture("hud_offer_and_wheel_clock");
}

TEST_F(ProgressionWindowTest, TheTaskTabsTheSignInTheShopAndTheLeaderboard) {
    BootWorld();
    // A claimable daily task, tasks in progress and a claimable achievement stage.
    Send(game::MsgType::TaskEvent, {game::MsgArg(game::TaskType::TurnEveryReward)});
    // Two events of this type and twelve of the next are sent before TaskPanel opens, so its lists
    // are built from progress already made.
    for (int i = 0; i < 2; ++i)
        Send(game::MsgType::TaskEvent, {game::MsgArg(game::TaskType::UpCastle)});
    for (int i = 0; i < 12; ++i)
        Send(game::MsgType::TaskEvent, {game::MsgArg(game::TaskType::KillEnime)});
    game::Panels::Show("HUDPanel", 3, false, true);
    auto* tasks = dynamic_cast<game::TaskPanel*>(game::Panels::Show("TaskPanel", 4, true, true));
    ASSERT_NE(tasks, nullptr);
    Frames(2);
    ASSERT_FALSE(tasks->items().empty());
    Picture("tasks_daily");
    tasks->OnAchievenment();
    Frames(2);
    // Asserted again because the achievements tab has to fill the list as well; the check above
    // only covered the daily one.
    ASSERT_FALSE(tasks->items().empty());
    Picture("tasks_achievements");
    Vessmark::UIManager::Instance()->Hide("TaskPanel");

    // The fourth day open, three taken.
    pd().SetSignFlag(0);
    // Three calls after the flag is cleared leave the next day as the one OnGetReward claims
    // below.
    for (int i = 0; i < 3; ++i)
        pd().AddSignNum();
    auto* sign = dynamic_cast<game::SignPanel*>(game::Panels::Show("SignPanel", 8, true, true));
    ASSERT_NE(sign, nullptr);
    Frames(2);
    Picture("sign_in");
    sign->OnGetReward();
    Frames(2);
    // Claiming brings up the received items over the sign-in panel. They are hidden, and a frame
    // is run, so that the picture shows the claimed day.
    Vessmark::UIManager::Instance()->Hide("GetPanel");
    Frames(1);
    Picture("sign_in_claimed");
    sign->Close();
    Frames(1);

    game::Panels::Show("ShopPanel", 4, true, true);
    Frames(2);
    Picture("shop");
    Vessmark::UIManager::Instance()->Hide("ShopPanel");

    // Checked on the spot, since Picture receives only a file name and cannot tell whether this
    // panel opened.
    ASSERT_NE(game::Panels::Show("RankPanel", 4, true, true), nullptr);
    Frames(2);
    Picture("leaderboard");
}

}  // namespace
