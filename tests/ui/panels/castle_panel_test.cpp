// The castle panel, its slot rows, the hero picker and the castle preview from their real templates, on
// the world scene: a chosen hero stands on the castle, a taken-off one leaves it.
#include "ui/panels/castle_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/framework/ui_manager.h"
#include "tests/ui/panels/castle_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/panels/hero_choose_panel.h"
#include "ui/panels/preview_panel.h"

namespace {

using game::CastleItem;
using game::CastlePanel;
using game::HeroChoosePanel;
using game::HeroPosChooseType;
using game::HeroType;
using game::MsgType;
using testing_support::MessageLog;
using testing_support::Timeline;

// Drives the castle panel, the hero picker and the preview by clicks and messages, then compares
// what they show with the stored player data and the creatures in the world. A click on a slot row
// opens the picker for that slot; a click on a picker row stores the hero, hides the picker and
// makes the castle set up the creature. Slots count from 0, and a stored hero id of 0 means an
// empty slot. Tests that need small or long tables install them before Boot, and the rest run on
// the real content.
class CastlePanelTest : public testing_support::PanelTest {
protected:
    CastlePanel* OpenCastle() { return Open<CastlePanel>("CastlePanel"); }
    // Rows are in slot order; at() throws on a missing row instead of reading past the list.
    static CastleItem* Row(CastlePanel* p, int i) { return p->item_list.at(static_cast<size_t>(i)).get(); }
    HeroChoosePanel* OpenPicker(int slot, HeroType type) {
        // The picker's argument is a list holding the slot and then the hero class, each as its
        // own type.
        return Open<HeroChoosePanel>("HeroChoosePanel", 4, std::any(std::vector<std::any>{slot, type}));
    }
    // The picker's rows: "hero_<id>:<label>" in order.
    static std::vector<std::string> Rows(HeroChoosePanel* p) {
        std::vector<std::string> out;
        for (const auto& h : p->item_list) {
            const game::HeroChooseItem* r = h.get();
            // A row that went back to the pool but stayed in the list would be switched off and
            // fail here.
            EXPECT_TRUE(r->gameObject()->activeSelf());
            out.push_back(r->gameObject()->name() + ":" + r->btn_text->text);
        }
        return out;
    }
};

TEST_F(CastlePanelTest, SlotsOpenAtTheirLevelAndTheBarFollowsTheCastleLook) {
    UseSmallCastle();
    Boot();
    // Levels 1 and 2 share the first look, 3 and 4 the second, and 5 has the third to itself.
    // Level 2 therefore opens the two slots with limit 1 and leaves the one with limit 3 locked.
    pd().SetBattlefieldLevel(2);
    CastlePanel* p = OpenCastle();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->pos_count, 3);
    ASSERT_EQ(p->item_list.size(), 3u);
    EXPECT_EQ(Row(p, 0)->state(), HeroPosChooseType::Unlock);
    EXPECT_EQ(Row(p, 1)->state(), HeroPosChooseType::Unlock);
    EXPECT_EQ(Row(p, 2)->state(), HeroPosChooseType::Lock);
    EXPECT_EQ(Row(p, 2)->lock_text->text, "城堡等级3级解锁");
    EXPECT_TRUE(Shows(Row(p, 2)->locking.get()));
    EXPECT_FALSE(Shows(Row(p, 2)->unlock.get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(p, i)->gameObject()->name(), "slot_" + std::to_string(i));
    EXPECT_EQ(Row(p, 1)->hero_type, HeroType::Archer);
    const char* mini[] = {"LV.1", "LV.1", "LV.3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p->pos_lv_list[static_cast<size_t>(i)]->text, mini[i]);
        EXPECT_EQ(Shows(p->pos_lock_list[static_cast<size_t>(i)].get()), i == 2);
        EXPECT_EQ(Shows(p->pos_open_list[static_cast<size_t>(i)].get()), i != 2);
    }
    // The current look begins at level 1 and the next at level 3, so level 2 stands halfway: (2 -
    // 1) / (3 - 1) = 0.5. The right-hand label names that next level, 3.
    EXPECT_FLOAT_EQ(p->bar->value(), 0.5f);
    EXPECT_EQ(p->lv->text, "LV:2");
    EXPECT_EQ(p->lv_max->text, "LV:3");
    const game::BattlefieldCfg* two = data().GetBattlefieldModelConfig(2);
    EXPECT_EQ(p->blood->text, std::to_string(two->hp));
    // This label shows the gain from the next level, not its total.
    EXPECT_EQ(p->up_blood->text, std::to_string(data().GetBattlefieldModelConfig(3)->hp - two->hp));
    // The price of leaving a level stands in that level's own row, in the gold column, though it
    // is paid in diamonds.
    EXPECT_EQ(p->cost_diamond->text, std::to_string(two->gold));
    EXPECT_EQ(p->icon->sprite.get(), engine::Resources::Load<engine::Sprite>(two->icon));

    // The last look has a single level: the bar stands full; the top offers nothing.
    pd().SetBattlefieldLevel(5);
    // With plenty of diamonds, only the top level can be the reason for the disabled button.
    pd().AddDiamond(100000);
    p->Refresh();
    EXPECT_FLOAT_EQ(p->bar->value(), 1.f);
    EXPECT_EQ(p->lv_max->text, "LV:5");
    EXPECT_EQ(p->cost_diamond->text, "Max");
    EXPECT_EQ(p->up_blood->text, "");
    EXPECT_FALSE(p->up_btn->interactable());
    ExpectCleanLog();
}

TEST_F(CastlePanelTest, TheUpgradePaysRaisesAndSendsItsThreeMessagesInOrder) {
    Boot();
    pd().SetBattlefieldLevel(1);
    const int price = data().GetBattlefieldModelConfig(1)->gold;
    // Adds the difference, so the balance is exactly the price whatever the player started with.
    // The upgrade must then be allowed at equality and leave 0.
    pd().AddDiamond(price - pd().GetDiamond());
    CastlePanel* p = OpenCastle();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->up_btn->interactable());
    // Cleared after the panel has opened, so that the timeline holds only what the click sends.
    Timeline().clear();
    MessageLog messages{MsgType::BattlefieldUpgrade, MsgType::DiamondChange, MsgType::TaskEvent};
    Click(p, "Window/up_btn");
    EXPECT_EQ(pd().GetBattlefieldLevel(), 2);
    EXPECT_EQ(pd().GetDiamond(), 0);
    // The timeline keeps the messages of different types in one sequence, which counts per type
    // could not show.
    std::vector<std::string> names;
    for (const auto& h : Timeline())
        names.push_back(h.name);
    EXPECT_EQ(names, (std::vector<std::string>{"BattlefieldUpgrade", "DiamondChange", "TaskEvent"}));
    EXPECT_EQ(p->lv->text, "LV:2");
    // Out of diamonds now: the button is not clickable and a click does nothing.
    EXPECT_FALSE(p->up_btn->interactable());
    // Uses the event system directly, because the fixture's Click fails when nothing takes the
    // click.
    engine::EventSystem::Get().Click(At(p, "Window/up_btn"));
    EXPECT_EQ(pd().GetBattlefieldLevel(), 2);
    EXPECT_EQ(messages.Count(MsgType::BattlefieldUpgrade), 1);
    ExpectCleanLog();
}

TEST_F(CastlePanelTest, ChoosingWithNoUnlockedHeroToastsAndOpensNothing) {
    Boot();
    ASSERT_EQ(roster().GetHeroUnlockCount(), 0);
    CastlePanel* p = OpenCastle();
    ASSERT_NE(p, nullptr);
    // The button lies under the row's "unlock" part, the one shown while the slot is open and
    // empty.
    Click(p, "Window/item_parent/slot_0/unlock/chooseBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"没有解锁英雄"});
    EXPECT_FALSE(Vessmark::UIManager::Instance()->HasShow("HeroChoosePanel"));
}

TEST_F(CastlePanelTest, ARowChoosesAHeroThatStandsOnTheCastleAndTakesItOffAgain) {
    Boot();
    Unlock(1);
    CastlePanel* p = OpenCastle();
    ASSERT_NE(p, nullptr);
    Click(p, "Window/item_parent/slot_0/unlock/chooseBtn");
    auto* picker = Vessmark::UIManager::Instance()->FindUI<HeroChoosePanel>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(Shows(picker));
    // The slot and class travel from the clicked row to the picker, which later stores the choice
    // under this slot.
    EXPECT_EQ(picker->pos_id, 0);
    EXPECT_EQ(picker->hero_type, HeroType::Warrior);
    // The label "上阵" marks a hero that can be put on the slot.
    ASSERT_EQ(Rows(picker), std::vector<std::string>{"hero_1:上阵"});
    Click(picker, "Window/scroll/parent/hero_1/btn");
    EXPECT_EQ(pd().LoadHeroUseList()[0], 1);
    EXPECT_NE(creatures()->FindHero(1), nullptr);  // the castle made it
    EXPECT_FALSE(Shows(picker));                   // a choice hides the picker
    EXPECT_EQ(Row(p, 0)->state(), HeroPosChooseType::Use);
    EXPECT_EQ(Row(p, 0)->hero_id, 1);
    EXPECT_EQ(Row(p, 0)->hero_name->text, data().GetHeroConfig(1)->name);
    EXPECT_EQ(Row(p, 0)->lv->text, "LV.1");
    EXPECT_TRUE(Shows(p->pos_hero_list[0].get()));

    // An occupied row shows its "use" part instead, and the button that takes the hero off sits
    // there.
    Click(p, "Window/item_parent/slot_0/use/unloadBtn");
    EXPECT_EQ(pd().LoadHeroUseList()[0], 0);
    EXPECT_EQ(Row(p, 0)->state(), HeroPosChooseType::Unlock);
    EXPECT_FALSE(Shows(p->pos_hero_list[0].get()));
    // The stored slot is empty at once, but the creature is looked up only after two frames, which
    // gives its removal time to finish.
    Frames(2);
    EXPECT_EQ(creatures()->FindHero(1), nullptr);
    ExpectCleanLog();
}

TEST_F(CastlePanelTest, AHiddenPanelStillStoresATakeOffAndADestroyedOneIsNoLongerCalled) {
    Boot();
    // The arguments here are slot, then hero, while the UnLoadHero message below carries hero,
    // then slot.
    pd().SaveHeroUseList(1, 4);
    CastlePanel* p = OpenCastle();
    ASSERT_NE(p, nullptr);
    p->Hide();
    Send(MsgType::UnLoadHero, {4, 1});
    // Hiding does not end the panel's subscription, so the message still empties the slot.
    EXPECT_EQ(pd().LoadHeroUseList()[1], 0);
    Vessmark::UIManager::Instance()->DestroyUI(p);
    // One frame passes so that the destruction is complete before the message is sent again.
    Frames(1);
    pd().SaveHeroUseList(1, 4);
    Send(MsgType::UnLoadHero, {4, 1});  // reaches the castle, not the panel
    // Writing the empty slot is the panel's work; with the panel gone, hero 4 stays stored.
    EXPECT_EQ(pd().LoadHeroUseList()[1], 4);
}

TEST_F(CastlePanelTest, PickerRowsTellWhyAHeroCannotGoOnTheSlot) {
    Boot();
    for (int id : {1, 2, 3, 5})
        Unlock(id);
    pd().SaveHeroUseList(2, 3);  // hero 3 stands on another slot
    // A dead hero gets no row at all, unlike one that is merely unsuitable, which stays listed
    // with a disabled button.
    roster().SetHeroHP(5, 0);    // hero 5 is dead
    HeroChoosePanel* picker = OpenPicker(0, HeroType::Warrior);
    ASSERT_NE(picker, nullptr);
    // Roster order; hero 2 is an archer.
    EXPECT_EQ(Rows(picker), (std::vector<std::string>{"hero_1:上阵", "hero_2:职业不符", "hero_3:已上阵"}));
    struct Case {
        size_t row;
        bool clickable, frame;
    };
    // The frame and the button are opposites: the frame marks the rows that cannot be chosen.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, true}}) {
        const game::HeroChooseItem* r = picker->item_list[c.row].get();
        EXPECT_EQ(r->btn->interactable(), c.clickable) << c.row;
        EXPECT_EQ(r->choose_kuang->activeSelf(), c.frame) << c.row;
    }
    EXPECT_TRUE(picker->item_list[1]->type2->activeSelf());
    // On an archer slot the classes swap.
    picker->Hide();
    picker = OpenPicker(1, HeroType::Archer);
    // Hero 3 still stands on slot 2, yet its label now names the wrong class, so the class is the
    // reason given first when both apply.
    EXPECT_EQ(Rows(picker), (std::vector<std::string>{"hero_1:职业不符", "hero_2:上阵", "hero_3:职业不符"}));
    ExpectCleanLog();
}

TEST_F(CastlePanelTest, AHeroDyingWhileThePickerIsOpenLosesExactlyItsRow) {
    Boot();
    for (int id : {1, 3, 5})
        Unlock(id);
    HeroChoosePanel* picker = OpenPicker(0, HeroType::Warrior);
    ASSERT_EQ(picker->item_list.size(), 3u);
    // Removes a row from the middle, where a wrong index would drop a neighbour; the message below
    // does the same at the end of the list.
    Send(MsgType::HeroDead, {3});
    EXPECT_EQ(Rows(picker), (std::vector<std::string>{"hero_1:上阵", "hero_5:上阵"}));
    Send(MsgType::HeroDead, {5});  // the last row
    EXPECT_EQ(Rows(picker), std::vector<std::string>{"hero_1:上阵"});
    // Three rows were taken and two heroes died, so two rows are back in the pool.
    EXPECT_EQ(picker->pool.FreeCount(), 2u);
    picker->Hide();
    EXPECT_TRUE(picker->item_list.empty());
    EXPECT_EQ(picker->pool.UsedCount(), 0u);
    // The next show starts from an empty list and takes its rows from the pool.
    picker = OpenPicker(0, HeroType::Warrior);
    // The messages alone did not change the roster, so all three heroes are listed again. No free
    // row remains, which shows that the pooled ones were used instead of new ones.
    EXPECT_EQ(picker->item_list.size(), 3u);
    EXPECT_EQ(picker->pool.FreeCount(), 0u);
}

TEST_F(CastlePanelTest, APickerListLongerThanItsViewScrollsByADragThatChoosesNothing) {
    // Ids 13 to 19 repeat the first seven rows of the content; hero 19, for instance, is a copy of
    // row 7, since 18 % 12 = 6.
    UseHeroRows(19);
    Boot();
    for (int id = 1; id <= 19; ++id)
        Unlock(id);
    HeroChoosePanel* picker = OpenPicker(0, HeroType::Warrior);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->item_list.size(), 19u);
    engine::ScrollRect* scroll = picker->scroll.get();
    ASSERT_NE(scroll, nullptr);
    Frames(1);  // the rows laid out, the list sized to them
    auto* content = dynamic_cast<engine::RectTransform*>(picker->parent.get());
    ASSERT_NE(content, nullptr);
    const float view = scroll->viewRect()->rect().height;
    ASSERT_GT(content->rect().height, view) << "19 rows pass the view";
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.f) << "the list shows from its first row";

    // A drag up that begins on the first row's button moves the list by the pointer's travel.
    auto* canvas = scroll->gameObject()->GetComponentInParent<engine::Canvas>();
    // Measures a row on the screen, so that its movement can be compared with the pointer's travel
    // in the same units.
    auto rowRect = [&](int id) {
        engine::Transform* t = picker->transform()->Find("Window/scroll/parent/hero_" + std::to_string(id));
        EXPECT_NE(t, nullptr) << id;
        return engine::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t), canvas);
    };
    const engine::Rect before = rowRect(1);
    // Taken before the list moves and used for both drags, so the second one begins on whichever
    // row has come to this point.
    const engine::Vector2 from =
        engine::EventSystem::ScreenPointOf(At(picker, "Window/scroll/parent/hero_1/btn"));
    MessageLog messages{MsgType::ChooseHero};
    engine::EventSystem::Get().Drag(from, from + engine::Vector2{0, 200}, 8);
    EXPECT_NEAR(rowRect(1).y - before.y, 200, 0.5f);
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.f);
    EXPECT_TRUE(Shows(picker)) << "the drag chose nothing";
    EXPECT_EQ(messages.Count(MsgType::ChooseHero), 0);
    EXPECT_EQ(pd().LoadHeroUseList()[0], 0);
    // A long drag stops at the list's end; a plain click on a row still chooses.
    engine::EventSystem::Get().Drag(from, from + engine::Vector2{0, 2000}, 8);
    // The normalized position runs from 0 at the first row to 1 at the end. The 2000 units of
    // travel exceed what is left, and the list must stop at exactly 1.
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 1.f);
    // The last row can take a click only because the list has been scrolled to its end.
    Click(picker, "Window/scroll/parent/hero_19/btn");
    EXPECT_EQ(pd().LoadHeroUseList()[0], 19);
    EXPECT_FALSE(Shows(picker));
    // The next show starts at the top again.
    picker = OpenPicker(0, HeroType::Warrior);
    Frames(1);
    EXPECT_EQ(picker->scroll->verticalNormalizedPosition(), 0.f);
    ExpectCleanLog();
}

TEST_F(CastlePanelTest, ThePreviewShowsEachCastleLookOnceInItsColour) {
    UseSmallCastle();
    Boot();
    pd().SetBattlefieldLevel(2);
    CastlePanel* castle = OpenCastle();
    ASSERT_NE(castle, nullptr);
    Click(castle, "Window/icon");  // the castle's picture opens its looks
    auto* p = Vessmark::UIManager::Instance()->FindUI<game::PreviewPanel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(p), 5);
    ASSERT_EQ(p->temps.size(), 3u);
    // If these colours were equal, the comparisons of the entries below could not tell the states
    // apart.
    EXPECT_NE(p->currentColor, p->lockColor);
    EXPECT_NE(p->unlockColor, p->currentColor);
    struct Entry {
        const char* level;
        engine::Color colour;
        engine::Sprite* picture;
    };
    // Five levels give three entries, each named by the first level of its look. At level 2 the
    // first look is the current one and the others are locked; the last expects the panel's own
    // sprite as its picture.
    const Entry want[] = {
        {"等级.1", p->currentColor,
         engine::Resources::Load<engine::Sprite>("UI/Icon/Castle/CastlePreview_T1")},
        {"等级.3", p->lockColor, engine::Resources::Load<engine::Sprite>("UI/Icon/Castle/CastlePreview_T2")},
        {"等级.5", p->lockColor, p->sprite.get()},
    };
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject* e = p->temps[i].get();
        const auto* text = e->GetComponentInChildren<engine::Text>(true);
        const auto* image = e->GetComponentInChildren<engine::Image>(true);
        EXPECT_EQ(text->text, want[i].level);
        EXPECT_EQ(text->color, want[i].colour);
        EXPECT_EQ(image->sprite.get(), want[i].picture);
        // Two null sprites would compare equal above, so the picture's presence is checked
        // separately.
        ASSERT_NE(image->sprite.get(), nullptr);
    }
    Click(p, "Window/closeBtn");
    EXPECT_TRUE(p->temps.empty());
    // Closing returns each of the three entries to the pool.
    EXPECT_EQ(p->pool.FreeCount(), 3u);
    ExpectCleanLog();
}

}  // namespace
