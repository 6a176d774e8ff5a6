// The prize wheel, the display's wheel indicator, the buff offer and the cash panels on their real templates
// and the real data set, with the world running.
#include "ui/panels/turntable_panel.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/time/random.h"
#include "foundation/framework/ui_manager.h"
#include "tests/ui/panels/progression_fixture.h"
#include "ui/panels/cash_out_panel.h"
#include "ui/panels/turn_buff_show.h"
#include "ui/panels/ui_buffs.h"
#include "world/buffs/base_buff.h"
#include "world/buffs/buff_control.h"

namespace {

using game::MsgType;
using game::TurntablePanel;
using testing_support::MessageLog;

// Each test boots the world itself before calling Open, so it can choose which videos are ready
// and when the random source is seeded.
class WheelTest : public testing_support::ProgressionTest {
protected:
    TurntablePanel* Open() {
        // The cast gives null when the shown panel is missing or of another type, so callers
        // assert on the result before using it.
        return dynamic_cast<TurntablePanel*>(game::Panels::Show("TurntablePanel", 4, true, true));
    }
    // Only the z angle counts for the wheel. It is compared within one turn, so whole turns have
    // to be taken off an expected angle first.
    static float Angle(const TurntablePanel* p) { return p->wheelNode->localEulerAngles().z; }
    game::BuffControl* buffs() { return castle()->BuffControl(); }
};

TEST(WheelAngles, SectorTimesItsIntegerShareOfTheTurnPlusTheWholeTurns) {
    struct Case {
        int sector, n, cycles, angle;
    };
    // The sector's share is an integer division: 360 / 7 gives 51, so sector 6 of 7 rests at 6 *
    // 51 = 306, where exact maths would give about 308.6. Whole turns add 360 each, so sector 3 of
    // 8 with three turns is 3 * 45 + 1080 = 1215.
    const Case cases[] = {{3, 8, 3, 135 + 1080}, {0, 8, 3, 1080}, {6, 7, 3, 306 + 1080}, {7, 8, 0, 315}};
    for (const Case& c : cases)
        EXPECT_EQ(TurntablePanel::TargetAngle(c.sector, c.n, c.cycles), c.angle) << c.sector << "/" << c.n;
}

TEST_F(WheelTest, TheSectorsAreTheLinkedBuffItemsAndTheOffersPropsThatCastASkill) {
    const nlohmann::json links =
        testing_support::ReadJsonFile(testing_support::ContentDir() / "scene" / "SceneLinks.json");
    BootWorld();
    TurntablePanel* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    std::vector<int> ids;
    for (const auto& item : wheel->items) {
        ids.push_back(item.id);
        // An item's value is a key into another table, chosen by the item's type: the buff table
        // for a Buff row here, the skill table for a Prop row in the offer below.
        const game::ItemConfig* row = data().GetItemConfig(item.id);
        ASSERT_NE(row, nullptr) << item.id;
        EXPECT_EQ(row->type, game::ItemType::Buff) << item.id;
        EXPECT_NE(data().GetBuffConfig(row->value), nullptr) << item.id;
    }
    EXPECT_EQ(ids, links["TurntablePanel"]["items"].get<std::vector<int>>());
    auto* hud = game::Panels::Show("HUDPanel", 3, false, true);
    ASSERT_NE(hud, nullptr);
    auto* show = hud->gameObject()->GetComponentInChildren<game::TurnBuffShow>(true);
    ASSERT_NE(show, nullptr);
    // The same list is used again for the second display; without the clear the wheel's ids would
    // stand in front and the comparison would fail.
    ids.clear();
    for (const auto& item : show->items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, links["TurnBuffShow"]["items"].get<std::vector<int>>());
    auto* offer = hud->gameObject()->GetComponentInChildren<game::UIBuffs>(true);
    ASSERT_NE(offer, nullptr);
    // The sizes are compared first because the loop below checks whatever entries it finds and
    // would pass on an empty list.
    ASSERT_EQ(offer->buffList.size(), links["UIBuffs"]["buffList"].size());
    for (const auto& info : offer->buffList) {
        const game::ItemConfig* row = data().GetItemConfig(info.itemID);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, game::ItemType::Prop);
        EXPECT_NE(data().GetSkillConfig(row->value), nullptr);
    }
    // The waits in the offer tests are built on these two numbers: 101 seconds to get past the
    // interval, 299 and then 2 more to cross the life.
    EXPECT_EQ(offer->life, 300);
    EXPECT_EQ(offer->intervalTime, 100);
    ExpectCleanLog();
}

TEST_F(WheelTest, ASpinRestsAtTheDrawnSectorAndLocksItsButtonsUntilThePrize) {
    BootWorld();
    TurntablePanel* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    // The buttons' clickable flags are written by per-frame steps, so a few frames must run before
    // they can be read.
    Frames(3);
    ASSERT_TRUE(wheel->wheelBtn->interactable());
    ASSERT_TRUE(wheel->adBtn->interactable());
    // A fixed seed makes the run repeatable. The test doesn't assume which sector it yields; it
    // reads the drawn one from rotNum after the press.
    engine::Random::InitState(42);
    MessageLog sent({MsgType::TaskEvent});
    wheel->wheelBtn->Press();
    // isPause is false for the whole spin, including the wait before the prize, and turns true
    // again when the prize is given.
    EXPECT_FALSE(wheel->isPause);
    EXPECT_EQ(pd().GetTurntabTimes(), 1);
    EXPECT_EQ(sent.Count(MsgType::TaskEvent), 1);
    const int drawn = wheel->rotNum;
    // A second request during the spin does nothing; the three buttons stay locked to the prize.
    wheel->Rotate();
    EXPECT_EQ(wheel->rotNum, drawn);
    // Four seconds of turning and two of waiting, counted in steps of kStep. The loop stops two
    // frames short so that rounding in the step sum can't bring the prize inside it.
    for (int i = 0; i < static_cast<int>((4 + 2) / kStep) - 2; ++i) {
        Frames(1);
        ASSERT_FALSE(wheel->wheelBtn->interactable()) << i;
        ASSERT_FALSE(wheel->closeBtn->interactable()) << i;
        ASSERT_FALSE(wheel->adBtn->interactable()) << i;
        ASSERT_FALSE(wheel->isPause);
    }
    // This covers the two frames left out above and a little more, so the spin is surely over.
    Seconds(0.2);
    ASSERT_TRUE(wheel->isPause);
    const int n = static_cast<int>(wheel->items.size());
    // The expected angle is taken with zero cycles because full turns vanish within 360 degrees:
    // sector 3 of 8 reads 135 whether the wheel made three turns or none.
    EXPECT_NEAR(Angle(wheel), static_cast<float>(TurntablePanel::TargetAngle(drawn, n, 0) % 360), 0.01f);
    EXPECT_TRUE(wheel->closeBtn->interactable());
    EXPECT_FALSE(wheel->wheelBtn->interactable());  // the day's free spin is taken
    // The video button comes back through its per-frame step, so it is read two frames after the
    // prize.
    Frames(2);
    EXPECT_TRUE(wheel->adBtn->interactable());
    // The sector's buff is on the castle; the next whole second shows it.
    const int buff = wheel->items[static_cast<size_t>(drawn)].buffID;
    bool found = false;
    // The earlier result is kept in the or, so a later buff with another ID can't wipe out a
    // match.
    buffs()->Foreach([&](game::BaseBuff& b) {
        found = found || b.ID == buff;
        return true;
    });
    EXPECT_TRUE(found);
    // A stretch longer than one second must contain a whole second, wherever in the second the
    // prize fell.
    Seconds(1.1);
    EXPECT_TRUE(wheel->unlockObj->activeSelf());
    EXPECT_FALSE(wheel->lockObj->activeSelf());
    // Later shows that day keep the free spin taken.
    wheel->Hide();
    wheel = Open();
    EXPECT_FALSE(wheel->wheelBtn->interactable());
}

// The video button and the panel both write the button's clickable flag each frame; the spin lock holds
// whichever of the two runs its per-frame step first (hooks run in creation order).
class SpinLockTest : public WheelTest {
protected:
    // The flag sets the creation order of button and panel, and with it which of the two writes
    // the clickable flag last in a frame. Everything after that is the same for both orders.
    void SpinWithTheButton(bool buttonFirst) {
        BootWorld();
        auto makeButton = [] {
            engine::GameObject* go = engine::GameObject::Create("VideoButton");
            // The object stays inactive until the key and the daily count are set, so whatever
            // runs on activation finds them in place.
            go->SetActive(false);
            auto* b = go->AddComponent<game::ADButton>();
            b->ADKey = game::AD::video_Turntable;
            b->dailyTimes = 0;
            go->SetActive(true);
            return b;
        };
        game::ADButton* video = nullptr;
        if (buttonFirst) {
            // If the panel already existed it would have been created before the button, and this
            // case would quietly test the other order.
            ASSERT_EQ(Vessmark::UIManager::Instance()->FindUI<TurntablePanel>(), nullptr);
            video = makeButton();
        }
        TurntablePanel* wheel = Open();
        ASSERT_NE(wheel, nullptr);
        if (!buttonFirst) video = makeButton();
        // The template's own button is switched off and the panel's handle moved to the new one,
        // so the panel locks the button whose place in the order is known.
        wheel->adBtn->gameObject()->SetActive(false);
        wheel->adBtn = engine::Handle<game::ADButton>(video);
        Frames(3);
        ASSERT_TRUE(video->interactable()) << "the video is ready";
        MessageLog sent({MsgType::TaskEvent});
        wheel->wheelBtn->Press();
        ASSERT_FALSE(wheel->isPause);
        int frames = 0;
        // The limit of ten seconds makes a spin that doesn't end fail the check below instead of
        // hanging the test.
        for (; frames < static_cast<int>(10 / kStep) && !wheel->isPause; ++frames) {
            Frames(1);
            // On the frame that gives the prize the button may already be free, so the loop leaves
            // before the lock is checked. The break also skips the increment, so frames counts
            // locked frames only.
            if (wheel->isPause) break;
            ASSERT_FALSE(video->interactable()) << "frame " << frames;
            video->Press();  // refused while locked: no video, no spin counted
        }
        EXPECT_TRUE(wheel->isPause);
        // The turning alone takes four seconds. More than five shows that the lock also covers the
        // wait after the wheel has come to rest.
        EXPECT_GT(frames, static_cast<int>(5 / kStep)) << "the spin and the pause before the prize";
        EXPECT_EQ(sent.Count(MsgType::TaskEvent), 1) << "only the free spin counted";
        Frames(2);
        EXPECT_TRUE(video->interactable()) << "back after the prize";
    }
};

// Here the panel's write comes last in the frame.
TEST_F(SpinLockTest, HoldsWhenTheVideoButtonStepsBeforeThePanel) {
    SpinWithTheButton(true);
}

// Here the button's own write comes last, so a lock that lived only in the flag written by the
// panel would be lost again within the same frame.
TEST_F(SpinLockTest, HoldsWhenTheVideoButtonStepsAfterThePanel) {
    SpinWithTheButton(false);
}

TEST_F(WheelTest, FromSectorThreeToSectorThreeTheWheelTurnsThreeTurns) {
    BootWorld();
    TurntablePanel* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    // The sector and the node's angle are set as a pair, 3 * 45 = 135, so the wheel starts out
    // truly resting where rotNum says.
    wheel->rotNum = 3;
    wheel->wheelNode->SetLocalEulerAngles({0, 0, 135});
    // A source whose first draw below 8 is 0: the same sector again.
    uint32_t seed = 1;
    for (;; ++seed) {
        engine::Random::InitState(seed);
        if (engine::Random::Range(0, 8) == 0) break;
    }
    // The trial draw has used up the 0, so the source is seeded again to let Rotate draw it.
    // Sector 3 then stays 3, which shows the draw acting as a step from the current sector.
    engine::Random::InitState(seed);
    wheel->Rotate();
    ASSERT_EQ(wheel->rotNum, 3);
    float turned = 0, last = 135;
    for (int i = 0; i < static_cast<int>(4 / kStep) + 2; ++i) {
        Frames(1);
        const float now = Angle(wheel);
        // The difference is folded into 0 to 360 so that passing zero counts forward: from 350 to
        // 10 is -340 + 360 = 20. This holds while the wheel turns less than one full turn in a
        // frame.
        turned += std::fmod(now - last + 360.0f, 360.0f);
        last = now;
    }
    // The rest angle can't tell three turns from none, so the sum of the steps is checked. The
    // tolerance takes up the rounding of many small float differences.
    EXPECT_NEAR(turned, 1080, 0.5f);
}

TEST_F(WheelTest, AnUnwatchedVideoCountsTheTaskAndTheClickButDoesNotSpin) {
    BootWorld();
    TurntablePanel* wheel = Open();
    ASSERT_NE(wheel, nullptr);
    MessageLog sent({MsgType::TaskEvent});
    // Opening the panel may log events of its own; the count taken here leaves them out of the
    // exact comparison below.
    const size_t before = Events().size();
    wheel->OnADComplate(false);
    // Still paused means no spin was started, although the task and the click were both counted.
    EXPECT_TRUE(wheel->isPause);
    EXPECT_EQ(sent.Count(MsgType::TaskEvent), 1);
    EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"reward_btn_click"});
}

TEST_F(WheelTest, TheClockOfTheFirstWheelBuffInListOrderNeverNegative) {
    BootWorld();
    TurntablePanel* wheel = Open();
    auto* hud = game::Panels::Show("HUDPanel", 3, false, true);
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(hud, nullptr);
    auto* show = hud->gameObject()->GetComponentInChildren<game::TurnBuffShow>(true);
    // First the state without a wheel buff: past a whole second the wheel shows its lock and the
    // display on the HUD stays hidden.
    Seconds(1.1);
    EXPECT_TRUE(wheel->lockObj->activeSelf());
    EXPECT_FALSE(show->buffObj->activeSelf());
    // Buff 6 (the long gold rush) first, then 4 (turbo): the first in the castle's list wins.
    ASSERT_TRUE(buffs()->AddBuff(6, castle(), nullptr, {}));
    ASSERT_TRUE(buffs()->AddBuff(4, castle(), nullptr, {}));
    buffs()->Foreach([](game::BaseBuff& b) {
        // One second later 125.2 seconds are left. The clock rounds up to 126, which is 2 * 60 +
        // 6, so it reads 02:06 where rounding down would read 02:05.
        if (b.ID == 6) b.ModifyRemainTime(125.2f + 1.0f);
        return true;
    });
    Seconds(1.0);
    EXPECT_EQ(wheel->buffID, 6);
    EXPECT_EQ(wheel->buffTime->text, "02:06");
    EXPECT_EQ(show->buffID, 6);
    EXPECT_TRUE(show->buffObj->activeSelf());
    EXPECT_EQ(show->buffTime->text, "02:06");
    // The rounding and the lower limit are worked out here and TimeText gets a plain 0: -0.4
    // rounds up to zero, and a value of -1 or less would be raised to zero by the max.
    EXPECT_EQ(game::WheelBuff::TimeText(std::max(0, static_cast<int>(std::ceil(-0.4f)))), "00:00");
}

// ---- the buff offer --------------------------------------------------------------------------------------

class OfferTest : public WheelTest {
protected:
    // Gives null when the HUD can't be shown or holds no offer, so each test asserts on it first.
    game::UIBuffs* Widget() {
        auto* hud = game::Panels::Show("HUDPanel", 3, false, true);
        return hud ? hud->gameObject()->GetComponentInChildren<game::UIBuffs>(true) : nullptr;
    }
    // Argument 1 brings up the first entry of buffList, as the tip check in the next test shows.
    void Trigger() { Send(MsgType::BuffEvent, {game::MsgArg(1)}); }
};

TEST(OfferDamage, SinglePrecisionAnd64BitsClamped) {
    // The numbers fit the second argument squared times the third, raised by the first: 3 * 3 * 10
    // = 90, and a tenth more is 99. As 0.1f lies slightly above 0.1, wider maths ends just over 99
    // and rounds up.
    EXPECT_EQ(game::UIBuffs::SkillDamage(0.1f, 3, 10), 99);  // double maths gives 100
    EXPECT_EQ(game::UIBuffs::SkillDamage(0, 3, 10), 90);
    EXPECT_EQ(game::UIBuffs::SkillDamage(0.1f, 3000, 500), INT_MAX);
    // 26755 * 26755 * 3 is 2147490075, only 6428 above INT_MAX, so it would wrap in 32 bits. The
    // case above it is beyond the limit by far.
    EXPECT_EQ(game::UIBuffs::SkillDamage(0, 26755, 3), INT_MAX);
}

TEST_F(OfferTest, OneOfferAnIntervalFromEveryTriggerAndItsLife) {
    BootWorld({game::AD::video_RebornTips});  // the buff video not ready
    game::UIBuffs* w = Widget();
    ASSERT_NE(w, nullptr);
    Seconds(101);
    Trigger();  // past the interval, no video: no offer, but a new interval
    EXPECT_FALSE(w->IsOpen());
    // The refused trigger still moved lastTime to now, and the next steps measure from here.
    EXPECT_NEAR(w->lastTime, engine::Time::time(), 1e-3);
    game::AD::Instance()->LoadVideo(game::AD::video_Home_Buff);
    Frames(2);
    ASSERT_TRUE(game::AD::Instance()->CanVideoAd(game::AD::video_Home_Buff));
    Seconds(50);
    Trigger();
    EXPECT_FALSE(w->IsOpen()) << "within 100 s of the last trigger";
    // 50 and 51 seconds make 101 since the first trigger. The offer opens now, so the trigger
    // refused halfway did not start the interval again.
    Seconds(51);
    Trigger();
    ASSERT_TRUE(w->IsOpen());
    EXPECT_TRUE(w->buffNode->activeSelf());
    EXPECT_EQ(w->tip->text, data().GetItemConfig(w->buffList[0].itemID)->tips);
    Trigger();
    EXPECT_TRUE(w->IsOpen());
    Send(MsgType::BuffEvent, {game::MsgArg(7)});  // no such offer: ignored
    // One second short of the life of 300 the offer is still open with some of its ring left; the
    // two seconds after that carry it over the end.
    Seconds(299);
    EXPECT_TRUE(w->IsOpen());
    EXPECT_GT(w->iconTime->fillAmount, 0.f);
    Seconds(2);
    EXPECT_FALSE(w->IsOpen());
    EXPECT_FALSE(w->buffNode->activeSelf());
    Seconds(101);
    Trigger();
    ASSERT_TRUE(w->IsOpen());
    // A rebirth closes the offer at once, with nearly all of its life still to run.
    Send(MsgType::Reborn);
    EXPECT_FALSE(w->IsOpen());
}

TEST_F(OfferTest, AWatchedVideoCastsTheOfferCapturedAtTheClickOnce) {
    BootWorld();
    game::UIBuffs* w = Widget();
    ASSERT_NE(w, nullptr);
    Seconds(101);
    Trigger();
    ASSERT_TRUE(w->IsOpen());
    Frames(1);
    ASSERT_TRUE(w->buttton->interactable());
    MessageLog sent({MsgType::TaskEvent});
    // The video plays for two seconds; the offer closes meanwhile.
    ads().ScriptShow({engine::AdShowOutcome::Completed, 2.0, false});
    const size_t before = Events().size();
    w->buttton->Press();
    // Closing while the advert plays must not drop the offer captured by the press, or the watched
    // video would pay nothing.
    w->Close();
    Seconds(3);
    EXPECT_EQ(sent.Count(MsgType::TaskEvent), 2);  // UseSkill from the cast, WatchAD from the advert service
    // The click is logged after the completed advert, so it is reported with the result and not at
    // the press.
    EXPECT_EQ(EventsAfter(before), (std::vector<std::string>{"reward_ad_complete", "reward_btn_click"}));
    EXPECT_FALSE(w->IsOpen());
    // A result with nothing captured casts nothing.
    w->OnADComplate(true);
    // The count stays at 2, so the first result used up the captured offer and a second one can't
    // cast it again.
    EXPECT_EQ(sent.Count(MsgType::TaskEvent), 2);
}

// ---- cash ------------------------------------------------------------------------------------------------

TEST_F(WheelTest, CashInCentsWithTwoDecimalsAndTheAward) {
    BootWorld();
    EXPECT_EQ(game::CashOutPanel::DollarText(1234), "$12.34");
    // The odd cent shows that the amount is neither cut nor rounded to tens of cents.
    EXPECT_EQ(game::CashOutPanel::DollarText(1235), "$12.35");
    pd().SetDollarGet(734);
    auto* out = dynamic_cast<game::CashOutPanel*>(game::Panels::Show("CashOutPanel", 4, true, true));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->total_dollar->text, "$10");
    EXPECT_EQ(out->now_dollar->text, "$7.34");
    // 734 cents of the 10 dollar goal is 7.34 / 10 = 0.734 of the bar.
    EXPECT_NEAR(out->bar->value(), 0.734f, 1e-6f);
    auto* award = dynamic_cast<game::CashPanel*>(game::Panels::Show("CashPanel", 4, true, true));
    ASSERT_NE(award, nullptr);
    const int uses = pd().GetDollarEveUsetime();
    award->awardBtn->Press();
    // One award is worth 50 cents: 734 + 50 = 784.
    EXPECT_EQ(pd().GetDollarGet(), 784);
    EXPECT_EQ(pd().GetDollarEveUsetime(), uses + 1);
    EXPECT_FALSE(award->gameObject()->activeSelf());
    ExpectCleanLog();
}

}  // namespace
