// Mine shafts: the lock view and its buttons, unlocking by gold and by videos, the dead and reset looks,
// the diamond pool and the income texts.
#include "mine/produce_line.h"

#include <gtest/gtest.h>

#include <any>

#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "mine/base_summoner.h"
#include "tests/support/mine_fixture.h"
#include "ui/panels/upgrade_panel.h"

namespace {

using engine::LogType;
using game::ProduceLine;
using testing_support::MessageLog;

// Tests one mine shaft through its whole life by driving the real object and reading back what the
// player would see. A test first edits the table rows, then adds and initialises the shafts, sets
// the player's levels and progress, and at last runs a shaft or puts it in the waiting state. From
// there it taps buttons or calls handlers directly, and compares shown groups, texts, player
// values, logged messages and analytics events. The player, the tables, the effect list and the
// turbo values are shared with the shafts, so the order of these steps matters.
class ProduceLineTest : public testing_support::MineTest {
protected:
    // Table rows count from 0 and shaft ids from 1, so shafts[1] is shaft 2. GoogleTest builds a
    // new fixture for each test, so a test may override these needs in its body, as long as it
    // does so before the shafts are made.
    ProduceLineTest() {
        // Shaft 2: player level 4, castle level 2, 200 gold, 2 videos.
        tables.shafts[1].unlockLV = 4;
        tables.shafts[1].unlockBattleLV = 2;
        tables.shafts[1].unlockGold = 200;
        tables.shafts[1].unlockAd = 2;
    }
    // Shafts 1..3 made; shaft 1 running, shaft 2 waiting to be unlocked.
    void StartMine() {
        AddShafts(3);
        InitShafts();
        // With shaft 1 as the highest unlocked, shaft 2 is the next one that can be unlocked, so
        // this comes before shaft 2 starts waiting.
        player().SetHighestUnlockLevel(1, false);
        RunShaft(1);
        WaitLock(2);
        Frame();
    }
    // A shaft that already waits redraws its rows on the PlayerUpgrade message, so a test that
    // checks the rows after a level change sends that message itself.
    void SetLevels(int playerLevel, int castleLevel) {
        player().SetPlayerLevel(playerLevel);
        player().SetBattlefieldLevel(castleLevel);
    }
    // Uses the hierarchy state, so an object that is active itself but sits under a hidden parent
    // counts as not shown. A null reference also counts as not shown.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
    // The need labels and the gold button sit one level below the row that is switched on and off,
    // so visibility is checked on the parent. The component must not be null.
    static engine::GameObject* Row(engine::Component* c) { return c->transform()->parent()->gameObject(); }
    // Watches the next video to its end.
    void WatchVideo(ProduceLine* s) {
        // The video has to be ready before the button handler is called, because the result is
        // delivered for a loaded video.
        WaitForVideo(game::AD::video_LineUnlock);
        s->OnAdUnlockBtn();
        // The result does not arrive inside the handler call; these frames let it come in before
        // the caller checks anything.
        FrameSeconds(0.5);
    }
};

// ---- the lock view ----------------------------------------------------------------------------------------

struct LockCase {
    // Becomes the end of the generated test name, so it must be unique in the list and made of
    // letters and digits, without spaces.
    const char* what;
    // The counter is the number of videos already watched, and unlockAd the number the shaft asks
    // for.
    int playerLevel, castleLevel, counter, unlockAd;
    // What must be visible for the inputs above: the two level rows, the row with the gold button,
    // and the video button.
    bool levelRow, castleRow, goldRow, video;
    const char* label;
};

class LockView : public ProduceLineTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockView, ShowsTheRowsAndButtonsOfTheNeedsLeft) {
    const LockCase& c = GetParam();
    // Replaces the fixture's count of 2 before the shafts are made, so the view is built from this
    // case's number.
    tables.shafts[1].unlockAd = c.unlockAd;
    AddShafts(2);
    InitShafts();
    SetLevels(c.playerLevel, c.castleLevel);
    // Adds to a counter that starts at 0 in a new fixture, and does so before the shaft waits, so
    // the first drawing already shows it.
    player().AddLineUnlockAdTimes(c.counter);
    WaitLock(2);
    ProduceLine* s = Shaft(2);
    EXPECT_TRUE(Shown(s->rootCanvas.get()));
    EXPECT_TRUE(Shown(s->lockGroup.get()));
    EXPECT_FALSE(Shown(s->unlockGroup.get()));
    EXPECT_FALSE(Shown(s->deadGroup.get()));
    EXPECT_EQ(Shown(Row(s->unlockLvInfo.get())), c.levelRow);
    EXPECT_EQ(Shown(Row(s->unlockBattleLvInfo.get())), c.castleRow);
    EXPECT_EQ(Shown(Row(s->unlockGoldBtn.get())), c.goldRow);
    EXPECT_EQ(Shown(s->unlockADBtn.get()), c.video);
    EXPECT_EQ(s->unlockADTip->text, c.label);
    // The three labels show the table's needs, not the player's values, and are filled in even
    // when their row is hidden.
    EXPECT_EQ(s->unlockLvInfo->text, "4");
    EXPECT_EQ(s->unlockBattleLvInfo->text, "2");
    EXPECT_EQ(s->unlockGoldInfo->text, "200");
    EXPECT_EQ(s->background->material.get(), ProduceLine::GrayMaterial());
    // Without this, the comparison above would also pass if both the background's material and the
    // gray material were null.
    EXPECT_NE(ProduceLine::GrayMaterial(), nullptr);
    // The rows follow a level-up while the shaft waits.
    SetLevels(4, 2);
    // The message makes the waiting shaft look at the levels again. With levels 4 and 2 both needs
    // are met, so the gold row replaces the level rows in each case.
    game::MsgCenter::Instance().SendMsg(game::MsgType::PlayerUpgrade);
    EXPECT_FALSE(Shown(Row(s->unlockLvInfo.get())));
    EXPECT_TRUE(Shown(Row(s->unlockGoldBtn.get())));
}

// A level row shows while its need is unmet, and the gold row waits for both: player level 3
// against 4 shows the level row, while castle level 2 meets 2 and hides its own. The video button
// also needs videos left to watch, so 2 of 5 shows it, while 5 of 5 and 0 of 0 hide it. The label
// is written in all cases, and a need of exactly one video gets a fixed text instead of a count.
INSTANTIATE_TEST_SUITE_P(
    Needs, LockView,
    testing::Values(LockCase{"NeitherLevel", 1, 1, 0, 5, true, true, false, false, "0/5"},
                    LockCase{"TheCastleLevel", 4, 1, 0, 5, false, true, false, false, "0/5"},
                    LockCase{"ThePlayerLevel", 3, 2, 0, 5, true, false, false, false, "0/5"},
                    LockCase{"NoneWithVideosWatched", 4, 2, 2, 5, false, false, true, true, "2/5"},
                    LockCase{"OneVideo", 5, 3, 0, 1, false, false, true, true, "立即解锁"},
                    LockCase{"NoVideoUnlock", 4, 2, 0, 0, false, false, true, false, "0/0"},
                    LockCase{"TheVideosAllWatched", 4, 2, 5, 5, false, false, true, false, "5/5"}),
    [](const testing::TestParamInfo<LockCase>& info) { return std::string(info.param.what); });

TEST_F(ProduceLineTest, TheUnlockButtonsFollowTheGoldAndTheVideoEveryFrame) {
    SetLevels(4, 2);
    StartMine();
    ProduceLine* s = Shaft(2);
    EXPECT_NE(s->UnlockGoldBtnEffect(), nullptr);
    // One below the price of 200; the later step sets exactly 200, which is enough. Together they
    // pin the comparison to "at least the price".
    SetGold(199);
    s->CheckUnlockBtn();
    EXPECT_FALSE(s->unlockGoldBtn->interactable());
    EXPECT_FALSE(s->UnlockGoldBtnEffect()->activeSelf());
    EXPECT_FALSE(s->unlockADBtn->interactable());  // not loaded yet
    SetGold(200);
    WaitForVideo(game::AD::video_LineUnlock);
    // The check is called by hand after each change, so the result does not depend on when the
    // next frame runs.
    s->CheckUnlockBtn();
    EXPECT_TRUE(s->unlockGoldBtn->interactable());
    EXPECT_TRUE(s->UnlockGoldBtnEffect()->activeSelf());
    EXPECT_TRUE(s->unlockADBtn->interactable());
}

// ---- unlocking --------------------------------------------------------------------------------------------

TEST_F(ProduceLineTest, AGoldUnlockPaysAndAnnouncesInOrder) {
    SetLevels(4, 2);
    StartMine();
    ProduceLine* s = Shaft(2);
    SetGold(500);
    // Taken while shaft 2 still waits and listens for level-ups. The unlock must remove that one
    // listener, or an open shaft would go on redrawing its lock rows.
    const size_t levelListeners = game::MsgCenter::Instance().ListenerCount(game::MsgType::PlayerUpgrade);
    // Created after the setup, so it holds just the messages that the tap causes.
    MessageLog log({game::MsgType::UnlockLine, game::MsgType::GoldChange, game::MsgType::TaskEvent});
    Tap(s->unlockGoldBtn.get());
    // The order is part of the contract: listeners hear of the new shaft first, then of the gold,
    // and the task events come last.
    const std::vector<std::string> expected{"UnlockLine 2", "GoldChange", "TaskEvent UpMine",
                                            "TaskEvent UnlockMine"};
    EXPECT_EQ(log.seen, expected);
    EXPECT_EQ(AnalyticsNames().back(), "game_unlock_mine");
    EXPECT_EQ(AnalyticsParam("game_unlock_mine", "mine_num"), "2");
    EXPECT_DOUBLE_EQ(player().GetGold2(), 300);
    EXPECT_EQ(player().GetHighestUnlockLevel(), 2);
    EXPECT_EQ(player().GetHistoryHighestUnlockLevel(), 2);
    EXPECT_EQ(game::MsgCenter::Instance().ListenerCount(game::MsgType::PlayerUpgrade), levelListeners - 1);
    const auto& fx = game::EffectHelp::Instance()->effects.back();
    EXPECT_EQ(fx.path, ProduceLine::kUnlockEffect);
    EXPECT_EQ(fx.pos, s->transform()->position() + engine::Vector3(0, 0, -1));
}

// Each case misses one need: one gold short, one player level short, one castle level short. The
// handler is called directly, past the button's own state, so it has to check all three needs
// itself.
TEST_F(ProduceLineTest, ARefusedGoldUnlockLeavesNoTrace) {
    struct Case {
        double gold;
        int playerLevel, castleLevel;
    } cases[] = {{199, 4, 2}, {500, 3, 2}, {500, 4, 1}};
    // One mine serves all cases, because a refused unlock leaves shaft 2 waiting and each case
    // sets the gold and both levels anew.
    StartMine();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " " << c.playerLevel << " " << c.castleLevel);
        SetLevels(c.playerLevel, c.castleLevel);
        SetGold(c.gold);
        // Compares the number of pending events before and after, so an analytics event sent on a
        // refusal would be noticed whatever its name.
        const size_t events = game::Analytics::Pending().size();
        MessageLog log({game::MsgType::UnlockLine, game::MsgType::GoldChange, game::MsgType::TaskEvent});
        Shaft(2)->OnUnlockBtn();
        EXPECT_TRUE(log.seen.empty());
        EXPECT_EQ(game::Analytics::Pending().size(), events);
        EXPECT_DOUBLE_EQ(player().GetGold2(), c.gold);
        EXPECT_EQ(player().GetHighestUnlockLevel(), 1);
    }
}

TEST_F(ProduceLineTest, VideosUnlockWithoutGoldAndTheCounterCarriesUntilAnUnlock) {
    SetLevels(4, 2);
    StartMine();
    ProduceLine* s = Shaft(2);
    SetGold(500);
    MessageLog log({game::MsgType::UnlockLine, game::MsgType::GoldChange, game::MsgType::TaskEvent});
    // Shaft 2 asks for 2 videos, so the first one just raises the counter to 1 and leaves the
    // shaft locked.
    WatchVideo(s);
    EXPECT_EQ(player().GetLineUnlockAdTimes(), 1);
    EXPECT_EQ(s->unlockADTip->text, "1/2");
    EXPECT_EQ(player().GetHighestUnlockLevel(), 1);
    EXPECT_EQ(AnalyticsParam("reward_btn_click", "scene"), "LineAdUnlock");
    EXPECT_EQ(AnalyticsParam("reward_ad_complete", "scene"), "LineAdUnlock");
    // The counter is the player's, not the shaft's: it is still there when the view is drawn again.
    s->UnlockCheck();
    EXPECT_EQ(s->unlockADTip->text, "1/2");

    // The second video reaches 2 of 2: the shaft opens, the counter returns to 0 and the 500 gold
    // stay untouched, which is why the expected messages hold no GoldChange.
    WatchVideo(s);
    EXPECT_EQ(player().GetHighestUnlockLevel(), 2);
    EXPECT_EQ(player().GetLineUnlockAdTimes(), 0);
    EXPECT_DOUBLE_EQ(player().GetGold2(), 500);
    // The advert service sends its own task event after each watched video.
    const std::vector<std::string> expected{"TaskEvent WatchAD", "UnlockLine 2", "TaskEvent UpMine",
                                            "TaskEvent UnlockMine", "TaskEvent WatchAD"};
    EXPECT_EQ(log.seen, expected);
    EXPECT_EQ(AnalyticsParam("game_unlock_mine", "mine_num"), "2");

    // Shaft 3's count starts from 0; a gold unlock clears what was watched for it.
    WaitLock(3);
    // Shaft 3 keeps its own table row, and these levels meet its needs. The 500 gold still held
    // cover its price further down.
    SetLevels(6, 3);
    WatchVideo(Shaft(3));
    EXPECT_EQ(player().GetLineUnlockAdTimes(), 1);
    Shaft(3)->OnUnlockBtn();
    EXPECT_EQ(player().GetHighestUnlockLevel(), 3);
    EXPECT_EQ(player().GetLineUnlockAdTimes(), 0);
}

// The result of a video comes some frames after the button, and the player's state can change in
// between. Each case makes one such change and then checks that the late result neither unlocks,
// pays nor counts.
TEST_F(ProduceLineTest, AVideoResultAfterAnUnlockARebirthOrAFallChangesNothing) {
    struct Case {
        const char* what;
        // Runs between the press of the video button and the arrival of the result.
        std::function<void(ProduceLineTest&)> meanwhile;
    } cases[] = {
        {"unlocked by gold", [](ProduceLineTest& t) { t.Shaft(2)->OnUnlockBtn(); }},
        {"reborn",
         [](ProduceLineTest& t) {
             t.player().SetHighestUnlockLevel(0, true);
             // Leaves a count that is not 0, so the check would notice a late result that clears
             // the counter as well as one that adds to it.
             t.player().AddLineUnlockAdTimes(1);
         }},
        {"fallen", [](ProduceLineTest& t) { t.player().SetPlayerState(-1); }},
    };
    // With a need of one video, a result that was wrongly accepted would unlock the shaft at once
    // instead of just raising the counter.
    tables.shafts[1].unlockAd = 1;
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLevels(4, 2);
        // Undoes what the case before left behind, the fallen state or the changed unlock level,
        // so that shaft 2 is the next to unlock again.
        player().SetPlayerState(0);
        player().SetHighestUnlockLevel(1, true);
        if (!started) {
            StartMine();
            started = true;
        } else {
            // The shafts exist from the first round on, so later rounds just put shaft 2 back into
            // waiting.
            WaitLock(2);
        }
        SetGold(500);
        WaitForVideo(game::AD::video_LineUnlock);
        Shaft(2)->OnAdUnlockBtn();
        c.meanwhile(*this);
        // Read after the change and before the result, so the comparison covers the result alone.
        // The log below starts here too, and so misses the messages of the gold unlock itself.
        const int highest = player().GetHighestUnlockLevel();
        const int counter = player().GetLineUnlockAdTimes();
        const double gold = player().GetGold2();
        MessageLog log({game::MsgType::UnlockLine, game::MsgType::GoldChange});
        FrameSeconds(0.5);
        EXPECT_TRUE(log.seen.empty());
        EXPECT_EQ(player().GetHighestUnlockLevel(), highest);
        EXPECT_EQ(player().GetLineUnlockAdTimes(), counter);
        EXPECT_DOUBLE_EQ(player().GetGold2(), gold);
        EXPECT_EQ(AnalyticsNames().back(), "reward_ad_complete");  // reported all the same
    }
}

// ---- dead, revive and reset -------------------------------------------------------------------------------

TEST_F(ProduceLineTest, RevivingGoesOneShaftAtATimeFromTheTop) {
    AddShafts(3);
    InitShafts();
    player().SetHighestUnlockLevel(3, false);
    // Shafts 1 to 3 are unlocked but just the first is alive. The line then moves from 1 to 2 with
    // shaft 2, and from there to kAllAlive with shaft 3, since no unlocked shaft is left.
    player().SetReviveLine(1);
    RunShaft(1);
    WaitLock(2);  // below the revive line: the dead view
    ProduceLine* s = Shaft(2);
    EXPECT_TRUE(Shown(s->deadGroup.get()));
    MessageLog log({game::MsgType::ReviveLine});
    Shaft(3)->OnRevive();  // not the next one
    EXPECT_EQ(player().GetReviveLine(), 1);
    EXPECT_TRUE(log.seen.empty());
    Tap(s->deadGroup->transform()->Find("ReviveBtn")->gameObject()->GetComponent<engine::Button>());
    EXPECT_EQ(player().GetReviveLine(), 2);  // below the highest unlocked: the line itself
    EXPECT_EQ(log.seen, std::vector<std::string>{"ReviveLine"});
    EXPECT_EQ(game::EffectHelp::Instance()->effects.back().path, ProduceLine::kUnlockEffect);
    Shaft(3)->OnRevive();
    EXPECT_EQ(player().GetReviveLine(), ProduceLine::kAllAlive);  // the last unlocked one: every shaft
}

TEST_F(ProduceLineTest, TheDeadAndResetLooks) {
    AddShafts(3);
    InitShafts();
    player().SetHighestUnlockLevel(2, false);
    player().SetSummonerLevel(1, 5);
    RunShaft(1);
    RunShaft(2);
    // Gives the summoners time to spawn, so that the empty miner lists checked later prove that
    // miners were removed.
    FrameSeconds(0.5);
    ProduceLine* s = Shaft(1);
    EXPECT_TRUE(s->IsRunning());
    EXPECT_EQ(s->background->material.get(), ProduceLine::NormalMaterial());
    EXPECT_FALSE(Shown(s->lockOre.get()));
    EXPECT_FALSE(SummonerOf(1)->Miners().empty());

    // Dead above the revive line keeps its locked ore hidden; below it (not yet brought back) shows it.
    player().SetReviveLine(0);
    s->Dead();
    EXPECT_FALSE(s->IsRunning());
    EXPECT_TRUE(SummonerOf(1)->Miners().empty());
    EXPECT_TRUE(Shown(s->rootCanvas.get()));
    EXPECT_TRUE(Shown(s->deadGroup.get()));
    EXPECT_FALSE(Shown(s->lockGroup.get()));
    EXPECT_FALSE(Shown(s->unlockGroup.get()));
    EXPECT_FALSE(Shown(s->lockOre.get()));
    EXPECT_EQ(s->background->material.get(), ProduceLine::GrayMaterial());
    player().SetReviveLine(1);
    s->Dead();
    EXPECT_TRUE(Shown(s->lockOre.get()));

    // Covers two starting states as well as both flags: shaft 1 is already dead when it is reset,
    // while shaft 2 is still running.
    for (bool clean : {false, true}) {
        SCOPED_TRACE(clean);
        ProduceLine* line = Shaft(clean ? 2 : 1);
        line->Reborn(clean);
        EXPECT_FALSE(line->IsRunning());
        EXPECT_FALSE(Shown(line->rootCanvas.get()));
        // The canvas is hidden now, so nothing under it counts as shown. The groups' own flags
        // tell which one will appear when the canvas comes back.
        EXPECT_TRUE(line->lockGroup->activeSelf());
        EXPECT_FALSE(line->deadGroup->activeSelf());
        EXPECT_FALSE(line->unlockGroup->activeSelf());
        // Visible although the canvas is hidden, so the ore must hang outside the canvas in the
        // hierarchy.
        EXPECT_TRUE(Shown(line->lockOre.get()));
        EXPECT_EQ(line->background->material.get(), ProduceLine::GrayMaterial());
        EXPECT_TRUE(SummonerOf(clean ? 2 : 1)->Miners().empty());
    }
    EXPECT_EQ(player().GetSummonerLevel(1), 5);
    EXPECT_EQ(player().GetSummonerLevel(2), 1);
}

// ---- the diamond pool -------------------------------------------------------------------------------------

TEST_F(ProduceLineTest, ThePoolShowsItsWholePartAndFractionAndCollectsTheWholePart) {
    AddShafts(1);
    InitShafts();
    player().SetHighestUnlockLevel(1, false);
    // Splits into 2 whole diamonds to collect and 0.75 of progress towards the next, shown as 75%.
    player().SetDiamodLevel(1, 2.75f);
    RunShaft(1);
    ProduceLine* s = Shaft(1);
    EXPECT_FLOAT_EQ(s->diamodSlider->value(), 0.75f);
    EXPECT_EQ(s->diamodSliderInfo->text, "75%");
    EXPECT_EQ(s->diamod->text, "2");
    EXPECT_TRUE(s->diamodBtn->interactable());

    MessageLog log({game::MsgType::DiamondChange});
    const int diamonds = player().GetDiamond();
    Frame();
    Tap(s->diamodBtn.get());
    EXPECT_EQ(player().GetDiamond(), diamonds + 2);
    // Collecting takes off the whole part and keeps the fraction: 2.75 pays 2 and leaves 0.75.
    // With no whole diamond left, the text is empty rather than "0" and the button is disabled.
    EXPECT_FLOAT_EQ(player().GetDiamodLevel(1), 0.75f);
    EXPECT_EQ(log.seen, std::vector<std::string>{"DiamondChange"});
    EXPECT_EQ(game::EffectHelp::Instance()->effects.back().path, ProduceLine::kCollectEffect);
    EXPECT_EQ(s->diamod->text, "");
    EXPECT_FALSE(s->diamodBtn->interactable());

    // Draws the value it is given, not the saved pool, which still holds 0.75.
    s->RefreshDiamodShow(0.4f);
    EXPECT_EQ(s->diamod->text, "");
    EXPECT_FALSE(s->diamodBtn->interactable());
    EXPECT_EQ(s->diamodSliderInfo->text, "40%");
}

TEST_F(ProduceLineTest, ACollectWhileEarningsAreStoppedKeepsThePool) {
    AddShafts(1);
    InitShafts();
    player().SetHighestUnlockLevel(1, false);
    player().SetDiamodLevel(1, 3.5f);
    RunShaft(1);
    // While this flag is set no diamonds are paid, so the pool must not be reduced either, or the
    // player would lose them. Once it is cleared, the same 3.5 pays 3 and leaves 0.5.
    player().StopEarning = true;
    MessageLog log({game::MsgType::DiamondChange});
    const int diamonds = player().GetDiamond();
    Shaft(1)->OnGetDiamodBtn();
    EXPECT_EQ(player().GetDiamond(), diamonds);
    EXPECT_FLOAT_EQ(player().GetDiamodLevel(1), 3.5f);
    EXPECT_EQ(Shaft(1)->diamod->text, "3");
    EXPECT_TRUE(log.seen.empty());
    player().StopEarning = false;
    Shaft(1)->OnGetDiamodBtn();
    EXPECT_EQ(player().GetDiamond(), diamonds + 3);
    EXPECT_FLOAT_EQ(player().GetDiamodLevel(1), 0.5f);
}

// ---- the income texts -------------------------------------------------------------------------------------

TEST_F(ProduceLineTest, TheIncomeTextsWithAndWithoutTheTurbo) {
    for (auto& level : tables.levels)
        level.minerOutput = 10000;
    // The two bonuses are added, not multiplied: 0.5 and 0.25 give a factor of 1.75, so 5769.2
    // becomes about 10096, shown as 10.1 K, and 2.00 digs become 3.50. Multiplying them would give
    // 1.875. With 0.25 alone, 5769.2 x 1.25 = 7211.5 is rounded to 7212.
    struct Case {
        float turbo, miner;
        const char* input;
        const char* dig;
    } cases[] = {
        // 3 miners x 10000 / (6.4 / 2 + 2) = 5769.2 a second
        {0, 0, "5769/秒", "2.00/秒"},
        {0, 0.25f, "7212/秒", "2.50/秒"},
        {0.5f, 0.25f, "10.1 K/秒", "3.50/秒"},
    };
    AddShafts(1);
    InitShafts();
    player().SetHighestUnlockLevel(1, false);
    RunShaft(1);
    ProduceLine* s = Shaft(1);
    EXPECT_EQ(s->lineInfo->text, "1");
    EXPECT_EQ(s->capacityInfo->text, "10.0 K");
    EXPECT_EQ(s->minerNumInfo->text, "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turbo << " " << c.miner);
        game::Battlefield::Turbo = c.turbo;
        game::MagicProperty::MinerTurbo = c.miner;
        // The texts do not watch the turbo values, so a change shows up after an explicit refresh.
        s->RefreshInfo();
        EXPECT_EQ(s->inputInfo->text, c.input);
        EXPECT_EQ(s->digTimeInfo->text, c.dig);
    }
    // They keep the turbo of their last refresh.
    game::Battlefield::Turbo = 0;
    FrameSeconds(1);
    EXPECT_EQ(s->inputInfo->text, "10.1 K/秒");
    // A summoner upgrade of another shaft changes nothing here; of this one, it refreshes.
    game::MsgCenter::Instance().SendMsg(game::MsgType::SummonerUpgrade, {game::MsgArg(2)});
    EXPECT_EQ(s->inputInfo->text, "10.1 K/秒");
    game::MsgCenter::Instance().SendMsg(game::MsgType::SummonerUpgrade, {game::MsgArg(1)});
    // The turbo is 0 by now, but the miner bonus of 0.25 from the last case is still set, which
    // gives the second case's figure.
    EXPECT_EQ(s->inputInfo->text, "7212/秒");
}

// ---- details and the turbo offer --------------------------------------------------------------------------

TEST_F(ProduceLineTest, TheDetailButtonOpensTheUpgradePanelWithTheShaft) {
    AddShafts(1);
    InitShafts();
    player().SetHighestUnlockLevel(1, false);
    player().SetSummonerLevel(1, 3);
    RunShaft(1);
    Frame();
    Tap(Shaft(1)->unlockGroup->transform()->Find("Detail")->gameObject()->GetComponent<engine::Button>());
    // The real panel, shown for the tapped shaft at its saved level.
    auto* panel = dynamic_cast<game::UpgradePanel*>(Vessmark::UIManager::Instance()->FindUI("UpgradePanel"));
    // Stops the test here on a missing panel, because the lines below dereference it.
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->curLine, 1);
    EXPECT_EQ(panel->summonerLevel, 3);
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(panel), 4);
    // The parameter joins the shaft number and its summoner level with an underscore.
    EXPECT_EQ(AnalyticsParam("game_upmine_click", "upgrade_mine"), "1_3");
    // The turbo offer never shows; its handler hides it again.
    EXPECT_FALSE(Shaft(1)->turboBtn->activeSelf());
    // Switched on by hand so that the handler has something to hide; otherwise the last check
    // would pass without it doing anything.
    Shaft(1)->turboBtn->SetActive(true);
    Shaft(1)->OnTurboBtn();
    EXPECT_FALSE(Shaft(1)->turboBtn->activeSelf());
}

}  // namespace
