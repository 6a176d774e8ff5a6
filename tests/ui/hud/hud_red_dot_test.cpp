// The five red dots: when they are evaluated and what each one tests.
#include "ui/hud/hud_red_dot.h"

#include <gtest/gtest.h>

#include "data/roster/hero_data_manager.h"
#include "tests/ui/hud/hud_fixture.h"
#include "ui/panels/reborn_panel.h"

namespace {

using game::HUDRedDot;
using game::MsgType;

// Tests the component away from the real template: five plain objects under a bare root stand for
// the dots and are bound by hand, in the order castle, wheel, rebirth, task, hero.
class HudRedDotTest : public testing_support::HudTest {
protected:
    HudRedDotTest() {
        // Every hero locked without fragments: none passes until a case says so.
        for (game::HeroData& h : heroes()) {
            h.is_unlock = false;
            h.unlock_debris = 0;
        }
        engine::GameObject* root = engine::GameObject::Create("HUDPanel");
        for (const char* name : {"castle", "wheel", "reborn", "task", "hero"}) {
            engine::GameObject* dot = engine::GameObject::Create(name, root->transform());
            dot->SetActive(false);
            dots.emplace_back(dot);
        }
        // Being enabled already flags a check, but it is evaluated in the next frame. That leaves
        // time to bind the dots after adding the component.
        dot = root->AddComponent<HUDRedDot>();
        dot->battlefieldRedDot = dots[0];
        dot->turntableRedDot = dots[1];
        dot->rebornRedDot = dots[2];
        dot->tastRedDot = dots[3];
        dot->heroRedDot = dots[4];
    }

    // Hands out the manager's own list by reference, so what a case writes into a hero is what the
    // dot reads.
    static std::vector<game::HeroData>& heroes() { return game::HeroDataManager::Instance().LoadHeroList(); }
    bool On(int i) const { return dots[static_cast<size_t>(i)]->activeSelf(); }
    void Evaluate() {
        // Raises the flag by hand and evaluates directly, which spares the table cases the wait
        // for the next whole second.
        dot->needCheck = true;
        dot->Evaluate();
    }

    HUDRedDot* dot = nullptr;
    std::vector<engine::Handle<engine::GameObject>> dots;
};

TEST_F(HudRedDotTest, ChangesWithinASecondGiveOneEvaluationInTheNextWholeSecond) {
    Frames(1);  // the first frame evaluates what enabling flagged
    EXPECT_EQ(dot->evaluations(), 1);
    // Holds the second from which the next evaluation may run: one made in the first frame,
    // shortly after 0, sets it to 1.
    EXPECT_EQ(dot->lastTime, 1);
    Seconds(1.2);  // past 1 s: nothing was flagged
    EXPECT_EQ(dot->evaluations(), 1);
    // Four rounds of two messages and the star message below make nine changes, all before 2 s.
    // They end in one evaluation.
    for (int i = 0; i < 4; ++i) {
        Send(MsgType::GoldChange);
        Send(MsgType::DiamondChange);
        Frames(3);
    }
    Send(MsgType::UpHeroStar);
    EXPECT_EQ(dot->evaluations(), 1);  // still before 2 s
    Seconds(0.5);
    EXPECT_EQ(dot->evaluations(), 2);
    EXPECT_FALSE(dot->needCheck);
    // Three quiet seconds bring no evaluation, since passing time alone does not raise the flag.
    Seconds(3);
    EXPECT_EQ(dot->evaluations(), 2);
    // Switched off it hears nothing; switched on it looks again.
    dot->SetEnabled(false);
    Send(MsgType::GoldChange);
    EXPECT_FALSE(dot->needCheck);
    dot->SetEnabled(true);
    EXPECT_TRUE(dot->needCheck);
}

TEST_F(HudRedDotTest, TheWheelDotFollowsTodaysSpinsAboveLevelFourAndTheRebirthDotAboveNine) {
    struct Case {
        int highest;
        int spins;
        bool canReborn;
        // A false proves that the dot was hidden. A true can mean shown or left alone, because
        // both dots are switched on before each evaluation.
        bool wheel, reborn;  // with both dots shown before
    };
    const Case cases[] = {
        {4, 0, false, true, true},                                 // untouched
        {5, 0, false, true, true},                                 // no spins left: shown; rebirth untouched
        {5, 1, false, false, true},                                // a spin left: hidden
        {9, 1, false, false, true}, {10, 1, false, false, false},  // the rebirth test decides
        {10, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        pd().SetPlayerLevel(c.highest);
        ASSERT_EQ(pd().GetPlayerHighestLevel(), c.highest);
        pd().SetTurntabTimes(c.spins);
        pd().SaveRebornBuffList(c.canReborn ? std::vector<int>{1} : std::vector<int>{});
        pd().SetRebornLevel(1, 1);
        // Adds the difference to the present amount, which brings the diamonds to exactly 1000 or
        // 0 whatever the row before left.
        pd().AddDiamond(c.canReborn ? 1000 - pd().GetDiamond() : -pd().GetDiamond());
        // Makes sure that the setup really gives the wanted rebirth result before the dot is
        // judged by it.
        ASSERT_EQ(game::RebornPanel::Check(), c.canReborn);
        dots[1]->SetActive(true);
        dots[2]->SetActive(true);
        Evaluate();
        EXPECT_EQ(On(1), c.wheel);
        EXPECT_EQ(On(2), c.reborn);
    }
}

TEST_F(HudRedDotTest, TheRebirthTestNeedsAnOwnedAttributeBelowItsTopAndItsPrice) {
    // Attribute 1 costs 60 from level 1 and has ten prices.
    struct Case {
        std::vector<int> owned;
        int level;
        int diamonds;
        bool check;
    };
    // The last row puts an attribute without a table row in front of a good one: the unknown one
    // is passed over and does not end the search.
    const Case cases[] = {
        {{}, 1, 100000, false},                              // nothing owned
        {{1}, 1, 60, true},                                  // the price at level 1
        {{1}, 1, 59, false},      {{1}, 10, 100000, false},  // at the top
        {{99}, 1, 100000, false},                            // no row
        {{99, 1}, 1, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.diamonds);
        pd().SaveRebornBuffList(c.owned);
        // Attribute 1 gets its level even in rows that do not own it, so there the missing
        // ownership alone decides.
        pd().SetRebornLevel(1, c.level);
        pd().AddDiamond(c.diamonds - pd().GetDiamond());
        EXPECT_EQ(game::RebornPanel::Check(), c.check);
    }
}

TEST_F(HudRedDotTest, TheCastleDotNeedsALevelBelowTheLastAndItsPriceInDiamonds) {
    const int last = data().GetBattlefieldMaxLevel();
    const int price = data().GetBattlefieldModelConfig(1)->gold;
    struct Case {
        int level, diamonds;
        bool on;
    };
    // The exact price lights the dot, one diamond less does not, and at the last level no amount
    // helps. As the first row leaves it lit, the second also shows that an evaluation switches it
    // off.
    const Case cases[] = {{1, price, true}, {1, price - 1, false}, {last, 1000000, false}};
    for (const Case& c : cases) {
        pd().SetBattlefieldLevel(c.level);
        pd().AddDiamond(c.diamonds - pd().GetDiamond());
        Evaluate();
        EXPECT_EQ(On(0), c.on) << c.level << " " << c.diamonds;
        // The static check and the dot must agree in each row.
        EXPECT_EQ(HUDRedDot::BattlefieldCheck(), c.on);
    }
    EXPECT_FALSE(On(3));  // a fresh save has nothing to claim
}

// Hero 1: 10 fragments unlock it; star rows (fragments, level limit) (10, 20), (20, 40), (40, 60), (80, 80),
// (9999, 100); growth rows 1 and 2 cost 50 gold.
TEST_F(HudRedDotTest, TheHeroDotFollowsTheHeroTable) {
    struct Case {
        const char* rule;
        bool unlocked;
        int star, level, unlockDebris, starDebris;
        double gold;
        bool on;
    };
    // Each rule has a row that just meets it and one that just misses. At star 1 the level limit
    // is 20, so a hero at 20 gains nothing from 1e12 gold but passes with 10 star fragments. At
    // five stars, level 99 is still under the limit of 100 and gold counts again.
    const Case cases[] = {
        {"locked, enough fragments", false, 1, 1, 10, 0, 0, true},
        {"locked, one short", false, 1, 1, 9, 0, 1e12, false},
        {"level and gold", true, 1, 1, 0, 0, 50, true},
        {"gold one short", true, 1, 1, 0, 0, 49, false},
        {"at the star's level limit", true, 1, 20, 0, 0, 1e12, false},
        {"star fragments", true, 1, 20, 0, 10, 0, true},
        {"star fragments one short", true, 2, 40, 0, 19, 0, false},
        {"five stars, at the top level", true, 5, 100, 0, 9998, 1e15, false},
        {"five stars, below the top level", true, 5, 99, 0, 0, 1e15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The fixture locked the other heroes and took their fragments, so the result is this
        // hero's alone.
        game::HeroData& h = heroes()[0];
        h.is_unlock = c.unlocked;
        h.star = c.star;
        h.hero_level = c.level;
        h.unlock_debris = c.unlockDebris;
        h.star_debris = c.starDebris;
        pd().AddGold(c.gold - pd().GetGold2());
        // CheckHero returns its result and sets the dot as well, so no evaluation is needed here.
        EXPECT_EQ(dot->CheckHero(), c.on);
        EXPECT_EQ(On(4), c.on);
    }
}

TEST_F(HudRedDotTest, AHeroPastItsStarOrGrowthRowsIsSkippedWithOneLine) {
    game::HeroData& broken = heroes()[0];
    broken.is_unlock = true;
    // The star table ends at 5, so star 6 has no row. The huge fragment count would pass if the
    // missing row were taken for a price of nothing.
    broken.star = 6;
    broken.hero_level = 1;
    broken.star_debris = 1000000;
    game::HeroData& next = heroes()[1];
    next.is_unlock = false;
    next.unlock_debris = 10;  // hero 2 passes after the skip
    log().Clear();
    // True comes from hero 2, which shows that the search goes on after the skipped hero.
    EXPECT_TRUE(dot->CheckHero());
    EXPECT_EQ(log().Count(engine::LogType::Warning, "hero 1"), 1);
    // Hero 2 drops out and hero 1 gets a valid star but a level past its growth rows. Now nobody
    // passes, and the skip must again leave a single warning and no error.
    next.unlock_debris = 0;
    broken.star = 1;
    broken.hero_level = 101;
    log().Clear();
    EXPECT_FALSE(dot->CheckHero());
    EXPECT_EQ(log().Count(engine::LogType::Warning, "hero 1"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

}  // namespace
