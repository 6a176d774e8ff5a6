// The head-up display from its real template: the show sequence, the counters and their coalescing, the
// castle bar, the feature buttons' locks, the experience ball and the cash element.
#include "ui/hud/hud_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/number_convert.h"
#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_red_dot.h"
#include "world/presentation/effect_help.h"

namespace {

using game::HUDPanel;
using game::MsgArgs;
using game::MsgType;
using testing_support::Happened;
using testing_support::MessageLog;
using testing_support::Timeline;

// The constructor swaps in panels that only record their showing. What the display opens therefore
// lands in the timeline as a name, a layer and a mask flag, in one sequence with the messages a
// MessageLog catches. Cases can so check the order of panels against messages, not just their
// presence.
class HudTest : public testing_support::UiTest {
protected:
    HudTest() { UseRecordingPanels(); }

    // A failed open is recorded but does not stop the case, and the null goes back to the caller.
    // A case that must end there has to assert on the result itself.
    HUDPanel* Show() {
        HUDPanel* hud = Open<HUDPanel>("HUDPanel", 3, false);
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // Observers run inside this call. Cases rely on that when they check flags, the cover or the
    // castle bar right after it, whereas the gold, diamond and experience texts need a Step first.
    static void Send(MsgType type, const MsgArgs& args = game::MsgCenter::EmptyArgs()) {
        game::MsgCenter::Instance().SendMsg(type, args);
    }
    // A widget that is switched on under a hidden parent counts as not shown, and so does null.
    // That is why cases ask this and not activeSelf when the whole group may be off.
    static bool Shows(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shows(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    // A click on the display's widget at the path below its root, through the hit test.
    void Click(const std::string& path) {
        // The asserts leave only this helper, so the calling case continues after a failed lookup
        // and its later checks report as well.
        HUDPanel* hud = Vessmark::UIManager::Instance()->FindUI<HUDPanel>();
        ASSERT_NE(hud, nullptr);
        engine::Transform* found = hud->transform()->Find(path);
        ASSERT_NE(found, nullptr) << path;
        engine::GameObject* target = found->gameObject();
        // The event system returns the object that took the click. Anything lying over the button
        // would come back instead of it and fail the comparison.
        EXPECT_EQ(engine::EventSystem::Get().Click(target), target) << path;
    }
    // A save store as if the run had just started (the data folder keeps no file between cases).
    void FreshSave() {
        // The registry is reset on both sides of the restart: first so that the old run's
        // singletons are gone before the save file is deleted, then so that nothing created during
        // the restart is carried into the case.
        game::SingletonRegistry::ResetAllForTests();
        std::filesystem::remove(dataDir() / "adult.kvs");
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        player().SetKvsSetting("adult.kvs");
        player().SetRole(game::Role::Adult);
        // Cleared last, so that whatever the restart and the setup recorded does not count as the
        // case's own.
        Timeline().clear();
    }
    // What a click opened: the recording panels' shows, and the real panel `name` when it is shown (the
    // rebirth, wheel and cash panels are real).
    static std::vector<Happened> Opened(const std::string& name) {
        // Works on a copy, leaving the timeline itself as it was for later checks in the same
        // case.
        std::vector<Happened> out = Timeline();
        auto* m = Vessmark::UIManager::Instance();
        Vessmark::BaseUI* panel = m->FindUI(name);
        const auto& recorded = testing_support::RecordedPanelNames();
        // A recorded panel is in the timeline already and would be counted twice. A real one is
        // added only while active, because the manager can still find a panel that has been
        // hidden.
        if (panel && panel->gameObject()->activeSelf() &&
            std::find(recorded.begin(), recorded.end(), name) == recorded.end()) {
            // Layer and mask are read back from the manager, which gives the real panel the same
            // three values as a recorded one. It is appended at the end, so its place in the
            // result says nothing about when it was shown.
            const auto masked = m->MaskedPanels();
            out.push_back({name, m->FindUILayerInfo(panel),
                           std::find(masked.begin(), masked.end(), panel) != masked.end()});
        }
        return out;
    }
    // The player has taken today's sign-in and finished the story: the show opens nothing.
    void Settled() {
        // With story 1 but sign flag 0 the show would open SignPanel on layer 8. Story 1 also
        // makes the button group visible, which the cases that click inside the group depend on.
        player().SetStory(1);
        player().SetSignFlag(1);
    }
};

// ---- show ----------------------------------------------------------------------------------------------

TEST_F(HudTest, TheShowOpensThePanelsTheSavedStateAsksForThenStartsPlay) {
    // The expected list is the recorded timeline in order, while the real revive and offline
    // panels are compared apart, since the recording does not see them. The sign field is true
    // while today's sign-in is still open, which is the opposite of the saved flag.
    struct Case {
        int state;
        int story;
        bool sign;
        int offline;
        int highestShaft;
        std::vector<Happened> expected;
        std::vector<Happened> panels;  // the revive and offline panels shown
    };
    // A message enters the timeline with layer 0 and no mask, so it compares like a panel.
    const Happened start{"GameStart", 0, false};
    const Happened revive{"ResurrectionPanel", 4, true};
    const Happened offline{"OfflinePanel", 11, true};
    // The rows walk the limits. An absence of 600 opens nothing and 601 opens the offline panel,
    // but not when no shaft is unlocked (last row). State -1 shows the revive panel in place of
    // the offline one. Story 0 holds back the sign-in though it is open. Where the sign-in does
    // appear, it comes before GameStart.
    const Case cases[] = {
        {0, 1, true, 601, 1, {{"SignPanel", 8, true}, start}, {offline}},
        {0, 1, false, 600, 1, {start}, {}},
        {-1, 1, true, 601, 1, {{"SignPanel", 8, true}, start}, {revive}},
        {0, 0, true, 601, 1, {start}, {offline}},
        {0, 1, false, 601, 0, {start}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", story " << c.story << ", sign " << c.sign
                                        << ", offline " << c.offline << ", shaft " << c.highestShaft);
        // Each row needs a new save: the last one leaves the highest shaft unset, and a value
        // stored by an earlier row would turn its result around.
        FreshSave();
        player().SetPlayerState(c.state);
        player().SetStory(c.story);
        player().SetSignFlag(c.sign ? 0 : 1);
        player().OfflineTime = c.offline;
        if (c.highestShaft > 0) player().SetHighestUnlockLevel(c.highestShaft);
        MessageLog messages{MsgType::GameStart};
        HUDPanel* hud = Show();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(Timeline(), c.expected);
        EXPECT_EQ(ShownPanels({"ResurrectionPanel", "OfflinePanel"}), c.panels);
        // The buttons follow the story alone: of the five rows only the fourth, with story 0,
        // hides them.
        EXPECT_EQ(Shows(hud->group.get()), c.story != 0);
        EXPECT_FALSE(Shows(hud->reviveMask.get()));
        EXPECT_FALSE(Shows(hud->finger.get()));
        EXPECT_FALSE(Shows(hud->anit.get()));  // an adult
        // No frame has run yet, so the three flags are still raised. The show only asks for the
        // counters, and the next frame draws them.
        EXPECT_TRUE(hud->isRefreshExp && hud->isRefreshGold && hud->isRefreshDiamond);
    }
}

TEST_F(HudTest, EveryShowStartsPlayAgain) {
    Settled();
    MessageLog messages{MsgType::GameStart};
    HUDPanel* hud = Show();
    hud->Hide();
    // The same object comes back, so the second GameStart must stem from showing the panel and not
    // from creating it.
    EXPECT_EQ(Show(), hud);
    EXPECT_EQ(messages.Count(MsgType::GameStart), 2);
}

TEST_F(HudTest, ThePlayTimeClockShowsOnlyForAPlayerWhoIsNotAnAdult) {
    player().SetRole(game::Role::Child);
    Settled();
    HUDPanel* hud = Show();
    EXPECT_TRUE(Shows(hud->anit.get()));
    Step();
    EXPECT_EQ(hud->anit->GetComponentInChildren<engine::Text>()->text, "00:00");
}

TEST_F(HudTest, TheShowFindsEveryPanelItAsksForAndStartsPlay) {
    // Set before FreshSave, whose restart is to run with this overlay in place.
    options_.overlay = testing_support::TestAssetsDir();
    FreshSave();
    player().SetPlayerState(-1);
    player().SetStory(1);
    player().OfflineTime = 601;
    player().SetHighestUnlockLevel(1);
    // How many error lines there were when play started.
    struct Probe {
        testing_support::LogCapture* log;
        // Starts at -1, so a GameStart that never arrives fails the comparison with 0 instead of
        // passing as no errors.
        int errors = -1;
        // Counts inside the handler, at the moment play starts. Error lines written later in the
        // show do not change the number.
        void OnMsg(MsgType, const MsgArgs&) { errors = log->Count(engine::LogType::Error, "UI创建失败:"); }
    } probe{&log()};
    game::MsgCenter::Instance().RegisterObserver(MsgType::GameStart,
                                                 game::EventListenerDelegate(&probe, &Probe::OnMsg));
    ASSERT_NE(Show(), nullptr);
    // Every panel the show asks for has its template now: none is missing when play starts.
    EXPECT_TRUE(MissingPanels().empty());
    EXPECT_EQ(probe.errors, 0);
    // The observer points at a local object and must not outlive it. A delegate built from the
    // same object and method identifies the registration to remove.
    game::MsgCenter::Instance().RemoveObserver(MsgType::GameStart,
                                               game::EventListenerDelegate(&probe, &Probe::OnMsg));
    EXPECT_EQ(log().Count(engine::LogType::Exception), 0);
}

TEST_F(HudTest, TheStoryStopShowsTheButtonsAndTheSoundButOffersNoSignIn) {
    // The sign-in is left open and the story unfinished. The first keeps the last check
    // meaningful, the second makes the show hide the group.
    player().SetSignFlag(0);
    HUDPanel* hud = Show();
    Step();
    ASSERT_FALSE(Shows(hud->group.get()));
    const float next = hud->soundTime;
    // The next play still lies ahead. If the story's end did not bring it forward, the source
    // stopped by hand below would stay silent in the following frame.
    EXPECT_GT(next, engine::Time::time());
    hud->audioSource->Stop();
    Send(MsgType::StoryStop);
    EXPECT_TRUE(Shows(hud->group.get()));
    // The message itself starts no sound; the next frame does, and from there the clip length and
    // the interval are counted anew.
    EXPECT_FALSE(hud->audioSource->isPlaying());
    Step();
    EXPECT_TRUE(hud->audioSource->isPlaying());
    EXPECT_NEAR(hud->soundTime, engine::Time::time() + hud->audioSource->clip->length + hud->audioInterval,
                1e-3);
    // Today's sign-in is still open here, and the show would offer it once the story is finished.
    // The story's end must not.
    EXPECT_TRUE(Timeline().empty());
}

TEST_F(HudTest, TheRecurringSoundWaitsItsClipAndTheInterval) {
    Settled();
    HUDPanel* hud = Show();
    ASSERT_NE(hud->audioSource->clip.get(), nullptr);
    // One frame of 0.1 s starts the first play, which fixes the base of the sum below.
    Step(1, 0.1);
    ASSERT_TRUE(hud->audioSource->isPlaying());
    const float again = hud->soundTime;
    // The due time is the start plus the clip plus an interval of 30. A clip of 2 s would give 0.1
    // + 2 + 30 = 32.1.
    EXPECT_NEAR(again, 0.1f + hud->audioSource->clip->length + 30, 1e-3);
    // Runs to 0.2 s before the due time and then 0.5 s on. With the 2 s clip that is 31.9, where
    // the time must be unchanged, and 32.4, where a new play has moved it.
    StepSeconds(again - engine::Time::time() - 0.2, 0.1);
    EXPECT_FLOAT_EQ(hud->soundTime, again);
    StepSeconds(0.5, 0.1);
    EXPECT_GT(hud->soundTime, again);
}

// ---- counters ------------------------------------------------------------------------------------------

TEST_F(HudTest, ExperienceShowsTheLevelTheTextAndTheBarOrTheLevelUpButton) {
    // Below the need the bar and its text show: 35 of 100 gives "35 / 100" and 0.35. Adding
    // another 100 makes 135, which reaches the need, and the level-up button takes the bar's
    // place.
    Settled();
    player().SetPlayerLevel(1);
    const int need = HUDPanel::GetNeedExp(1);
    ASSERT_EQ(need, 100);  // our first level row
    player().AddPlayerExp(35, true);
    HUDPanel* hud = Show();
    Step();
    EXPECT_EQ(hud->lvInfo->text, "等级 1");
    EXPECT_EQ(hud->exp_text->text, "35 / 100");
    EXPECT_FLOAT_EQ(hud->exp->value(), 0.35f);
    EXPECT_TRUE(Shows(hud->exp.get()));
    EXPECT_FALSE(Shows(hud->upgradeBtn.get()));

    player().AddPlayerExp(need, true);
    // The player's new total alone does not redraw the display here; the case sends the change
    // message and then lets a frame pass.
    Send(MsgType::ExpChange);
    Step();
    EXPECT_TRUE(Shows(hud->upgradeBtn.get()));
    EXPECT_FALSE(Shows(hud->exp.get()));
}

TEST_F(HudTest, PastTheLastLevelRowTheDisplayShowsTheTopLevelAndStopsListening) {
    Settled();
    player().SetPlayerLevel(201);
    // -1 means that there is no row for this level. The display then has nothing to divide by, so
    // it shows the bare total and leaves the bar at 0.
    ASSERT_EQ(HUDPanel::GetNeedExp(201), -1);
    player().AddPlayerExp(40, true);
    HUDPanel* hud = Show();
    Step();
    EXPECT_EQ(hud->lvInfo->text, "最大等级");
    EXPECT_EQ(hud->exp_text->text, "40");
    EXPECT_FLOAT_EQ(hud->exp->value(), 0);
    EXPECT_TRUE(Shows(hud->exp.get()));
    EXPECT_FALSE(Shows(hud->upgradeBtn.get()));
    // The total is now 45, but the text stays at 40, because the display no longer reacts to
    // experience changes at the top level. The rebirth message reaches it by another way and
    // brings the 45.
    player().AddPlayerExp(5, false);
    Send(MsgType::ExpChange);
    Step();
    EXPECT_EQ(hud->exp_text->text, "40");
    // A rebirth still redraws it.
    Send(MsgType::Reborn);
    Step();
    EXPECT_EQ(hud->exp_text->text, "45");
}

TEST_F(HudTest, CountersRedrawOnceAFrameAndOnlyAfterAChange) {
    Settled();
    HUDPanel* hud = Show();
    Step();
    EXPECT_EQ(hud->gold->text, game::NumberConvert::ConvertNumberToUnit(player().GetGold2(), 5));
    // A marker text reveals any write to the label, even one that would put the same number there
    // again.
    hud->gold->text = "sentinel";
    hud->diamond->text = "sentinel";
    Step();
    EXPECT_EQ(hud->gold->text, "sentinel");
    EXPECT_EQ(hud->diamond->text, "sentinel");
    // A thousand changes leave the label alone and merely raise its flag. The frame that follows
    // writes the final total once.
    for (int i = 0; i < 1000; ++i) {
        player().AddGold(12345);
        Send(MsgType::GoldChange);
        EXPECT_EQ(hud->gold->text, "sentinel");
    }
    player().AddDiamond(42);
    Send(MsgType::DiamondChange);
    Step();
    EXPECT_EQ(hud->gold->text, game::NumberConvert::ConvertNumberToUnit(player().GetGold2(), 5));
    EXPECT_EQ(hud->diamond->text, std::to_string(player().GetDiamond()));
    // The redraw lowers its flag, which is what keeps quiet frames from writing again.
    EXPECT_FALSE(hud->isRefreshGold || hud->isRefreshDiamond);
}

// ---- castle bar ----------------------------------------------------------------------------------------

TEST_F(HudTest, TheCastleBarFlashesBelowAFifthAndStopsAtOnceAboveIt) {
    Settled();
    HUDPanel* hud = Show();
    Step();
    engine::Image* fill = hud->hp_color_img.get();
    ASSERT_NE(fill, nullptr);
    // If both colours were equal, none of the colour checks below could tell a flash from rest.
    ASSERT_NE(hud->hp_color_change, hud->hp_color_origin);
    EXPECT_EQ(fill->color, hud->hp_color_origin);

    // The arguments are the current and the full health. The bar is filled first so that the next
    // message is a loss, which is what makes it trail.
    Send(MsgType::HpChange, {1000, 1000});
    // 200 of 1000 is exactly a fifth and must not flash; 199 further down is the first value that
    // does. The half second of frames after this message confirms that the colour rests.
    Send(MsgType::HpChange, {200, 1000});
    EXPECT_FLOAT_EQ(hud->hp->value(), 0.2f);
    EXPECT_EQ(hud->hpInfo->text, "200");
    EXPECT_TRUE(hud->hp->trailing());  // the loss trails
    EXPECT_FALSE(hud->is_flash);
    Step(5, 0.1);
    EXPECT_EQ(fill->color, hud->hp_color_origin);

    Send(MsgType::HpChange, {199, 1000});
    EXPECT_TRUE(hud->is_flash);
    // With frames of 0.1 s the colour changes on each third one: alarm at 0.3 s, normal at 0.6 s,
    // alarm again at 0.9 s.
    Step(2, 0.1);  // 0.2 s: not more than the half period yet
    EXPECT_EQ(fill->color, hud->hp_color_origin);
    Step(1, 0.1);
    EXPECT_EQ(fill->color, hud->hp_color_change);
    Step(3, 0.1);
    EXPECT_EQ(fill->color, hud->hp_color_origin);
    Step(3, 0.1);
    // The case stops on the alarm colour on purpose. The recovery below has to restore the normal
    // one inside the message, since no frame runs before the check.
    ASSERT_EQ(fill->color, hud->hp_color_change);

    Send(MsgType::HpChange, {200, 1000});
    EXPECT_FALSE(hud->is_flash);
    EXPECT_EQ(fill->color, hud->hp_color_origin);
}

TEST_F(HudTest, AFallenCastleShowsTheCoverUntilTheRunEndsThenAsksForTheRevive) {
    Settled();
    HUDPanel* hud = Show();
    // Zero health raises the cover at once, but the revive panel waits for DeadComplete, which
    // also takes the cover away.
    Send(MsgType::HpChange, {0, 1000});
    EXPECT_TRUE(Shows(hud->reviveMask.get()));
    EXPECT_EQ(hud->hpInfo->text, "0");
    Send(MsgType::DeadComplete);
    EXPECT_FALSE(Shows(hud->reviveMask.get()));
    EXPECT_EQ(ShownPanels({"ResurrectionPanel"}), (std::vector<Happened>{{"ResurrectionPanel", 4, true}}));
}

TEST_F(HudTest, TheCashElementComesBackOnAReviveAndOnARebirth) {
    Settled();
    HUDPanel* hud = Show();
    for (MsgType back : {MsgType::Revive, MsgType::Reborn}) {
        hud->dollar->SetActive(false);  // as the world does when the castle falls
        // The two messages differ in shape: Revive is sent with a bool, Reborn with no arguments.
        Send(back, back == MsgType::Revive ? MsgArgs{false} : MsgArgs{});
        EXPECT_TRUE(Shows(hud->dollar.get())) << game::MsgTypeName(back);
    }
}

TEST_F(HudTest, MessagesWithoutTheirArgumentsAreRefusedByTheTypedRead) {
    Settled();
    HUDPanel* hud = Show();
    // HpChange needs two integers, and MonsterDead a position followed by the experience. The four
    // sends leave one out or put a wrong type first.
    EXPECT_ANY_THROW(Send(MsgType::HpChange, {5}));
    EXPECT_ANY_THROW(Send(MsgType::HpChange, {true, 5}));
    EXPECT_ANY_THROW(Send(MsgType::MonsterDead, {7}));
    EXPECT_ANY_THROW(Send(MsgType::MonsterDead, {engine::Vector3{1, 2, 0}}));
    // The text is unchanged, so the refusal comes before anything is written.
    EXPECT_EQ(hud->hpInfo->text, "0");
    // Two seconds outlast the flight of an experience ball, so a ball started by one of the
    // refused kills would have paid by now.
    StepSeconds(2);
    EXPECT_EQ(player().GetPlayerExp(), 0);
}

// ---- buttons -------------------------------------------------------------------------------------------

TEST_F(HudTest, LockedButtonsToastAndDoNothingElse) {
    struct Case {
        int highest;
        const char* button;
        const char* toast;  // null: opens
        const char* panel;  // what it opens
        const char* event;  // its analytics event
    };
    // Each button is tried one level below its limit and on it: 3 and 4 for the wheel, 9 and 10
    // for the rebirth.
    const Case cases[] = {
        {3, "turntableBtn", "角色等级达到4级解锁", "TurntablePanel", "game_turntable_click"},
        {4, "turntableBtn", nullptr, "TurntablePanel", "game_turntable_click"},
        {9, "rebornBtn", "角色等级达到10级解锁！", "RebornPanel", "game_arubia_click"},
        {10, "rebornBtn", nullptr, "RebornPanel", "game_arubia_click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at highest level " << c.highest);
        FreshSave();
        Settled();
        player().SetPlayerLevel(c.highest);
        Show();
        Step();
        // Emptied after the show, so that what is left to compare comes from the click.
        game::AnalyticsQueue::Instance().msgs.clear();
        Click(std::string("group/") + c.button);
        if (c.toast) {
            EXPECT_EQ(Toasts(), (std::vector<std::string>{c.toast}));
            // A locked click leaves no trace beyond its toast: no recorded panel, no real one and
            // no analytics event.
            EXPECT_TRUE(Opened(c.panel).empty());
            EXPECT_TRUE(AnalyticsNames().empty());
        } else {
            EXPECT_TRUE(Toasts().empty());
            EXPECT_EQ(Opened(c.panel), (std::vector<Happened>{{c.panel, 4, true}}));
            // The panel's show reports its video offer first.
            EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"reward_opportunity", c.event}));
        }
    }
}

TEST_F(HudTest, EveryFeatureButtonOpensItsPanelOnTheDialogLayer) {
    struct Case {
        const char* path;
        const char* panel;
        std::vector<std::string> events;
    };
    // Only the cash button reports an event of its own; the others must leave the queue empty.
    const Case cases[] = {
        {"group/settingBtn", "SettingPanel", {}}, {"group/castleBtn", "CastlePanel", {}},
        {"group/heroBtn", "HeroPanel", {}},       {"group/shopBtn", "ShopPanel", {}},
        {"group/taskBtn", "TaskPanel", {}},       {"dollar/cashOutBtn", "CashOutPanel", {"game_caso_click"}},
    };
    Settled();
    Show();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Timeline().clear();
        game::AnalyticsQueue::Instance().msgs.clear();
        Click(c.path);
        EXPECT_EQ(Opened(c.panel), (std::vector<Happened>{{c.panel, 4, true}}));
        EXPECT_EQ(AnalyticsNames(), c.events);
        // The panel and its mask are cleared away before the next row, whose click goes through
        // the same hit test.
        Vessmark::UIManager::Instance()->Hide(c.panel);
        Vessmark::UIManager::Instance()->UpdateLastMask();
    }
}

TEST_F(HudTest, TheLevelUpButtonOpensTheLevelUpPanelAndCountsTheTask) {
    Settled();
    player().SetPlayerLevel(1);
    // 100 is exactly the need of level 1, enough to bring up the button that is clicked below.
    player().AddPlayerExp(100, true);
    Show();
    Step();
    game::AnalyticsQueue::Instance().msgs.clear();
    MessageLog messages{MsgType::TaskEvent};
    Click("upgradeBtn");
    // The level-up panel is a real one and is looked up apart, so the timeline holds just the task
    // message.
    EXPECT_EQ(ShownPanels({"UpGoldPanel"}), (std::vector<Happened>{{"UpGoldPanel", 4, true}}));
    EXPECT_EQ(Timeline(), (std::vector<Happened>{{"TaskEvent", 0, false}}));
    // The level-up panel reports its offer as it shows, before the display's click.
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"reward_opportunity", "game_uprole_click"}));
}

// The red dots sit on the display's root and mark its feature buttons: the castle dot lights once the
// diamonds pay for the next castle level, in the next whole second after the change.
TEST_F(HudTest, TheRootsRedDotsMarkTheFeatureButtons) {
    Settled();
    player().SetBattlefieldLevel(1);
    player().SetTurntabTimes(0);
    HUDPanel* hud = Show();
    auto* dots = hud->GetComponent<game::HUDRedDot>();
    ASSERT_NE(dots, nullptr);
    // The component sits on the display's root, so each reference is compared with the object
    // found at its path. A dot bound to the wrong button would otherwise pass as merely not null.
    const std::pair<engine::GameObject*, const char*> bound[] = {
        {dots->battlefieldRedDot.get(), "group/castleBtn/battlefieldRedDot"},
        {dots->turntableRedDot.get(), "group/turntableBtn/turntableRedDot"},
        {dots->rebornRedDot.get(), "group/rebornBtn/rebornRedDot"},
        {dots->tastRedDot.get(), "group/taskBtn/tastRedDot"},
        {dots->heroRedDot.get(), "group/heroBtn/heroRedDot"},
    };
    for (const auto& [dot, path] : bound) {
        ASSERT_NE(dot, nullptr) << path;
        EXPECT_EQ(dot, hud->transform()->Find(path)->gameObject()) << path;
    }
    // Stops in the middle of a second, so that the single frame after the change cannot cross into
    // the next one.
    StepSeconds(1.5);
    EXPECT_FALSE(Shows(dots->battlefieldRedDot.get())) << "no diamonds yet";
    const game::BattlefieldCfg* next = game::GameDataHelp::Instance().GetBattlefieldModelConfig(1);
    ASSERT_NE(next, nullptr);
    // Pays in exactly the price, which must already be enough. The config field is called gold,
    // but this dot compares it with diamonds.
    player().AddDiamond(next->gold);
    Send(MsgType::DiamondChange);
    const int evaluations = dots->evaluations();
    Step();
    EXPECT_EQ(dots->evaluations(), evaluations) << "not before the next whole second";
    // One second crosses a single whole-second boundary, hence one evaluation more and not two.
    StepSeconds(1.0);
    EXPECT_EQ(dots->evaluations(), evaluations + 1);
    EXPECT_TRUE(Shows(dots->battlefieldRedDot.get()));
    EXPECT_FALSE(Shows(dots->turntableRedDot.get())) << "the wheel dot waits for level 5";
}

// ---- the experience ball -------------------------------------------------------------------------------

class ExpBallTest : public HudTest {
protected:
    // The frame after the show draws the flagged counters first, so the cases start from a settled
    // display.
    ExpBallTest() {
        Settled();
        hud = Show();
        Step();
    }
    // The first two values are the kill's screen point and its experience. The cases vary only the
    // experience.
    static MsgArgs Kill(int exp) { return {engine::Vector3{360, 300, 0}, exp, 0, -1, 0}; }
    // The ball's node of the last kill.
    static engine::Transform* LastBall() {
        // The newest effect is at the back of the list, so this has to be called before another
        // effect starts. Null when nothing is flying.
        auto& effects = game::EffectHelp::Instance()->effects;
        return effects.empty() ? nullptr : effects.back().effect.get();
    }
    HUDPanel* hud = nullptr;
};

TEST_F(ExpBallTest, TheKillsExperienceArrivesOnceWhenTheBallLands) {
    MessageLog messages{MsgType::ExpChange};
    Send(MsgType::MonsterDead, Kill(7));
    engine::Transform* ball = LastBall();
    ASSERT_NE(ball, nullptr);
    // It starts at the kill's screen point in the interface's world, at the bar's depth.
    engine::Canvas* root = hud->gold->gameObject()->GetComponentInParent<engine::Canvas>()->rootCanvas();
    EXPECT_EQ(hud->UiCamera(), nullptr);
    // There is no interface camera, so the expected start is worked out through the root canvas,
    // the one above the gold label.
    engine::Vector3 start = root->ScreenToWorld({360, 300});
    EXPECT_NEAR(ball->position().x, start.x, 1e-3);
    EXPECT_NEAR(ball->position().y, start.y, 1e-3);
    EXPECT_FLOAT_EQ(ball->position().z, HUDPanel::kBallDepth);
    // The ball lands about 1.5 s after the kill: at 1.45 s nothing has been paid or announced, at
    // 1.55 s both have happened. The three seconds after that show that it does not pay again.
    StepSeconds(1.45, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 0);
    EXPECT_EQ(messages.Count(MsgType::ExpChange), 0);
    StepSeconds(0.1, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 7);
    EXPECT_EQ(messages.Count(MsgType::ExpChange), 1);
    StepSeconds(3, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 7);
    EXPECT_EQ(messages.Count(MsgType::ExpChange), 1);
}

TEST_F(ExpBallTest, AKillInTheLandingFrameTakesTheRecycledNodeAndBothPayOnce) {
    MessageLog messages{MsgType::ExpChange};
    Send(MsgType::MonsterDead, Kill(7));
    engine::Transform* first = LastBall();
    // Stops in the very frame in which the experience arrives, so the next kill falls into that
    // frame. The limit of 3 s ends the loop if no ball lands.
    while (player().GetPlayerExp() == 0 && engine::Time::time() < 3)
        Step(1, 0.05);
    ASSERT_EQ(player().GetPlayerExp(), 7);
    Send(MsgType::MonsterDead, Kill(5));
    EXPECT_EQ(LastBall(), first);  // the same node, back from its pool
    // The reused node gets a full flight of its own. The first landing must not carry over, so the
    // total stays 7 until the second ball lands and makes it 12.
    StepSeconds(1.45, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 7);
    StepSeconds(0.1, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 12);
    EXPECT_EQ(messages.Count(MsgType::ExpChange), 2);
}

TEST_F(ExpBallTest, ABallDestroyedOnTheWayStillPays) {
    MessageLog messages{MsgType::ExpChange};
    Send(MsgType::MonsterDead, Kill(7));
    // About half way through the flight, well before anything is paid.
    StepSeconds(0.7, 0.05);
    engine::Object::Destroy(LastBall()->gameObject());
    // 0.7 and 1.0 make 1.7 s, past the usual landing. The payment therefore cannot hang on the
    // node still being there.
    StepSeconds(1.0, 0.05);
    EXPECT_EQ(player().GetPlayerExp(), 7);
    EXPECT_EQ(messages.Count(MsgType::ExpChange), 1);
}

}  // namespace
