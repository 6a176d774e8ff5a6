// The run flow of the world scene on the fixture tables: the start, the frame's shaft starts, the end of a
// run, the revives, the rebirth and its one-save payment, the level-up glide, the pause save and the relays.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/roster/task_manager.h"
#include "engine/core/registry.h"
#include "engine/save/kv_file.h"
#include "engine/save/player_prefs.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/world_fixture.h"
#include "world/buffs/buff_control.h"
#include "world/run/guide_check.h"

namespace {

using game::MsgArg;
using game::MsgType;
using testing_support::WorldTest;
using View = WorldTest::View;

// The save file as it is on disk.
int OnDisk(const std::filesystem::path& dir, const char* key, int def = -12345) {
    // A new KvFile is opened on each call, so the value comes from the file and not from the
    // preferences held in memory. The odd default keeps a missing key from passing as a stored
    // number.
    return engine::KvFile(dir / "adult.kvs").Load(key, def);
}
std::string OnDiskText(const std::filesystem::path& dir, const char* key) {
    return engine::KvFile(dir / "adult.kvs").Load(key, std::string("(none)"));
}

// Calls `seen` with the registry's size at every DeadComplete.
class DeadWatch {
public:
    explicit DeadWatch(std::function<int()> registry) : registry_(std::move(registry)) {
        // The delegate holds a pointer to this object, so the registration must not outlive it.
        game::MsgCenter::Instance().RegisterObserver(MsgType::DeadComplete,
                                                     game::EventListenerDelegate(this, &DeadWatch::On), 1000);
    }
    // Removal needs a delegate built from the same object and method as the one registered.
    // Without it the message centre would keep calling into a destroyed watch, also in later
    // tests.
    ~DeadWatch() {
        game::MsgCenter::Instance().RemoveObserver(MsgType::DeadComplete,
                                                   game::EventListenerDelegate(this, &DeadWatch::On));
    }
    // A copy would not be registered itself, yet its destructor would remove an observer under its
    // own address, so copying is ruled out.
    DeadWatch(const DeadWatch&) = delete;
    DeadWatch& operator=(const DeadWatch&) = delete;

    int count = 0;
    std::vector<int> registryAtSend;

private:
    void On(MsgType, const game::MsgArgs&) {
        ++count;
        // The size is read inside the handler, at the moment of sending. Read after the frame, it
        // could no longer tell whether the field was already empty when the message went out.
        registryAtSend.push_back(registry_());
    }
    std::function<int()> registry_;
};

// Base of the run flow tests. They write a save, call Boot to load the world and Start to begin
// the run, then drive it with messages and frames while the watch records each DeadComplete.
class GameWorldTest : public WorldTest {
protected:
    // The lambda looks up the registry only when a message arrives, so the watch can be built
    // together with the fixture, before a test has booted any world.
    DeadWatch dead{[this] { return creatures()->Count(); }};

    // Frames until DeadComplete came (at most `seconds`).
    void UntilDeadComplete(double seconds = 20) {
        // The count is never reset, so this waits only for the first DeadComplete of a test. Once
        // one has come, the loop is skipped and the check passes at once.
        for (double t = 0; t < seconds && dead.count == 0; t += kStep)
            Frame();
        ASSERT_EQ(dead.count, 1) << "no DeadComplete within " << seconds << " s";
    }
    // A fall and its end-of-run sequence through to DeadComplete.
    void Fall() {
        KillCastle();
        UntilDeadComplete();
    }
};

// ---- the first frame after GameStart
// ---------------------------------------------------------------

struct FirstFrame {
    // The save's two limits. Shafts run up to the smallest of highest, reviveLine and the number
    // of shafts, and a negative highest counts as 0.
    int highest;
    int reviveLine;
    std::vector<int> running;
    int next;  // shaft [T] (1-based), 0 when every shaft runs
    // Tells which limit stopped the row of running shafts: Lock when the next one has not been
    // unlocked yet, Dead when it is unlocked but lies past the revive line.
    View nextView;
    bool waves;
};

class GameWorldFirstFrameTest : public GameWorldTest, public testing::WithParamInterface<FirstFrame> {};

TEST_P(GameWorldFirstFrameTest, StartsTheShaftsUpToTheTargetAndOffersTheNext) {
    const FirstFrame& c = GetParam();
    // The save has to be in place before Boot, since the world reads it while it starts up.
    Save(c.highest, c.reviveLine);
    Boot();
    EXPECT_TRUE(Running().empty()) << "nothing runs before GameStart";
    EXPECT_FALSE(Waves());
    Start();
    EXPECT_EQ(Running(), c.running);
    if (c.next > 0) {
        EXPECT_EQ(ViewOf(c.next), c.nextView) << testing_support::ViewName(ViewOf(c.next));
        // Only one shaft makes an offer at a time, so everything behind it must look untouched.
        for (int id = c.next + 1; id <= kShafts; ++id)
            EXPECT_EQ(ViewOf(id), View::Reset) << "shaft " << id << " keeps its reset look";
    }
    EXPECT_EQ(Waves(), c.waves);
    // The world's own counter is the clamped number of running shafts, not the saved highest
    // level: a save of 15 with five shafts gives 5.
    EXPECT_EQ(world()->curUnlockLevel, static_cast<int>(c.running.size()));
    EXPECT_EQ(log().Count(engine::LogType::Exception), 0);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);

    // The stored values are never rewritten.
    EXPECT_EQ(player().GetHighestUnlockLevel(), c.highest);
    EXPECT_EQ(player().GetReviveLine(), c.reviveLine);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, GameWorldFirstFrameTest,
    testing::Values(FirstFrame{0, 1000, {}, 1, View::Lock, false},
                    FirstFrame{3, 1000, {1, 2, 3}, 4, View::Lock, true},
                    FirstFrame{4, 1, {1}, 2, View::Dead, true}, FirstFrame{4, 0, {}, 1, View::Dead, false},
                    FirstFrame{WorldTest::kShafts + 10, 1000, {1, 2, 3, 4, 5}, 0, View::Reset, true},
                    FirstFrame{-2, 1000, {}, 1, View::Lock, false}));

TEST_F(GameWorldTest, InitWorldBuildsTheStackWithoutPanelTemplatesAndWaitsForGameStart) {
    // The steps are taken one by one here instead of through Boot, because the panel path has to
    // be changed after the scene is loaded and before its first frame.
    WriteTables();
    engine::SceneManager::LoadSceneNow("World");
    // The panel manager looks in a folder without templates.
    Vessmark::UIManager::Instance()->_uiPath = "NoPanelsHere";
    Frame();
    ASSERT_EQ(world()->LineCount(), kShafts);
    engine::Camera* yard = engine::GameObject::Find("OreYardCamera")->GetComponent<engine::Camera>();
    for (int id = 1; id <= kShafts; ++id) {
        game::ProduceLine* s = Line(id);
        EXPECT_EQ(s->gameObject()->name(), "produceLine" + std::to_string(id));
        EXPECT_EQ(s->transform()->parent(), world()->transform());
        EXPECT_EQ(s->LineID(), id) << "Init ran";
        EXPECT_FALSE(s->enabled()) << "a shaft's component waits for the frame";
        EXPECT_TRUE(s->gameObject()->activeSelf());
        EXPECT_EQ(s->RootCanvas()->worldCamera.get(), yard);
        // Shafts hang 2.4 apart below the start position, so shaft 1 sits on it and shaft 3 is 4.8
        // lower.
        const engine::Vector3 expected =
            world()->lineBeginPos - engine::Vector3{0, 2.4f * static_cast<float>(id - 1), 0};
        EXPECT_NEAR(s->transform()->position().y, expected.y, 1e-4f);
        EXPECT_NEAR(s->transform()->position().x, expected.x, 1e-4f);
    }
    // The crust keeps its top edge and reaches the last shaft's bottom edge.
    engine::SpriteRenderer* crust = world()->crust.get();
    ASSERT_NE(crust, nullptr);
    // Shaft 1 is centred at 2.6 and half a shaft is 1.2, so the top edge is 3.8. The fifth centre
    // is 4 * 2.4 lower, which puts the bottom edge at -8.2 and makes the crust 12 high.
    const float top = 2.6f + 1.2f, bottom = 2.6f - 4 * 2.4f - 1.2f;
    EXPECT_NEAR(crust->transform()->position().y + crust->size.y / 2, top, 1e-4f);
    EXPECT_NEAR(crust->transform()->position().y - crust->size.y / 2, bottom, 1e-4f);
    // The castle is set up, the mine view's range set: the view's upper edge at shaft 1's top.
    EXPECT_NE(castle()->Root(), nullptr);
    EXPECT_EQ(castle()->HP(), castle()->MaxHP());
    game::InputControl* input = game::InputControl::Instance();
    // b is the camera's centre height, so it lies half a view below the edge it should show.
    EXPECT_NEAR(input->b, top - input->length / 2, 1e-4f);
    EXPECT_NEAR(input->Height(), input->b, 0.05f);
    EXPECT_EQ(input->gameWorld.get(), world());
    EXPECT_EQ(log().Count(engine::LogType::Error, "UI创建失败:PassPanel"), 1);
    // Together with the line before, this proves that the panel without a template is the only
    // thing that failed and that the rest of the set-up went on after it.
    EXPECT_EQ(log().Count(engine::LogType::Error), 1);
    // Nothing runs until GameStart.
    Frame(64);
    EXPECT_FALSE(world()->isInit);
    EXPECT_TRUE(Running().empty());
}

TEST_F(GameWorldTest, GameStartIsNotGuardedAgainstASecondShowAndReportsTheHitPoints) {
    // The log is created before Boot so that it also catches the reports sent during the start.
    testing_support::MessageLog hp({MsgType::HpChange});
    Save(2, 1000);
    Boot();
    Start();  // the guide's own check runs here; the counter below replaces it
    int guideChecks = 0;
    // Registering replaces the check that was there, so the counter sees only the second
    // GameStart.
    game::GuideCheck::Register([&] { ++guideChecks; });
    // The castle's Play reports its hit points, then the world does.
    const int once = hp.Count(MsgType::HpChange);
    ASSERT_GE(once, 2);
    EXPECT_EQ(hp.seen.back(), "HpChange 1000 1000");
    // A second GameStart repeats the reports and the guide check, but it must not start shafts
    // twice or move the unlock counter, as the last two checks show.
    Send(MsgType::GameStart);
    Frame();
    EXPECT_EQ(hp.Count(MsgType::HpChange), once + 2) << "the castle's and the world's again";
    EXPECT_EQ(guideChecks, 1);
    EXPECT_EQ(Running(), (std::vector<int>{1, 2}));
    EXPECT_EQ(world()->curUnlockLevel, 2);
}

TEST_F(GameWorldTest, ARestartWithAFallenSaveSetsTheReviveLineTo0) {
    Save(3, 1000);
    // State -1 is what a fall leaves in the save. Booting with it pulls the revive line from 1000
    // down to 0, so even shaft 1 of the three unlocked ones has to be revived.
    player().SetPlayerState(-1);
    Boot();
    EXPECT_EQ(player().GetReviveLine(), 0);
    Start();
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(ViewOf(1), View::Dead);
    EXPECT_FALSE(Waves());
}

TEST_F(GameWorldTest, ASavedPlayerStateOtherThan0OrMinus1CountsAs0WithOneLogLine) {
    Save(1, 1000);
    player().SetPlayerState(5);
    Boot();
    Start();
    EXPECT_EQ(player().GetReviveLine(), 1000) << "not read as fallen";
    EXPECT_EQ(Running(), (std::vector<int>{1}));
    // This makes the world read the state once more, so the single warning below also proves that
    // repeated reads do not log again.
    Send(MsgType::PlayerUpgrade);  // the level-up's rule runs in a standing state
    Frame();
    // The odd value is replaced only in what the reader gets. The save keeps 5 until a real change
    // of state, here the fall, overwrites it.
    EXPECT_EQ(player().GetPlayerState(), 5) << "never rewritten by a read";
    EXPECT_EQ(log().Count(engine::LogType::Warning, "saved player state 5"), 1);
    // Its fall still ends the run.
    Fall();
    EXPECT_EQ(player().GetPlayerState(), -1);
}

// ---- the end of a run
// ------------------------------------------------------------------------------

TEST_F(GameWorldTest, AFallSendsDeadCompleteOnceOnlyWhenTheRegistryIsEmpty) {
    Save(2, 1000);
    Boot();
    Start();
    // Two shafts run and shaft 3 shows the offer, so the reset covers min(2 + 1, 5) = 3 shafts,
    // indices 0 to 2. Shaft 4 is the first one outside and shows whether the loop goes too far.
    Line(4)->WaitLock();  // shown by hand: the sequence must leave it alone
    Seconds(1.5);         // the first group walks in
    // Without monsters on the field the registry could be empty from the start, and the wait
    // tested below would prove nothing.
    ASSERT_GT(creatures()->MonsterCount(), 0);
    KillCastle();
    Frame();
    EXPECT_EQ(player().GetPlayerState(), -1);
    EXPECT_TRUE(world()->DeadSequenceRunning());
    // Step 1 reset the running shafts and the one that showed the offer, stopped the groups.
    EXPECT_TRUE(Running().empty());
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(ViewOf(id), View::Reset) << "shaft " << id;
    EXPECT_EQ(ViewOf(4), View::Lock) << "index 3 is past min(cur + 1, count)";
    EXPECT_FALSE(Waves());
    // Past the wait, the monsters walk home: no DeadComplete while they are on the field.
    Seconds(game::GameOtherConfig::Instance()->castleDeadChangeInterval + 0.1);
    // The wait is over but creatures are left, so this is the moment at which a sequence that only
    // counted time would send too early.
    ASSERT_GT(creatures()->Count(), 0);
    EXPECT_EQ(dead.count, 0);
    UntilDeadComplete();
    EXPECT_EQ(dead.registryAtSend, (std::vector<int>{0}));
    // Ten more seconds give a second DeadComplete time to turn up, after which the sequence must
    // also have marked itself as finished.
    Seconds(10);
    EXPECT_EQ(dead.count, 1);
    EXPECT_FALSE(world()->DeadSequenceRunning());
    // The mine view has to be back at the top of its range when the run is over.
    EXPECT_NEAR(game::InputControl::Instance()->Height(), game::InputControl::Instance()->b, 1e-4f);
    const std::vector<std::string> events = AnalyticsNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Death_event"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "game_over"), 1);
}

// DeadComplete waits for the whole registry and not just for the monsters, so a hero left on the
// castle, or one added during the sequence, could hold it back for good.
TEST_F(GameWorldTest, DeadCompleteComesOnceWithHeroesPlacedAndAHeroPlacedWhileFallenIsRefused) {
    Save(1, 1000);
    PlaceHeroes({kWarrior, kArcher});
    Boot();
    Start();
    ASSERT_NE(creatures()->FindHero(kWarrior), nullptr);
    ASSERT_NE(creatures()->FindHero(kArcher), nullptr);
    Seconds(1.5);
    ASSERT_GT(creatures()->MonsterCount(), 0);
    KillCastle();
    Frame();
    // Sent one frame after the kill, when the state is already fallen but the sequence is still
    // running.
    Send(MsgType::ChooseHero, {MsgArg(static_cast<int>(kWarrior)), MsgArg(2)});
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "is fallen"))
        << "the castle refuses a hero on its ruin";
    UntilDeadComplete();
    EXPECT_EQ(dead.registryAtSend, (std::vector<int>{0}));
    EXPECT_EQ(creatures()->FindHero(kWarrior), nullptr);
    Seconds(5);
    EXPECT_EQ(dead.count, 1);
}

TEST_F(GameWorldTest, NoDeadCompleteWhileARebirthIsUnderWay) {
    Save(1, 1000);
    Boot();
    Start();
    // The flag is set by hand and no Reborn is sent, so the sequence is not stopped from outside.
    // It runs through and leaves out only the message at its end.
    world()->SetIsReborning(true);
    KillCastle();
    Seconds(15);
    EXPECT_EQ(dead.count, 0);
    EXPECT_FALSE(world()->DeadSequenceRunning()) << "the sequence still ran to its end";
}

// The parameter is the number of seconds between the castle's fall and the Reborn message, chosen
// so that the sequence is interrupted in different steps.
class GameWorldRebornDuringTheSequenceTest : public GameWorldTest,
                                             public testing::WithParamInterface<double> {};

TEST_P(GameWorldRebornDuringTheSequenceTest, StopsItWithNoDeadComplete) {
    Save(1, 1000);
    Boot();
    Start();
    Seconds(1.5);
    KillCastle();
    Seconds(GetParam());
    // Guards the parameter: if the sequence had already ended by then, the test would pass without
    // interrupting anything.
    ASSERT_TRUE(world()->DeadSequenceRunning());
    Send(MsgType::Reborn);
    EXPECT_FALSE(world()->DeadSequenceRunning());
    // Long enough for the rest of the sequence to play out, so a step that survived the stop would
    // show up as a DeadComplete.
    Seconds(10);
    EXPECT_EQ(dead.count, 0);
    EXPECT_EQ(player().GetGold().get_str(), "1000");
    EXPECT_EQ(player().GetPlayerState(), 0);
}

// 0.5 s: step 1's wait; 1.1 s: step 2, monsters on their way home.
INSTANTIATE_TEST_SUITE_P(Waits, GameWorldRebornDuringTheSequenceTest, testing::Values(0.5, 1.1));

// ---- revives
// ---------------------------------------------------------------------------------------

TEST_F(GameWorldTest, AFreeReviveFromGold7AndHighest4) {
    testing_support::MessageLog gold({MsgType::GoldChange});
    Save(4, 1000);
    // Each value starts above the one expected after the revive, so that every reset below is a
    // visible change.
    player().SetBattlefieldLevel(2);
    player().SetMonsterGroup(3);
    player().SetSummonerLevel(4, 7);
    PlaceHeroes({kWarrior, kArcher});
    Boot();
    Start();
    Fall();
    // Gold is set after the fall, so anything earned during the run cannot disturb the amount that
    // is halved.
    SetGold(7);
    player().AddLineUnlockAdTimes(1);
    // Drops the messages from the run and from SetGold, leaving only the one GoldChange that the
    // revive may send.
    gold.Clear();
    Send(MsgType::Revive, {MsgArg(false)});
    // Half of 7 is 3.5, and the loss of -3.5 becomes -3 in whole gold, so 7 - 3 = 4 remains.
    EXPECT_EQ(player().GetGold().get_str(), "4") << "-3.5 cut toward zero";
    EXPECT_EQ(player().GetBattlefieldLevel(), 1);
    EXPECT_EQ(player().GetMonsterGroup(), 1);
    EXPECT_EQ(player().GetHighestUnlockLevel(), 3);
    // The revive takes back the highest shaft, number 4, and its level falls from 7 to 1 with it.
    EXPECT_EQ(player().GetSummonerLevel(4), 1);
    EXPECT_EQ(player().GetLineUnlockAdTimes(), 0);
    for (int id : {kWarrior, kArcher})
        EXPECT_TRUE(game::HeroDataManager::Instance().GetHero(id)->IsDead()) << "hero " << id << " waits";
    EXPECT_EQ(player().LoadHeroUseList(), std::vector<int>(6, 0));
    // With the line at 0 every unlocked shaft waits for a tap, which is why shaft 1 shows Dead
    // below and none runs after the next frame.
    EXPECT_EQ(player().GetReviveLine(), 0);
    EXPECT_EQ(gold.Count(MsgType::GoldChange), 1);
    // Revive: standing at full hit points, shaft 1 waiting for its revive tap, the waves at once.
    EXPECT_EQ(player().GetPlayerState(), 0);
    EXPECT_EQ(castle()->HP(), castle()->MaxHP());
    EXPECT_EQ(castle()->MaxHP(), 1000);
    EXPECT_TRUE(Waves());
    EXPECT_EQ(ViewOf(1), View::Dead);
    Frame();
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(creatures()->FindHero(kWarrior), nullptr) << "the castle stands without heroes";
}

TEST_F(GameWorldTest, AVideoReviveEmptiesOnlyTheUseList) {
    Save(4, 1000);
    player().SetBattlefieldLevel(2);
    player().SetMonsterGroup(3);
    PlaceHeroes({kWarrior, kArcher});
    Boot();
    Start();
    Fall();
    SetGold(7);
    // The argument selects the kind of revive: true is the one paid for with a video, which keeps
    // gold, levels, groups and shafts, while false takes the losses.
    Send(MsgType::Revive, {MsgArg(true)});
    EXPECT_EQ(player().LoadHeroUseList(), std::vector<int>(6, 0));
    EXPECT_EQ(player().GetGold().get_str(), "7");
    EXPECT_EQ(player().GetBattlefieldLevel(), 2);
    EXPECT_EQ(player().GetMonsterGroup(), 3);
    EXPECT_EQ(player().GetHighestUnlockLevel(), 4);
    // The line stays at 1000 and so never limits the shafts. That is why all four start again
    // without a tap.
    EXPECT_EQ(player().GetReviveLine(), 1000);
    EXPECT_FALSE(game::HeroDataManager::Instance().GetHero(kWarrior)->IsDead());
    Frame();
    EXPECT_EQ(Running(), (std::vector<int>{1, 2, 3, 4})) << "every shaft up to the line starts again";
    EXPECT_EQ(ViewOf(5), View::Lock);
}

TEST_F(GameWorldTest, AfterARestartWhileFallenEveryShaftWaitsForItsReviveTapEvenAfterAVideo) {
    Save(3, 1000);
    player().SetStory(1);  // past the prologue, whose mask would take the taps
    player().SetPlayerState(-1);
    Boot();
    Start();
    // The video revive leaves the revive line as it is, and the boot in state -1 had set it to 0,
    // so nothing starts by itself.
    Send(MsgType::Revive, {MsgArg(true)});
    Frame();
    EXPECT_TRUE(Running().empty());
    EXPECT_EQ(ViewOf(1), View::Dead);
    Tap(ButtonOf(1, "Canvas/DeadGroup/ReviveBtn"));
    // Each tap moves the line by one shaft. With highest 3 and the line at 1, shaft 1 runs and
    // shaft 2 is the next to wait.
    EXPECT_EQ(player().GetReviveLine(), 1);
    Frame();
    EXPECT_EQ(Running(), (std::vector<int>{1}));
    EXPECT_EQ(ViewOf(2), View::Dead);
}

// ---- the soft-lock of a fall with no shaft unlocked
// ----------------------------------------------------------------

class GameWorldSoftLockTest : public GameWorldTest {
protected:
    // Shaft 1 offers its unlock again after its revive tap, and a gold unlock runs it the next frame.
    void ReviveTapThenUnlock() {
        ASSERT_EQ(ViewOf(1), View::Dead);
        Tap(ButtonOf(1, "Canvas/DeadGroup/ReviveBtn"));
        // With highest 0 there is no unlocked shaft left to revive, so the tap sets the line to
        // 1000 instead of 1. A line of 1 would bring Dead back once more shafts were unlocked.
        EXPECT_EQ(player().GetReviveLine(), 1000);
        EXPECT_EQ(ViewOf(1), View::Lock);
        // The unlock is paid in gold, and the two tests arrive here with different balances.
        SetGold(1000);
        Frame();
        Tap(ButtonOf(1, "Canvas/LockGroup/GoldRow/UnlockBtn"));
        EXPECT_EQ(player().GetHighestUnlockLevel(), 1);
        Frame();
        EXPECT_EQ(Running(), (std::vector<int>{1}));
    }
};

TEST_F(GameWorldSoftLockTest, ARebirthAFallAtHighest0AndAFreeRevive) {
    Save(2, 1000);
    Boot();
    Start();
    // The rebirth brings the highest level from 2 down to 0, so the fall that follows happens with
    // no shaft unlocked.
    Send(MsgType::Reborn);
    EXPECT_TRUE(Waves()) << "after a rebirth the waves start at once";
    Fall();
    Send(MsgType::Revive, {MsgArg(false)});
    Frame();
    ReviveTapThenUnlock();
}

TEST_F(GameWorldSoftLockTest, ARestartWhileFallenAndAVideoRevive) {
    // Reaches the same state from the save alone: nothing is unlocked and the player is already
    // fallen at Boot.
    Save(0, 1000);
    player().SetStory(1);  // past the prologue, whose mask would take the taps
    player().SetPlayerState(-1);
    Boot();
    Start();
    Send(MsgType::Revive, {MsgArg(true)});
    Frame();
    ReviveTapThenUnlock();
}

TEST_F(GameWorldTest, ARebirthStartsTheWavesAtOnceAndStartingShaft1RestartsTheGroupTimer) {
    Save(1, 1000);
    player().SetStory(1);  // past the prologue, whose mask would take the taps
    Boot();
    Start();
    Send(MsgType::Reborn);
    ASSERT_TRUE(Waves());
    // Taken after the rebirth has started the waves, this is the timer value that the unlock has
    // to push back.
    const float due = creatures()->monsterCreateTime;
    Seconds(0.5);
    SetGold(1000);
    Tap(ButtonOf(1, "Canvas/LockGroup/GoldRow/UnlockBtn"));
    ASSERT_EQ(Running(), (std::vector<int>{1}));
    // Half a second has passed since the first value was read, so a timer set anew lies about 0.5
    // later. The 0.4 leaves room for frame steps, and an untouched timer would fail.
    EXPECT_GT(creatures()->monsterCreateTime, due + 0.4f)
        << "the frame's Play with shaft 1 set the timer again";
}

// ---- rebirth
// ---------------------------------------------------------------------------------------

TEST_F(GameWorldTest, ARebirthLeavesExactly1000GoldFromAnyBalanceAndResetsTheRun) {
    testing_support::MessageLog hp({MsgType::HpChange});
    Boot();
    Start();
    // One balance is below 1000, one is above it, and one is far beyond 2^53, where a double can
    // no longer hold every whole number. Reaching 1000 by adding a rounded difference would miss
    // there.
    for (double balance : {5.0, 5e6, 1.234567890123456789e24}) {
        SCOPED_TRACE(balance);
        SetGold(balance);
        Save(3, 2);
        player().SetPlayerLevel(20);
        player().AddPlayerExp(50, true);
        player().SetCheckpoint(7);
        player().SetMonsterGroup(4);
        player().SetChallengeBossLevel(3);
        player().SetBattlefieldLevel(2);
        // Added as a difference because the passes share one player: each must begin with exactly
        // 40, whatever the previous one left.
        player().AddDiamond(40 - player().GetDiamond());
        player().SetRebornLevel(1, 2);
        // The count goes on through the three passes, so it is compared with its value just before
        // the message.
        const int rebirths = player().GetRebornTimes();
        hp.Clear();
        Send(MsgType::Reborn);
        EXPECT_EQ(player().GetGold().get_str(), "1000");
        EXPECT_EQ(player().GetRebornTimes(), rebirths + 1);
        EXPECT_EQ(player().GetCheckpoint(), 1);
        EXPECT_EQ(player().GetMonsterGroup(), 1);
        EXPECT_EQ(player().GetChallengeBossLevel(), 1);
        EXPECT_EQ(player().GetPlayerLevel(), 1);
        EXPECT_EQ(player().GetPlayerExp(), 0);
        EXPECT_EQ(player().GetHighestUnlockLevel(), 0);
        EXPECT_EQ(player().GetReviveLine(), 1000);
        EXPECT_EQ(player().GetPlayerState(), 0);
        ASSERT_FALSE(hp.seen.empty());
        EXPECT_EQ(hp.seen.back(), "HpChange 2000 2000") << "the world reports the rebuilt castle last";
        // The battlefield level, the diamonds and the reborn levels outlast a rebirth, unlike the
        // values checked above.
        EXPECT_EQ(player().GetBattlefieldLevel(), 2);
        EXPECT_EQ(player().GetDiamond(), 40) << "nothing prepared";
        EXPECT_EQ(player().GetRebornLevel(1), 2);
        // The flag must be cleared, as a DeadComplete is held back for as long as it is set.
        EXPECT_FALSE(world()->IsReborning());
        EXPECT_EQ(world()->curUnlockLevel, 0);
        EXPECT_EQ(ViewOf(1), View::Lock);
        Frame();
        EXPECT_TRUE(Running().empty());
    }
}

TEST_F(GameWorldTest, ARebirthResetsTheShaftsOfThisLifeCleanlyAndLeavesNoHeroOnTheCastle) {
    Save(2, 1000);
    // All shafts are raised, also those beyond the highest level, so that the end of the reset
    // range can be seen.
    for (int id = 1; id <= kShafts; ++id)
        player().SetSummonerLevel(id, 6);
    PlaceHeroes({kWarrior});
    Boot();
    Start();
    ASSERT_NE(creatures()->FindHero(kWarrior), nullptr);
    Send(MsgType::Reborn);
    // Indices 0 .. min(count - 1, highest): shafts 1 to 3.
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(player().GetSummonerLevel(id), 1) << "shaft " << id;
    // Highest 2 gives min(4, 2) = 2 as the last index, so shaft 4 at index 3 keeps its level.
    EXPECT_EQ(player().GetSummonerLevel(4), 6);
    Frame();
    EXPECT_EQ(creatures()->FindHero(kWarrior), nullptr);
    EXPECT_EQ(player().LoadHeroUseList(), std::vector<int>(6, 0));
}

TEST_F(GameWorldTest, ThePreparedRewardAndTheResetReachTheFileInOneSave) {
    testing_support::MessageLog diamonds({MsgType::DiamondChange});
    Save(3, 1000);
    player().SetPlayerLevel(20);
    player().AddDiamond(40);
    // Puts a known state into the file, against which the next two saves are compared.
    player().SaveAllData();
    Boot();
    Start();
    // Preparing only remembers the reward. Nothing is paid until Reborn arrives, so a process that
    // ends in between loses neither the old run nor gets diamonds without a reset.
    ASSERT_TRUE(world()->PrepareReborn(60));
    EXPECT_TRUE(world()->IsReborning());
    // A refused second call must not add to the first either: the file later shows 40 + 60 = 100
    // and not 160.
    EXPECT_FALSE(world()->PrepareReborn(60)) << "a second press while one is pending";
    EXPECT_EQ(player().GetDiamond(), 40);
    // The periodic save in between holds neither the reward nor the reset.
    player().SaveAllData();
    FlushSaves();
    EXPECT_EQ(OnDisk(dataDir(), "key_player_diamond"), 40);
    // This key may not have been written yet, so the default here is 0 and a missing key counts as
    // none.
    EXPECT_EQ(OnDisk(dataDir(), "key_reborn_unlock_buff_times", 0), 0);
    EXPECT_EQ(OnDisk(dataDir(), "key_highest_unlock_level"), 3);
    EXPECT_EQ(OnDisk(dataDir(), "key_player_level"), 20);
    // Reborn pays, resets and writes one save holding both.
    Send(MsgType::Reborn);
    // Pending writes have to be flushed first, because the checks below open the file itself.
    FlushSaves();
    EXPECT_EQ(OnDisk(dataDir(), "key_player_diamond"), 100);
    EXPECT_EQ(OnDisk(dataDir(), "key_reborn_unlock_buff_times"), 1);
    EXPECT_EQ(OnDisk(dataDir(), "key_highest_unlock_level"), 0);
    EXPECT_EQ(OnDisk(dataDir(), "key_player_level"), 1);
    EXPECT_EQ(OnDiskText(dataDir(), "key_gold_num"), "1000");
    EXPECT_EQ(diamonds.Count(MsgType::DiamondChange), 1);
    EXPECT_FALSE(world()->IsReborning());
    EXPECT_FALSE(world()->RebornPending());
    // A later rebirth with nothing prepared pays nothing.
    EXPECT_TRUE(world()->PrepareReborn(5));
    Send(MsgType::Reborn);
    Send(MsgType::Reborn);
    EXPECT_EQ(player().GetDiamond(), 105);
}

// ---- level-up, the mine view, the pause save, the relays
// -------------------------------------------------------------

TEST_F(GameWorldTest, ALevelUpGlidesToTheShaftItMadeUnlockableOrLogsLineMaxAtTheLast) {
    Save(2, 1000);
    Boot();
    Start();
    game::InputControl* input = game::InputControl::Instance();
    // A shaft's position is its centre, so half its height is added to get the edge that the glide
    // aims for.
    const float shaft3Top = Line(3)->transform()->position().y + Line(3)->Size().y / 2;
    player().SetPlayerLevel(2);
    // A value no glide would choose, so it shows whether the message touched the target at all.
    input->destY = 123;
    Send(MsgType::PlayerUpgrade);
    EXPECT_FLOAT_EQ(input->destY, 123) << "level 2 is not shaft 3's need";
    // Highest 2 makes shaft 3 the next one, and it asks for player level 3. Only reaching exactly
    // that need starts the glide.
    player().SetPlayerLevel(3);
    Send(MsgType::PlayerUpgrade);
    EXPECT_FLOAT_EQ(input->destY, shaft3Top);
    // In state -1 nothing happens, not even at the last shaft.
    Save(kShafts, 1000);
    // The fallen state is checked with the last shaft unlocked, where a standing player gets the
    // log line, so its absence proves that the state is tested first.
    player().SetPlayerState(-1);
    Send(MsgType::PlayerUpgrade);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Line MAX"), 0);
    player().SetPlayerState(0);
    Send(MsgType::PlayerUpgrade);
    EXPECT_EQ(log().Count(engine::LogType::Error, "Line MAX"), 1);
    // ToLineNoWait jumps (clamped into the range); both answer true.
    EXPECT_TRUE(world()->ToLineNoWait(1));
    EXPECT_NEAR(input->Height(), input->b, 1e-4f);
    // There is no shaft 99, yet the answer is still true, so callers cannot use the result to find
    // out whether a shaft exists.
    EXPECT_TRUE(world()->ToLine(99));
}

TEST_F(GameWorldTest, GetUnlockLineLengthIsNegativeAtTheFirstLockedShaftClamped) {
    Boot();
    const float top = Line(1)->transform()->position().y + 1.2f;
    // Each pair holds the saved level and the index of the shaft measured to, kept within 0 to 4.
    // The length is -2.4 * (index + 1): level 2 gives -7.2, and both 5 and 40 give -12.
    for (auto [highest, index] :
         std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {4, 4}, {5, 4}, {40, 4}, {-3, 0}}) {
        Save(highest, 1000);
        const float bottom = Line(index + 1)->transform()->position().y - 1.2f;
        EXPECT_NEAR(world()->GetUnlockLineLength(), bottom - top, 1e-4f) << "highest " << highest;
        EXPECT_LT(world()->GetUnlockLineLength(), 0);
    }
}

TEST_F(GameWorldTest, TheDownButtonShowsForHighest3AwayFromItsTargetNeverFor2) {
    Boot();
    Start();
    game::InputControl* input = game::InputControl::Instance();
    auto* up = engine::GameObject::Create("Up");
    auto* down = engine::GameObject::Create("Down");
    input->SetButton(up, down);
    input->interval = 2;
    Save(3, 1000);
    input->Top();
    const float target = input->DownTarget();
    // b plus the view length plus the negative unlock length puts the lower edge of the view on
    // the bottom of the first locked shaft. Clamp then keeps the camera inside the range.
    EXPECT_NEAR(target, input->Clamp(input->b + world()->GetUnlockLineLength() + input->length), 1e-4f);
    // Makes sure the view starts at least one interval away, as the button would rightly stay
    // hidden otherwise.
    EXPECT_GE(std::fabs(target - input->Height()), input->interval);
    EXPECT_TRUE(down->activeSelf());
    input->ToLineNoWait(target);
    EXPECT_FALSE(down->activeSelf()) << "at its target";
    Save(2, 1000);
    input->Top();
    EXPECT_FALSE(down->activeSelf());
    input->OnDownBtn();
    // The button's handler does not ask whether the button is shown. It sets the glide target even
    // with two shafts open.
    EXPECT_FLOAT_EQ(input->destY, input->DownTarget());
}

TEST_F(GameWorldTest, APauseLeavesTheCastleBuffTextInTheFileOnDisk) {
    // The table rows count from 0 and the ids from 1. The change is made before Boot so that the
    // world starts with it.
    tables.more["BuffConfig"][kGoldBuff - 1]["duration"] = 12.5;
    Boot();
    Start();
    castle()->BuffControl()->AddBuff(kGoldBuff, castle(), nullptr, {});
    // No frame runs between adding the buff and pausing, so the full 12.5 is still left when the
    // text is written.
    runtime().SetPaused(true);
    FlushSaves();
    EXPECT_EQ(OnDiskText(dataDir(), "key_player_buffs"), "3#12.5#");
    runtime().SetPaused(false);
}

TEST_F(GameWorldTest, TaskEventsReachTheTaskStoreWithOneOrTwoArguments) {
    Boot();
    game::TaskManager& tasks = game::TaskManager::Instance();
    ASSERT_NE(tasks.Find(kKillTask), nullptr);
    Send(MsgType::TaskEvent, {MsgArg(game::TaskType::KillEnime)});
    EXPECT_EQ(tasks.Find(kKillTask)->TaskCount(), 1);
    // A single argument counts as one step and a second one gives the number of steps, so the
    // total is 1 + 5 = 6.
    Send(MsgType::TaskEvent, {MsgArg(game::TaskType::KillEnime), MsgArg(5)});
    EXPECT_EQ(tasks.Find(kKillTask)->TaskCount(), 6);
}

TEST_F(GameWorldTest, AMessageArgumentOfTheWrongTypeThrowsThroughTheMessageCentre) {
    Save(2, 1000);
    Boot();
    Start();
    SetGold(7);
    // Revive expects a bool: once it gets an int, once nothing at all. Both must throw before any
    // part of the revive has been carried out.
    for (const game::MsgArgs& bad : {game::MsgArgs{MsgArg(1)}, game::MsgArgs{}})
        EXPECT_THROW(Send(MsgType::Revive, bad), std::exception);
    EXPECT_THROW(Send(MsgType::TaskEvent, {MsgArg(3)}), std::exception);
    // Here the task type is right and the count is a bool, so the second argument is checked for
    // its type as well.
    EXPECT_THROW(Send(MsgType::TaskEvent, {MsgArg(game::TaskType::KillEnime), MsgArg(true)}), std::exception);
    EXPECT_EQ(player().GetGold().get_str(), "7");
    EXPECT_EQ(player().GetReviveLine(), 1000);
    Frame();
    // The world goes on after the exceptions with the same shafts running.
    EXPECT_EQ(Running(), (std::vector<int>{1, 2}));
}

TEST_F(GameWorldTest, TheObserversComeAndGoWithTheComponentAndClearIsNotTextCallable) {
    Boot();
    const std::vector<MsgType> types{MsgType::Revive,        MsgType::GameStart, MsgType::Reborn,
                                     MsgType::PlayerUpgrade, MsgType::TaskEvent, MsgType::ReviveLine};
    std::vector<size_t> before;
    // Other objects may listen to the same messages, so the counts are compared with these and not
    // with fixed numbers.
    for (MsgType t : types)
        before.push_back(game::MsgCenter::Instance().ListenerCount(t));
    world()->SetEnabled(false);
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(game::MsgCenter::Instance().ListenerCount(types[i]), before[i] - 1)
            << game::MsgTypeName(types[i]);
    // With its observers gone the world must miss this message, which would otherwise set isInit.
    Send(MsgType::GameStart);
    EXPECT_FALSE(world()->isInit);
    world()->SetEnabled(true);
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(game::MsgCenter::Instance().ListenerCount(types[i]), before[i]);
    // Clear erases every preference, so nothing reaches it by name.
    const engine::TypeInfo* type = engine::TypeRegistry::Get().Find<game::GameWorld>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FindMethod("Clear"), nullptr);
    // Shows that methods of this type can be found by name, so the null for Clear means that it
    // was left out on purpose and not that the lookup is empty.
    EXPECT_NE(type->FindMethod("CloseUIPanel"), nullptr);
    engine::PlayerPrefs::Get().SetInt("EffectVolume", 3);
    world()->Clear();
    EXPECT_FALSE(engine::PlayerPrefs::Get().HasKey("EffectVolume"));
}

}  // namespace
