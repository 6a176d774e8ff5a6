// The hero collection, its cards and the hero detail from their real templates, on the world scene:
// paging and its snap, the order of the cards, the cards' unlock and revive views, the detail's states and
// refusals, the held level-up button, the checks' coalescing and the cached models.
#include "ui/panels/hero_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/util.h"
#include "tests/ui/panels/castle_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/panels/hero_info_panel.h"

namespace {

using game::HeroInfoPanel;
using game::HeroItem;
using game::HeroPanel;
using game::MsgType;
using testing_support::MessageLog;

// Fixture shared by the tests below. Opening, frames, the clock, money and the roster come from
// the castle fixture. The helpers here find a card by hero id, open the detail through that card,
// and reach the roster record that both views draw from. Tests write to that record directly, then
// reopen or refresh a view to see the change.
class HeroPanelTest : public testing_support::PanelTest {
protected:
    // The collection, laid out (its pages arrange their cards after the frame's updates).
    HeroPanel* OpenHeroes() {
        auto* p = Open<HeroPanel>("HeroPanel");
        // One frame must pass before page children and sibling indices can be checked, as the
        // cards are placed on their pages after the frame's updates.
        Frames(1);
        return p;
    }
    // Searches by hero id because item_list is in display order, where unlocked heroes come first.
    // The pointer stays owned by item_list. With no match the test is marked failed and the result
    // is null.
    static HeroItem* Card(HeroPanel* p, int heroId) {
        for (const auto& h : p->item_list) {
            if (h->Hero_id() == heroId) return h.get();
        }
        ADD_FAILURE() << "no card for hero " << heroId;
        return nullptr;
    }
    // Opens the detail as a tap on the card would, so the card passes its own argument, then
    // fetches the panel by type from the UI manager. Null when the hero has no card.
    HeroInfoPanel* Detail(HeroPanel* p, int heroId) {
        HeroItem* card = Card(p, heroId);
        if (!card) return nullptr;
        card->OnHeroInfo();
        return Vessmark::UIManager::Instance()->FindUI<HeroInfoPanel>();
    }
    // Ids start at 1 and the list is indexed from 0, so hero 1 is entry 0 and an id outside the
    // list must not be passed. The result is a reference: writing to it changes the roster itself.
    static game::HeroData& Hero(int id) { return roster().LoadHeroList()[static_cast<size_t>(id - 1)]; }
    // Cached models stay as children of the parent while hidden, so the count adds up the active
    // flags and not the children.
    static int ShownModels(HeroInfoPanel* d) {
        int n = 0;
        for (int i = 0; i < d->hero_show_parent->childCount(); ++i)
            n += d->hero_show_parent->GetChild(i)->gameObject()->activeSelf();
        return n;
    }
};

// ---- paging -------------------------------------------------------------------------------------------

TEST_F(HeroPanelTest, RowsMakePagesWithNineCardsAndTheLastPageHoldsTheRest) {
    struct Case {
        int rows, pages, lastPageCards;
        std::vector<float> targets;
    };
    // Pages are rows divided by nine, rounded up: 19 rows give 9 + 9 + 1. Targets spread evenly
    // from 0 to 1, so three pages stop at 0, 0.5 and 1, while a single page has just the target 0.
    for (const Case& c :
         {Case{10, 2, 1, {0, 1}}, Case{9, 1, 9, {0}}, Case{19, 3, 1, {0, 0.5f, 1}}, Case{0, 0, 0, {}}}) {
        SCOPED_TRACE(c.rows);
        UseHeroRows(c.rows);
        HeroPanel* p = OpenHeroes();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->unlock_hero_length, c.rows);
        EXPECT_EQ(p->max_page, c.pages);
        ASSERT_EQ(p->page_list.size(), static_cast<size_t>(c.pages));
        EXPECT_EQ(p->page_point_list.size(), static_cast<size_t>(c.pages));
        EXPECT_EQ(p->item_list.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(p->unlock_hero_text2->text, "/" + std::to_string(c.rows));
        // With no rows page_list is empty, and calling back() on it would be undefined.
        if (c.pages > 0) {
            EXPECT_EQ(p->page_list.back()->transform()->childCount(), c.lastPageCards);
        }
        for (int i = 0; i < c.pages; ++i)
            EXPECT_FLOAT_EQ(HeroPanel::PageTarget(i, c.pages), c.targets[static_cast<size_t>(i)]) << i;
        // No page: the target stays 0 and a drag's end moves nothing.
        p->OnBeginDrag();
        p->OnEndDrag();
        EXPECT_EQ(p->move_target, 0.f);
        // One page or none leaves no distance between pages to divide by, which could turn the
        // position into NaN. NaN would then spread through later position arithmetic.
        EXPECT_FALSE(std::isnan(p->Position()));
        EXPECT_EQ(HeroPanel::NearestPage(0.3f, c.pages),
                  c.pages < 2 ? 0 : HeroPanel::NearestPage(0.3f, c.pages));
    }
}

TEST_F(HeroPanelTest, ADragEndsOnTheNextPagePastTheThresholdAndBackShortOfIt) {
    struct Case {
        int pages, from;
        float d;
        int to;
    };
    // The threshold is the sensitivity divided by the page count. For three pages it is 0.2 / 3,
    // about 0.067, so -0.05 stays and -0.1 turns the page; for two it is 0.1, so 0.11 turns it. A
    // turn past the first or last page is held there, as in page 2 of 3 moved by 0.1.
    for (const Case& c : {Case{3, 2, 0.1f, 2}, Case{3, 1, -0.05f, 1}, Case{3, 1, -0.1f, 0},
                          Case{1, 0, 0.9f, 0}, Case{1, 0, -0.9f, 0}, Case{2, 0, 0.11f, 1}}) {
        EXPECT_EQ(HeroPanel::DragEndPage(c.from, c.d, c.pages, 0.2f), c.to)
            << c.pages << " pages from " << c.from << " by " << c.d;
    }
    // A position halfway between two pages belongs to the lower one.
    EXPECT_EQ(HeroPanel::NearestPage(0.25f, 3), 0);
    // With three pages the position is scaled by 2: 0.75 becomes 1.5, a tie that goes down to page
    // 1, and 0.76 becomes 1.52, which goes up to page 2.
    EXPECT_EQ(HeroPanel::NearestPage(0.75f, 3), 1);
    EXPECT_EQ(HeroPanel::NearestPage(0.76f, 3), 2);
    // The panel's own drag: three pages, from page 1 by -0.1 goes to page 0.
    UseHeroRows(19);
    HeroPanel* p = OpenHeroes();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->sensitivity, 0.2f);
    EXPECT_FLOAT_EQ(p->smooting, 4);
    p->SetPageIndex(1, false);
    // The drag's start has to be recorded before the position moves, since the end compares
    // against it. Page 1 rests at 0.5, so the move to 0.4 is the -0.1 that passes the threshold.
    p->OnBeginDrag();
    EXPECT_EQ(p->sliderIndex, 1);
    p->SetPosition(0.4f);
    p->OnEndDrag();
    EXPECT_EQ(p->move_target, 0.f);
    // The page points follow the page chosen at the drag's end, without waiting for the snap to
    // arrive.
    EXPECT_TRUE(p->page_point_list[0]->activeSelf());
    EXPECT_FALSE(p->page_point_list[1]->activeSelf());
}

TEST_F(HeroPanelTest, TheSnapEndsExactlyOnItsTargetAndWaitsWhileADragIsUnderWay) {
    UseHeroRows(19);
    HeroPanel* p = OpenHeroes();
    ASSERT_NE(p, nullptr);
    p->SetPosition(0.5f);
    p->OnBeginDrag();
    p->SetPosition(0.56f);  // short of 0.2 / 3: back to the middle page
    p->OnEndDrag();
    ASSERT_EQ(p->move_target, 0.5f);
    // The flag is set by hand so that the earlier target of 0.5 is still pending. Snap must leave
    // the position alone, or it would pull the page from under the finger.
    p->is_start_drag = true;  // a new drag began
    p->Snap(0.1f);
    EXPECT_FLOAT_EQ(p->Position(), 0.56f);
    p->is_start_drag = false;
    float last = p->Position();
    // The limit of 100 steps keeps a snap that never settles from hanging the test; it would fail
    // on stop_move below instead.
    for (int i = 0; i < 100 && !p->stop_move; ++i) {
        p->Snap(1.0f / 60);
        EXPECT_LE(p->Position(), last);  // straight towards it, never past
        EXPECT_GE(p->Position(), 0.5f);
        last = p->Position();
    }
    EXPECT_TRUE(p->stop_move);
    // The comparison is exact on purpose. Closing part of the gap at each step could stop just
    // short of 0.5, so the snap has to finish on the target value itself.
    EXPECT_EQ(p->Position(), 0.5f);
}

TEST_F(HeroPanelTest, CardsGoUnlockedFirstByQualityAndStarWithEqualKeysInTableOrder) {
    Boot();
    // Unlocked out of table order, with 2 before 1, so that finding 1 ahead of 2 shows the tie is
    // settled by the table and not by the order of unlocking.
    for (int id : {2, 1, 4, 7})
        Unlock(id);
    HeroPanel* p = OpenHeroes();
    ASSERT_NE(p, nullptr);
    std::vector<int> order;
    for (const auto& h : p->item_list)
        order.push_back(h->Hero_id());
    // 7: quality 3 star 2; 4: quality 2 star 1; 1 and 2: quality 1 star 1, table order; then the locked.
    EXPECT_EQ(order, (std::vector<int>{7, 4, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12}));
    // Position i in the sorted list goes to page i / 9, slot i % 9. Entry 9, hero 10, is therefore
    // the first card of the second page.
    for (size_t i = 0; i < p->item_list.size(); ++i) {
        EXPECT_EQ(p->item_list[i]->transform()->parent(), p->page_list[i / 9]->transform()) << i;
        EXPECT_EQ(p->item_list[i]->transform()->GetSiblingIndex(), static_cast<int>(i % 9)) << i;
        EXPECT_EQ(p->item_list[i]->gameObject()->name(), "hero_" + std::to_string(order[i]));
    }
    EXPECT_EQ(p->unlock_hero_text->text, "4");
    ExpectCleanLog();
}

// ---- cards --------------------------------------------------------------------------------------------

TEST_F(HeroPanelTest, TheRevivePriceIsReckonedInSinglePrecision) {
    struct Case {
        int level, star, price;
    };
    // The price is the level times 0.1f, rounded up, plus 5 for each star. Level 11 at star 1
    // gives 2 + 5 = 7, and level 20 at star 2 gives 2 + 10 = 12. Levels 10 and 20 are the edges
    // where the precision decides the result.
    for (const Case& c : {Case{1, 1, 6}, Case{10, 1, 6}, Case{11, 1, 7}, Case{20, 2, 12}})
        EXPECT_EQ(HeroItem::RevivalCoastOf(c.level, c.star), c.price) << c.level << "/" << c.star;
    // The same constant widened to double would charge one more at whole tenths.
    EXPECT_EQ(static_cast<int>(std::ceil(10 * static_cast<double>(0.1f))) + 5, 7);
    EXPECT_EQ(static_cast<int>(std::ceil(20 * static_cast<double>(0.1f))) + 10, 13);
}

TEST_F(HeroPanelTest, TheCountdownRedrawsWithTheSecondShowsZeroOnceAndRevives) {
    Boot();
    Unlock(1);
    roster().SetHeroHP(1, 0);  // level 1, star 1: 70 s
    // Kept in a local because reviving resets the record's reviveTime to 0.
    const int reviveAt = Hero(1).reviveTime;
    HeroPanel* p = OpenHeroes();
    HeroItem* card = Card(p, 1);
    ASSERT_TRUE(card->revivalNode->activeSelf());
    EXPECT_FALSE(card->infoNode->activeSelf());
    EXPECT_EQ(card->revivalDiamond->text, "6");
    std::vector<std::string> texts;
    // Stores a text only when it differs from the last one, so three frames within a second leave
    // one entry. The final list then shows both the order and that no value came back.
    auto record = [&] {
        if (texts.empty() || texts.back() != card->revivalTime->text)
            texts.push_back(card->revivalTime->text);
    };
    // 67 of the 70 seconds pass at once, leaving 3. The four rounds below then draw at 3, 2, 1 and
    // 0 seconds left.
    clock().Advance(67);
    for (int s = 0; s < 4; ++s) {
        for (int f = 0; f < 3; ++f) {  // several frames inside each second
            Frames(1);
            record();
        }
        clock().Advance(1);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"复活时间：3S", "复活时间：2S", "复活时间：1S", "复活时间：0S"}));
    // The last Advance is not followed by a frame. The revival checked below therefore took place
    // in the frames at reviveAt itself, while the text read 0.
    EXPECT_EQ(game::Util::CurrentTimeToSeconds(), reviveAt + 1);
    EXPECT_FALSE(Hero(1).IsDead());
    EXPECT_EQ(Hero(1).reviveTime, 0);
    EXPECT_TRUE(card->infoNode->activeSelf());
    EXPECT_FALSE(card->revivalNode->activeSelf());

    // A frame that jumps two seconds past the revive moment still revives the card.
    roster().SetHeroHP(1, 0);
    // The hero died again after the card had returned to its info view, so the card is redrawn
    // before the clock jumps.
    card->Refresh();
    clock().Advance(Hero(1).reviveTime - game::Util::CurrentTimeToSeconds() + 2);
    Frames(1);
    // Two seconds late, the remaining time would be -2; the text must stop at 0.
    EXPECT_EQ(card->revivalTime->text, "复活时间：0S");
    EXPECT_EQ(Hero(1).reviveTime, 0);
    EXPECT_FALSE(card->revivalNode->activeSelf());
}

TEST_F(HeroPanelTest, ALockedHeroWithItsFragmentsOffersUnlockAndCarriesTheSurplusToItsStar) {
    Boot();
    const int need = data().GetHeroConfig(2)->itemNum;
    roster().AddDebris(2, need);
    // Five more than the unlock needs, so the surplus can be followed after the unlock.
    roster().AddDebris(3, data().GetHeroConfig(3)->itemNum + 5);
    HeroPanel* p = OpenHeroes();
    HeroItem* two = Card(p, 2);
    EXPECT_TRUE(two->unlock_mask->activeSelf());
    EXPECT_TRUE(two->unlock_eff->activeSelf());
    EXPECT_FALSE(two->info_btn->activeSelf());
    EXPECT_TRUE(two->lockMask->activeSelf());
    // The gray look is a material set on the icon. Unlocking has to set it back to null, which is
    // checked further down for hero 3.
    EXPECT_EQ(two->icon->material.get(), two->grayMat.get());
    ASSERT_NE(two->grayMat.get(), nullptr);
    EXPECT_TRUE(two->grayMat->grayscale);
    EXPECT_EQ(two->collect_num->text, std::to_string(need) + " / " + std::to_string(need));
    // One fragment short: no offer.
    HeroItem* four = Card(p, 4);
    EXPECT_FALSE(four->unlock_mask->activeSelf());
    EXPECT_TRUE(four->info_btn->activeSelf());

    HeroItem* three = Card(p, 3);
    Click(three, "unlock_mask");
    EXPECT_TRUE(Hero(3).is_unlock);
    // The unlock takes its price from unlock_debris and moves the remaining 5 to star_debris,
    // leaving the first counter at 0 so that nothing is counted twice.
    EXPECT_EQ(Hero(3).star_debris, 5);
    EXPECT_EQ(Hero(3).unlock_debris, 0);
    EXPECT_FALSE(three->unlock_mask->activeSelf());
    EXPECT_FALSE(three->unlock_eff->activeSelf());
    EXPECT_EQ(three->icon->material.get(), nullptr);
    // Once unlocked, the card measures fragments against the next star and no longer against the
    // unlock. Star rows are indexed by star - 1, so a hero at star 1 reads row 0.
    const int starNeed = data().GetHeroConfig(3)->starConfig[0]->itemNum;
    EXPECT_EQ(three->collect_num->text, "5 / " + std::to_string(starNeed));
    EXPECT_EQ(p->unlock_hero_text->text, "1");

    // At star 5 there is no further star to collect for, so a fixed text replaces the count.
    Hero(3).star = 5;
    three->Refresh();
    EXPECT_EQ(three->collect_num->text, "最高星级");
    ExpectCleanLog();
}

TEST_F(HeroPanelTest, BadRowsAndRecordsNeverDivideByZeroOrIndexPastTheirLists) {
    UseContent([](const std::string& type, nlohmann::json& rows) {
        if (type == "HeroConfig") SetRow(rows, 5, "itemNum", 0);
    });
    Boot();
    // Written before the panel opens, so that the first drawing of the card already meets the bad
    // star.
    Hero(6).star = 9;  // a saved star past 5
    HeroPanel* p = OpenHeroes();
    EXPECT_FLOAT_EQ(Card(p, 5)->slider->fillAmount, 1.f);  // a need of 0 reads full
    EXPECT_EQ(log().Count(engine::LogType::Warning), 1);   // the clamped star, once
    EXPECT_EQ(Card(p, 6)->stars.size(), 5u);
    // A card whose roster record is gone hides (the roster's error is its one line).
    roster().LoadHeroList().pop_back();
    HeroItem* twelve = Card(p, 12);
    twelve->Init(12, p);
    EXPECT_FALSE(twelve->gameObject()->activeSelf());
    EXPECT_EQ(log().Count(engine::LogType::Error), 1);
    // The detail without its argument: one line and it hides.
    auto* detail = Open<HeroInfoPanel>("HeroInfoPanel", 5);
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->gameObject()->activeSelf());
    // The count runs over the whole test: one warning for the clamped star and one for the detail.
    EXPECT_EQ(log().Count(engine::LogType::Warning), 2);
}

// ---- the detail ---------------------------------------------------------------------------------------

TEST_F(HeroPanelTest, TheDetailShowsEachStateOfTheHero) {
    Boot();
    const game::HeroConfig* hc = data().GetHeroConfig(1);
    roster().AddDebris(1, hc->itemNum);  // locked, with its fragments
    HeroPanel* p = OpenHeroes();
    struct Case {
        const char* state;
        bool unlocked;
        int level, star, starDebris;
        const char* starText;
        bool upShown, maxText, lockTip;
    };
    // Level limits belong to stars. Row 0 caps a star 1 hero and row 4 a star 5 hero, whose cap is
    // the hero's last level.
    const int limit1 = hc->starConfig[0]->levelLimit;
    const int limit5 = hc->starConfig[4]->levelLimit;
    // The two limits look different. Below star 5 the level button gives way to the limit text,
    // because a star-up lifts the cap. At star 5 the button stays visible but cannot be clicked.
    const Case cases[] = {
        {"locked", false, 1, 1, 0, "解锁", false, false, true},
        {"below the limit", true, 1, 1, hc->starConfig[0]->itemNum, "升阶", true, false, false},
        {"at the limit below star 5", true, limit1, 1, hc->starConfig[0]->itemNum, "升阶", false, true,
         false},
        {"star 5 at its last level", true, limit5, 5, 0, "最大星级", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        game::HeroData& h = Hero(1);
        h.is_unlock = c.unlocked;
        h.hero_level = c.level;
        h.star = c.star;
        h.star_debris = c.starDebris;
        // Money is added on each pass so that cost never disables a button, and the state of the
        // hero alone decides what is shown.
        pd().AddDiamond(1000);
        pd().AddGold(1e12);
        HeroInfoPanel* d = Detail(p, 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->up_star_text->text, c.starText);
        EXPECT_EQ(d->up_btn->gameObject()->activeSelf(), c.upShown);
        EXPECT_EQ(d->max_level_text->activeSelf(), c.maxText);
        EXPECT_EQ(d->lock_tip->activeSelf(), c.lockTip);
        EXPECT_EQ(d->lv_obj->activeSelf(), c.unlocked);
        EXPECT_EQ(d->left_lv->text, "LV." + std::to_string(c.level));
        if (c.star == 5) {
            EXPECT_FALSE(d->up_star_btn->gameObject()->activeSelf());
            EXPECT_EQ(d->up_cost->text, "Max");
            EXPECT_EQ(d->lup_cost->text, "最高等级");
            EXPECT_FALSE(d->up_btn->interactable());
            EXPECT_EQ(d->hp_up->text, "");
        } else {
            EXPECT_TRUE(d->up_star_btn->interactable());
            // This button serves both unlock and star-up. A listener left over from an earlier
            // opening would make one click act twice, so exactly one may remain.
            EXPECT_EQ(d->up_star_btn->onClick.listenerCount(), 1);
        }
        d->OnClose();
    }
}

TEST_F(HeroPanelTest, RefusalsToastAndChangeNothing) {
    Boot();
    HeroPanel* p = OpenHeroes();
    struct Case {
        const char* state;
        bool unlocked;
        int level, star, starDebris, unlockDebris;
        double gold;
        int diamonds;
        // The action is called directly on the panel and not through its button, so the method's
        // own refusal is tested even in states where the button cannot be clicked.
        void (HeroInfoPanel::*action)();
        const char* toast;
    };
    const game::HeroConfig* hc = data().GetHeroConfig(1);
    const int starNeed = hc->starConfig[0]->itemNum;
    const int limit1 = hc->starConfig[0]->levelLimit;
    const int limit5 = hc->starConfig[4]->levelLimit;
    // Where several conditions apply, the others are met so that the toast names one cause. "star
    // short" has 1000 diamonds but lacks one fragment; "diamonds short" has the fragments but
    // lacks one diamond.
    const Case cases[] = {
        {"unlock short", false, 1, 1, 0, hc->itemNum - 1, 0, 0, &HeroInfoPanel::OnUnlock, "解锁碎片不足"},
        {"star short", true, 1, 1, starNeed - 1, 0, 0, 1000, &HeroInfoPanel::OnUpStar, "升星碎片不足"},
        {"gold short", true, 1, 1, 0, 0, 1, 0, &HeroInfoPanel::OnUp, "金币不足"},
        {"level limit", true, limit1, 1, 0, 0, 1e12, 0, &HeroInfoPanel::OnUp, "升星以获得更高等级"},
        {"top level", true, limit5, 5, 0, 0, 1e12, 0, &HeroInfoPanel::OnUp, "最大等级"},
        {"top star", true, 1, 5, 0, 0, 0, 1000, &HeroInfoPanel::OnUpStar, "最大等级"},
        {"diamonds short", true, 1, 1, starNeed, 0, 0, hc->starConfig[0]->diamod - 1,
         &HeroInfoPanel::OnUpStar, "魔晶不足！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        game::HeroData& h = Hero(1);
        h.is_unlock = c.unlocked;
        h.hero_level = c.level;
        h.star = c.star;
        h.star_debris = c.starDebris;
        h.unlock_debris = c.unlockDebris;
        // Adding the difference sets the balance exactly, with a negative amount when the previous
        // case left more.
        pd().AddGold(c.gold - pd().GetGold2());
        pd().AddDiamond(c.diamonds - pd().GetDiamond());
        HeroInfoPanel* d = Detail(p, 1);
        ASSERT_NE(d, nullptr);
        // A copy, while h still refers to the live record; with a reference here the comparisons
        // below would compare the record with itself.
        const game::HeroData before = h;
        (d->*c.action)();
        EXPECT_EQ(Toasts().back(), c.toast);
        EXPECT_EQ(h.hero_level, before.hero_level);
        EXPECT_EQ(h.star, before.star);
        EXPECT_EQ(h.star_debris, before.star_debris);
        EXPECT_EQ(h.is_unlock, before.is_unlock);
        EXPECT_EQ(pd().GetDiamond(), c.diamonds);
        EXPECT_DOUBLE_EQ(pd().GetGold2(), c.gold);
        if (std::string(c.state) == "diamonds short") {
            // Enough fragments alone leave the button unclickable, the frame rule too.
            EXPECT_TRUE(d->star_up_obj->activeSelf());
            EXPECT_FALSE(d->up_star_btn->interactable());
            Frames(1);
            EXPECT_FALSE(d->up_star_btn->interactable());
        }
        d->OnClose();
    }
}

TEST_F(HeroPanelTest, TheSkillCooldownShowsInItsGeneralForm) {
    // One cooldown has a fraction and one is whole: 1.5 must keep its decimal and 2.0 must appear
    // as "2", without trailing zeros.
    UseContent([](const std::string& type, nlohmann::json& rows) {
        if (type == "SkillConfig") {
            SetRow(rows, 1, "cd", 1.5);
            SetRow(rows, 3, "cd", 2.0);
        }
    });
    Boot();
    HeroPanel* p = OpenHeroes();
    struct Case {
        int hero, skill;
        const char* shown;
    };
    for (const Case& c : {Case{1, 1, "1.5"}, Case{2, 3, "2"}}) {
        // Confirms by pointer that the hero really uses the edited skill row. If the tables paired
        // them differently, the test would stop here and not at a puzzling text.
        ASSERT_EQ(data().GetHeroSkillConfig(c.hero, 1, Hero(c.hero).star), data().GetSkillConfig(c.skill));
        HeroInfoPanel* d = Detail(p, c.hero);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->speed->text, c.shown);
        d->OnClose();
    }
}

TEST_F(HeroPanelTest, AHeldLevelUpRepeatsEveryIntervalAndStopsWhenItMay) {
    Boot();
    Unlock(1);
    HeroPanel* p = OpenHeroes();
    pd().AddGold(1e12);
    HeroInfoPanel* d = Detail(p, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->interval, 0.3f);
    auto& events = engine::EventSystem::Get();
    // The press goes through the event system at the button's place on screen, so the down, up and
    // click handlers all run as they would for a real touch.
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(d->up_btn->gameObject());
    // 1.1 s held: three repeats, and the release clicks.
    events.PointerDown(at);
    EXPECT_TRUE(d->isDown);
    // At 0.3 s an interval, 1.1 s holds repeats at 0.3, 0.6 and 0.9. They take the hero from level
    // 1 to 4, and the click on release makes it 5.
    Seconds(1.1);
    EXPECT_EQ(Hero(1).hero_level, 4);
    events.PointerUp(at);
    EXPECT_FALSE(d->isDown);
    EXPECT_EQ(Hero(1).hero_level, 5);

    // No repeat while the button is hidden, switched off or not clickable.
    for (int blocker = 0; blocker < 3; ++blocker) {
        SCOPED_TRACE(blocker);
        d->Refresh();
        // Called directly, so no click follows the release and the repeat is the one thing that
        // could raise the level. The button is blocked after the press, since the hold must stop
        // while already running.
        d->OnUpLevelBtnDown();
        if (blocker == 0) d->up_btn->gameObject()->SetActive(false);
        if (blocker == 1) d->up_btn->SetEnabled(false);
        if (blocker == 2) d->up_btn->SetInteractable(false);
        const int level = Hero(1).hero_level;
        Seconds(1.0);
        EXPECT_EQ(Hero(1).hero_level, level);
        d->OnUpLevelBtnUp();
        // All three switches are restored because a pass changes just one of them, and the next
        // pass must start from a working button.
        d->up_btn->gameObject()->SetActive(true);
        d->up_btn->SetEnabled(true);
        d->up_btn->SetInteractable(true);
    }

    // Gold for two more levels: the press stops at "金币不足".
    const auto& growth = data().GetHeroConfig(1)->growthConfig;
    const int lv = Hero(1).hero_level;
    // The cost of leaving level n is in row n - 1, so from level 5 the next two levels are paid
    // from rows 4 and 5.
    const double two = growth[static_cast<size_t>(lv - 1)]->gold + growth[static_cast<size_t>(lv)]->gold;
    pd().AddGold(two - pd().GetGold2());
    d->Refresh();
    d->OnUpLevelBtnDown();
    // 1.5 s leaves time for more than two repeats, so it is the empty purse that ends the run
    // after two.
    Seconds(1.5);
    d->OnUpLevelBtnUp();
    EXPECT_EQ(Hero(1).hero_level, lv + 2);
    EXPECT_FALSE(d->up_btn->interactable());

    // At the star's limit the button goes and the repeat with it.
    pd().AddGold(1e12);
    // One level below the cap, so the first repeat reaches it and the remaining time shows that no
    // further level is added.
    Hero(1).hero_level = data().GetHeroConfig(1)->starConfig[0]->levelLimit - 1;
    d->Refresh();
    d->OnUpLevelBtnDown();
    Seconds(1.5);
    d->OnUpLevelBtnUp();
    EXPECT_EQ(Hero(1).hero_level, data().GetHeroConfig(1)->starConfig[0]->levelLimit);
    EXPECT_FALSE(d->up_btn->gameObject()->activeSelf());
    EXPECT_TRUE(d->max_level_text->activeSelf());
}

TEST_F(HeroPanelTest, ChecksRunOnceAFrameAndEachDiamondSpendIsAnnounced) {
    Boot();
    Unlock(1);
    // Gold is brought to 0 so the red dot starts off, and the frame after opening lets pending
    // checks finish before the counter is read.
    pd().AddGold(-pd().GetGold2());
    HeroPanel* p = OpenHeroes();
    Frames(1);
    ASSERT_FALSE(Card(p, 1)->redDot->activeSelf());
    const int before = p->redHotChecks();
    pd().AddGold(1e9);
    // Three messages in one frame may only mark the check as pending. The next frame runs it once
    // and clears the flag, so a burst of changes costs a single pass.
    for (int i = 0; i < 3; ++i)
        Send(MsgType::GoldChange);
    EXPECT_EQ(p->checkFlag, 2);
    EXPECT_EQ(p->redHotChecks(), before);  // not inside the handlers
    EXPECT_FALSE(Card(p, 1)->redDot->activeSelf());
    Frames(1);
    EXPECT_EQ(p->redHotChecks(), before + 1);
    EXPECT_EQ(p->checkFlag, 0);
    EXPECT_TRUE(Card(p, 1)->redDot->activeSelf());

    MessageLog diamonds{MsgType::DiamondChange};
    const game::StarConfig* row = data().GetHeroConfig(1)->starConfig[0];
    Hero(1).star_debris = row->itemNum;
    // Sets the balance to the star's price plus 100, so that exactly 100 is left after the
    // star-up.
    pd().AddDiamond(row->diamod + 100 - pd().GetDiamond());
    HeroInfoPanel* d = Detail(p, 1);
    ASSERT_TRUE(d->up_star_btn->interactable());
    Click(d, "Window/up_star_btn");
    EXPECT_EQ(Hero(1).star, 2);
    EXPECT_EQ(pd().GetDiamond(), 100);
    EXPECT_EQ(diamonds.Count(MsgType::DiamondChange), 1);
    d->OnClose();
    roster().SetHeroHP(1, 0);
    // The card is redrawn after the hero's death so that its revive button is showing when it is
    // clicked.
    Card(p, 1)->Refresh();
    Frames(1);
    Click(Card(p, 1), "revivalNode/revivalBtn");
    EXPECT_FALSE(Hero(1).IsDead());
    // Level 1 at star 2 costs 1 + 10 = 11, which leaves 89 of the 100 diamonds.
    EXPECT_EQ(pd().GetDiamond(), 100 - game::HeroItem::RevivalCoastOf(1, 2));
    EXPECT_EQ(diamonds.Count(MsgType::DiamondChange), 2);
}

TEST_F(HeroPanelTest, AReopenedDetailShowsOneModelAfterAStarUpAndTheEndOfRunHide) {
    Boot();
    Unlock(1);
    HeroPanel* p = OpenHeroes();
    HeroInfoPanel* d = Detail(p, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ShownModels(d), 1);
    // Model paths are indexed by star - 1, so star 1 opens with entry 0 and star 2, after the
    // reopening below, with entry 1.
    EXPECT_EQ(d->path, data().GetHeroConfig(1)->uiRes[0]);
    Hero(1).star_debris = data().GetHeroConfig(1)->starConfig[0]->itemNum;
    pd().AddDiamond(1000);
    d->Refresh();
    d->OnUpStar();
    EXPECT_EQ(ShownModels(d), 1);  // the model of the star at opening stays
    // Hides the panels without going through the detail's OnClose, so the first model may still be
    // active when the detail is opened again.
    Vessmark::UIManager::Instance()->HideAllExcept({"HUDPanel"});
    p = OpenHeroes();
    d = Detail(p, 1);
    EXPECT_EQ(d->path, data().GetHeroConfig(1)->uiRes[1]);
    EXPECT_EQ(ShownModels(d), 1);
    // Both stars' models remain cached, which is why the shown count above matters: the old one
    // must be hidden when the new one appears.
    EXPECT_EQ(d->hero_model_map.size(), 2u);
    ExpectCleanLog();
}

}  // namespace
