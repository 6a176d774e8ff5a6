// The stage overlay, built from its real template on the world scene: the boss button's timeline, the
// wave display, the sign-in offer after a passed stage and the mine-view buttons.
#include "ui/hud/pass_panel.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/bt/variable.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "foundation/messaging/timer.h"
#include "tests/ui/hud/hud_fixture.h"
#include "ui/guide/guide_manager.h"
#include "world/battle/monster.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"
#include "world/skills/active_skill_handle.h"

namespace {

using game::MsgType;
using game::PassPanel;

class PassPanelTest : public testing_support::HudTest {
protected:
    PassPanelTest() {
        Boot();
        // Null when the panel is missing or of another type. The first case asserts on this; the
        // others use the pointer directly.
        panel = dynamic_cast<PassPanel*>(game::Panels::Show("PassPanel", 2, false));
    }
    static float Now() { return engine::Time::time(); }
    bool BossButton() const { return panel->bossBtn->gameObject()->activeSelf(); }

    PassPanel* panel = nullptr;
};

TEST_F(PassPanelTest, TheTemplateBindsEveryFieldAndHandsTheJumpButtonsToTheInputControl) {
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->bossBtn.get(), nullptr);
    EXPECT_NE(panel->victory.get(), nullptr);
    EXPECT_GT(panel->victory->GetClipLength(PassPanel::kVictoryClip), 0);
    for (auto* o : {panel->fightObj.get(), panel->skillsObj.get(), panel->upBtn.get(), panel->downBtn.get()})
        EXPECT_NE(o, nullptr);
    for (auto* t : {panel->levelText.get(), panel->curGroupText.get(), panel->allGroupText.get()})
        EXPECT_NE(t, nullptr);
    EXPECT_NE(panel->groupSlider.get(), nullptr);
    EXPECT_EQ(panel->intervalRange, (engine::Vector2{60, 90}));
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(panel), 2);
    // The buff bar waits inside the hidden skill area until play starts.
    EXPECT_FALSE(panel->skillsObj->activeSelf());
    // The argument includes inactive objects in the search, without which the bar inside the
    // hidden skill area would not be found.
    EXPECT_NE(panel->skillsObj->GetComponentInChildren<game::ActiveSkillHandle>(true), nullptr);
    EXPECT_FALSE(BossButton());
    game::InputControl* input = game::InputControl::Instance();
    // The input control must hold the very objects of this panel, because it is what switches them
    // on and off in the next case.
    EXPECT_EQ(input->upBtn.get(), panel->upBtn.get());
    EXPECT_EQ(input->downBtn.get(), panel->downBtn.get());
    ExpectCleanLog();
}

TEST_F(PassPanelTest, TheJumpButtonsFollowTheInputControlAndMoveTheMineView) {
    game::InputControl* input = game::InputControl::Instance();
    // The view may move between 0 at the top and -40. At the top there is nowhere further up, so
    // the up button hides.
    input->SetRange(0, -40);
    input->Top();
    EXPECT_FALSE(panel->upBtn->activeSelf());
    input->ToLineNoWait(-20);
    EXPECT_TRUE(panel->upBtn->activeSelf());
    EXPECT_FALSE(panel->downBtn->activeSelf());
    engine::EventSystem::Get().Click(panel->upBtn.get());
    EXPECT_FLOAT_EQ(input->destY, input->b);
    input->destY = -20;
    // Called directly, because the down button is hidden at this point and a hidden button takes
    // no click.
    panel->OnDown();
    EXPECT_FLOAT_EQ(input->destY, input->Clamp(input->b));
}

TEST_F(PassPanelTest, TheBossButtonWaitsADrawOfTheIntervalHidesWhileABossLivesAndWaitsAgainAfter) {
    pd().SetStory(0);
    Send(MsgType::GameStart);
    EXPECT_FALSE(panel->isRunning);  // the story comes first
    pd().SetStory(1);
    // Draws once to learn the value, then seeds again so that the panel draws the same number.
    // This holds only while the panel's draw is the first one after the second seeding.
    engine::Random::InitState(77);
    const float first = engine::Random::Range(60.f, 90.f);
    engine::Random::InitState(77);
    const float start = Now();
    Send(MsgType::GameStart);
    EXPECT_TRUE(panel->isRunning);
    EXPECT_TRUE(panel->skillsObj->activeSelf());
    EXPECT_FLOAT_EQ(panel->time, start + first);
    // Half a second before the due time and half a second after it. A draw of 70 would be checked
    // at 69.5 s and at 70.5 s.
    Seconds(first - 0.5);
    EXPECT_FALSE(BossButton());
    Seconds(1);
    EXPECT_TRUE(BossButton());
    Seconds(30);
    EXPECT_TRUE(BossButton());  // it stays until a boss lives

    creatures()->CreateBoss();
    ASSERT_EQ(creatures()->BossCount(), 1);
    Frames(1);
    EXPECT_FALSE(BossButton());
    // The largest float is a time that never comes, so the button cannot fall due while the boss
    // lives.
    EXPECT_EQ(panel->time, std::numeric_limits<float>::max());
    Seconds(20);
    EXPECT_FALSE(BossButton());
    for (const auto& h : creatures()->creatures) {
        // The largest damage kills at one blow, but the boss is still counted until its death has
        // run its course. The loop below gives that up to 300 frames.
        if (auto* boss = dynamic_cast<game::Boss*>(h.get())) boss->OnInjured(std::numeric_limits<int>::max());
    }
    for (int i = 0; i < 300 && creatures()->BossCount() > 0; ++i)
        Frames(1);
    ASSERT_EQ(creatures()->BossCount(), 0);
    // A new wait from the last boss's death (other draws came between, so only its range is known).
    const float dead = Now();
    Frames(1);
    // The 0.05 allows for the frame that lies between reading the clock and the panel's new draw.
    EXPECT_GE(panel->time, dead + 60 - 0.05f);
    EXPECT_LE(panel->time, dead + 90 + 0.05f);
    EXPECT_FALSE(BossButton());
    Seconds(panel->time - Now() - 0.5);
    EXPECT_FALSE(BossButton());
    Seconds(1);
    EXPECT_TRUE(BossButton());
}

TEST_F(PassPanelTest, TheWaveCountIsCappedAtTheStagesGroups) {
    Send(MsgType::GameStart);
    ASSERT_EQ(data().GetCheckpointConfig(5)->monsterGroup.size(), 3u);
    // Stage 5 has three groups. The counter names the next group, so it runs one ahead: 3 means
    // two waves and a slider at 2/3, while 6 means five waves, cut to 3 of 3 with a full slider.
    creatures()->currentCheckpoint = 5;
    Frames(1);
    EXPECT_EQ(panel->levelText->text, "第 5 关");
    EXPECT_FALSE(panel->fightObj->activeSelf());  // no wave yet
    creatures()->nextMonsterGroup = 3;            // two waves
    Frames(1);
    EXPECT_TRUE(panel->fightObj->activeSelf());
    EXPECT_EQ(panel->curGroupText->text, "2");
    EXPECT_EQ(panel->allGroupText->text, "/3");
    EXPECT_NEAR(panel->groupSlider->value(), 2.f / 3.f, 1e-5f);
    creatures()->nextMonsterGroup = 6;  // five waves of three groups
    Frames(1);
    EXPECT_EQ(panel->curGroupText->text, "3");
    EXPECT_EQ(panel->allGroupText->text, "/3");
    EXPECT_FLOAT_EQ(panel->groupSlider->value(), 1);
}

TEST_F(PassPanelTest, TheSignInOfferComesAClipAndASecondAfterAPassWhenItIsStillDue) {
    Send(MsgType::GameStart);
    RecordPanels();
    // The offer is due one second after the end of the victory clip. The length is read from the
    // clip itself, so the case follows a changed animation.
    const float wait = panel->victory->GetClipLength(PassPanel::kVictoryClip) + 1;
    struct Case {
        const char* rule;
        bool open;  // today's sign-in not yet taken
        int stage;  // saved after the pass
        bool guide;
        bool takenMeanwhile;
        bool offered;
    };
    // Each row after the first breaks one condition. The stage is the one saved after the pass, so
    // 2 means that stage 1 is done and 1 means that it is not.
    const Case cases[] = {
        {"stage 1 passed", true, 2, false, false, true},
        {"taken today", false, 2, false, false, false},
        {"still on stage 1", true, 1, false, false, false},
        {"a tutorial runs", true, 5, true, false, false},
        {"taken during the clip", true, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        shown().clear();
        pd().SetSignFlag(c.open ? 0 : 1);
        pd().SetCheckpoint(c.stage);
        engine::bt::GlobalVariables::SetValue<bool>(game::GuideManager::kRunningVariable, c.guide);
        Send(MsgType::PassLevel);
        EXPECT_TRUE(panel->victory->IsPlaying(PassPanel::kVictoryClip));
        // The timer depends on the sign-in alone. On stage 1 or during a tutorial it starts as
        // well, and those conditions stop the offer only when it runs out. The same late look
        // catches a sign-in taken meanwhile.
        EXPECT_EQ(panel->signTimer() != 0, c.open);
        if (c.takenMeanwhile) pd().SetSignFlag(1);
        // Checks 0.1 s before the end of the wait and 0.1 s after it.
        Seconds(wait - 0.1);
        EXPECT_TRUE(shown().empty());
        Seconds(0.2);
        ASSERT_EQ(shown().size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(shown()[0].name, "SignPanel");
            EXPECT_EQ(shown()[0].layer, 8);
            EXPECT_TRUE(shown()[0].masked);
            // Closed again so that the next row does not find the panel still open.
            Vessmark::UIManager::Instance()->Hide("SignPanel");
        }
    }
}

TEST_F(PassPanelTest, TheGuideIsNotRunningWhileItsVariableIsUndeclared) {
    // Reads false without a declaration, so play without any tutorial counts as free. Nothing in
    // this case may set the variable before this line.
    EXPECT_FALSE(game::GuideManager::Running());
    engine::bt::GlobalVariables::SetValue<bool>(game::GuideManager::kRunningVariable, true);
    EXPECT_TRUE(game::GuideManager::Running());
}

TEST_F(PassPanelTest, TheBossButtonOpensThePreview) {
    // The button starts hidden, so this click must open nothing.
    engine::EventSystem::Get().Click(panel->bossBtn->gameObject());  // a hidden button takes no click
    EXPECT_FALSE(Vessmark::UIManager::Instance()->HasShow("BossInfoPanel"));
    // Shown by hand, which saves waiting out the drawn interval of 60 to 90 s.
    panel->bossBtn->gameObject()->SetActive(true);
    engine::EventSystem::Get().Click(panel->bossBtn->gameObject());
    Vessmark::BaseUI* preview = Vessmark::UIManager::Instance()->FindUI("BossInfoPanel");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->gameObject()->activeSelf());
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(preview), 4);
    ExpectCleanLog();
}

}  // namespace
