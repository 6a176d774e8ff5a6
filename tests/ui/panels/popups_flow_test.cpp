// The shaft detail, the bonus ball and the received items in the whole game: the first scene booted over a
// fixture save, every action a click through the event system's hit test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "engine/core/scene.h"
#include "engine/platform/android_device.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/number_convert.h"
#include "mine/upgrade_button.h"
#include "tests/ui/ui_fixture.h"
#include "ui/panels/get_panel.h"
#include "ui/panels/hot_ball.h"
#include "ui/panels/hot_ball_award_panel.h"
#include "ui/panels/upgrade_panel.h"
#include "world/battle/drop_manager.h"

namespace {

namespace fs = std::filesystem;

// Boots the whole game from a save and plays it through clicks, with adverts and engine stepped
// together at thirty frames a second. Boot has to come first in a test, because the display, the
// world objects and the player's data that the other helpers look up come from it. Each test then
// finds a button by scene path or through an object it holds, clicks it, and compares the player,
// roster or panel with values read beforehand. Frames are stepped in between where a flight, a
// video or an animation needs time.
constexpr double kDt = 1.0 / 30;

class PopupsFlowTest : public testing_support::UiTest {
protected:
    // The game booted over tests/fixtures/saves/<name>.kvs a minute after it was last saved, the display up.
    void Boot(const std::string& save) {
        // The save must be in place before the singletons are reset and the settings file is
        // named, so that the new instances read this one.
        fs::copy_file(fs::path("tests/fixtures/saves") / (save + ".kvs"), dataDir() / "adult.kvs",
                      fs::copy_options::overwrite_existing);
        clock().Set({2027, 1, 4, 9, 0, 0, 0});
        game::SingletonRegistry::ResetAllForTests();
        player().SetKvsSetting("adult.kvs");
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Boot"));
        // The display opens only once the loading time has run out, so frames must pass before it
        // can be found.
        Seconds(6);
        ASSERT_NE(Vessmark::UIManager::Instance()->FindUI("HUDPanel"), nullptr);
    }
    void Frame() {
        engine::AndroidDevice::Get().adverts().Pump();
        Step(1, kDt);
    }
    void Seconds(double s) {
        // Time is summed frame by frame, so rounding may add one frame; 0.5 s is about fifteen.
        for (double t = 0; t < s; t += kDt)
            Frame();
    }
    // A click at the widget's place on the screen: true when the hit test found it.
    static bool Click(engine::GameObject* target) {
        // A null target gives false, so a failed lookup by At ends in the caller's own assertion.
        return target && engine::EventSystem::Get().Click(target) == target;
    }
    static engine::GameObject* At(const std::string& path) {
        engine::GameObject* go = engine::GameObject::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    template <class T>
    static T* Shown() {
        T* p = Vessmark::UIManager::Instance()->FindUI<T>();
        // Checks the whole hierarchy: a panel under an inactive parent does not count as shown.
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
};

TEST_F(PopupsFlowTest, TheShaftDetailBuysFiveLevelsOfTheMidGameShaft) {
    Boot("mid");
    // Enough gold that the price of five levels cannot stop the purchase.
    player().AddGold(1e12);
    const int before = player().GetSummonerLevel(1);
    ASSERT_TRUE(Click(At("GameWorld/produceLine1/Canvas/UnlockGroup/Detail")));
    Frame();
    auto* panel = Shown<game::UpgradePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->curLine, 1);
    ASSERT_TRUE(Click(panel->multilBtn->gameObject()));
    EXPECT_EQ(panel->multilInfo->text, "×5");
    // Read after the switch to five levels, which sets the price, and before the purchase, which
    // replaces it with the price of the next five.
    const double cost = panel->upgradeGold;
    const std::string costText = panel->goldText->text;
    const double gold = player().GetGold2();
    ASSERT_TRUE(Click(panel->goldBtn->gameObject()));
    Frame();
    EXPECT_EQ(player().GetSummonerLevel(1), before + 5);
    EXPECT_DOUBLE_EQ(player().GetGold2(), gold - cost);
    EXPECT_EQ(panel->Level->text, "等级." + std::to_string(before + 5));
    EXPECT_NE(panel->goldText->text, costText) << "the next five levels cost more";
    // The shaft's own button reads the new level.
    auto* button =
        At("GameWorld/produceLine1/Canvas/UnlockGroup/Upgrade")->GetComponent<game::UpgradeButton>();
    EXPECT_EQ(button->SummonerLevel(), before + 5);
    ASSERT_TRUE(Click(panel->transform()->Find("Window/closeBtn")->gameObject()));
    EXPECT_EQ(Shown<game::UpgradePanel>(), nullptr);
}

TEST_F(PopupsFlowTest, TheBonusBallIsTappedAndItsVideoPaysFiftyDiamonds) {
    Boot("mid");
    auto* ball = Vessmark::UIManager::Instance()
                     ->FindUI("HUDPanel")
                     ->gameObject()
                     ->GetComponentInChildren<game::HotBall>(true);
    ASSERT_NE(ball, nullptr);
    // Boot has already used some of the ball's first wait of 30 s, so 60 s leave ample room.
    for (double t = 0; t < 60 && !ball->Flying(); t += kDt)
        Frame();
    ASSERT_TRUE(ball->Flying());
    // Lets the ball travel before the click, which has to hit it where it is by then. The flight
    // must last longer than this second.
    Seconds(1);
    ASSERT_TRUE(Click(ball->btn->gameObject()));
    auto* award = Shown<game::HotBallAwardPanel>();
    ASSERT_NE(award, nullptr);
    const int diamonds = player().GetDiamond();
    for (double t = 0; t < 5 && !award->btn->interactable(); t += kDt)
        Frame();
    ASSERT_TRUE(Click(award->btn->gameObject()));
    // Time for the video to be answered and the award to be paid.
    Seconds(1);
    EXPECT_EQ(player().GetDiamond() - diamonds, 50);
    EXPECT_EQ(Shown<game::HotBallAwardPanel>(), nullptr);
}

TEST_F(PopupsFlowTest, AChestOpenedAsTheDropOpensItScalesItsContentsInAndAddsTheFragments) {
    Boot("mid");
    auto* drops = engine::FindObjectOfType<game::DropManager>();
    ASSERT_NE(drops, nullptr);
    constexpr int kStageChest = 26;  // gold 2000, diamonds 5, 3 fragments each of heroes 1 and 2
    drops->DropItem(kStageChest, 1, {120, 760, 0});
    ASSERT_EQ(drops->items.size(), 1u);
    // Held by reference, so the later sum reads the roster as the chest has changed it.
    auto& roster = game::HeroDataManager::Instance().LoadHeroList();
    // Both counters of each hero are added up, so the total holds whichever of them a fragment
    // goes to: 3 for each of two heroes make 6.
    const int fragments =
        roster[0].unlock_debris + roster[0].star_debris + roster[1].unlock_debris + roster[1].star_debris;
    Frame();
    engine::GameObject* chest = drops->items[0]->btn->gameObject();
    engine::GameObject* hit = engine::EventSystem::Get().Click(chest);
    ASSERT_EQ(hit, chest) << (hit ? hit->name() : std::string("nothing")) << " took the click";
    auto* get = Shown<game::GetPanel>();
    ASSERT_NE(get, nullptr);
    // One entry each for the gold, the diamonds and the two heroes' fragments.
    ASSERT_EQ(get->recycle_list.size(), 4u);
    EXPECT_FALSE(get->close_btn->activeSelf());
    Seconds(0.5);
    EXPECT_FLOAT_EQ(get->recycle_list[0]->transform()->localScale().x, 1);
    // The first entry has reached full size, yet the panel cannot be closed. The button appears by
    // 0.9 s in all.
    EXPECT_FALSE(get->close_btn->activeSelf());
    Seconds(0.4);
    ASSERT_TRUE(get->close_btn->activeSelf());
    EXPECT_EQ(roster[0].unlock_debris + roster[0].star_debris + roster[1].unlock_debris +
                  roster[1].star_debris - fragments,
              6);
    ASSERT_TRUE(Click(get->close_btn.get()));
    EXPECT_EQ(Shown<game::GetPanel>(), nullptr);
}

}  // namespace
