// The buff bar: locks by castle level, buying and using, refusals and merges, the shared item count, the
// dial, the long-press tip.
#include "world/skills/active_skill_handle.h"

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "engine/ui/canvas.h"
#include "foundation/framework/toast.h"
#include "services/analytics/analytics.h"
#include "tests/world/skills/skill_fixture.h"
#include "world/run/game_world.h"

namespace {

using testing_support::Reports;

using game::ActiveSkillHandle;
using Item = game::ActiveSkillHandle::Item;

class BuffBarTest : public testing_support::SkillTest {
protected:
    // Item rows: 1 the 30 s stop buff for 50 diamonds; 2 the shield, from castle 3; 3 a buff its group's
    // keep-old refuses; 4 one that merges into the invincibility (another id); 5 a Prop item.
    enum : int { kStop = 1, kFromThree, kRefused, kMerging, kProp };

    // The tables go in before the castle is built and set up, so it meets the test rows. Castle
    // level 2 lies one below what kFromThree asks, which makes that slot start locked and the
    // others open. The castle is then handed to GameWorld as its battlefield.
    BuffBarTest() {
        // All rows cost 50 diamonds. The value of a type 2 row is the buff it gives, so the item
        // id and the buff id are different numbers.
        auto row = [](int id, int type, int value, int lv, const char* tips) {
            return testing_support::TableFiles::G("ItemConfig", {{"id", id},
                                                                 {"type", type},
                                                                 {"value", value},
                                                                 {"unlockLV", lv},
                                                                 {"diamond", 50},
                                                                 {"tips", tips}});
        };
        nlohmann::json rows = nlohmann::json::array(
            {row(kStop, 2, kStopMonsters, 1, "stop"), row(kFromThree, 2, kShield, 3, "shield"),
             row(kRefused, 2, kKeepOldNew, 1, "refused"), row(kMerging, 2, kReviveGuard, 1, "guard"),
             row(kProp, 1, 0, 1, "prop")});
        PutSkillTables(nullptr, {{"ItemConfig", rows}});
        game::PlayerData::Instance().SetBattlefieldLevel(2);
        castle = BuildCastle();
        castle->Init();
        game::GameWorld::Instance()->battlefield = castle;
        game::GameHelp::SetGround(kGround, kFactor);
    }

    // A bar of the given items, built as the template is, then enabled.
    ActiveSkillHandle* Bar(std::vector<int> ids) {
        engine::Canvas* canvas = engine::CreateCanvas("BarCanvas", 0);
        engine::GameObject* root = engine::CreateUIObject("BuffBar", canvas->transform());
        // Kept inactive while it is wired, so the bar is first enabled by the SetActive(true) at
        // the end, when its slots and tip are all in place.
        root->SetActive(false);
        auto* bar = root->AddComponent<ActiveSkillHandle>();
        engine::GameObject* tipGo = engine::CreateUIObject("Tip", root->transform());
        bar->tip = tipGo;
        bar->textInfo = engine::CreateUIObject("Info", tipGo->transform())->AddComponent<engine::Text>();
        bar->tipName = engine::CreateUIObject("Name", tipGo->transform())->AddComponent<engine::Text>();
        bar->tipIcon = engine::CreateUIObject("Icon", tipGo->transform())->AddComponent<engine::Image>();
        // Slots are 100 wide and 120 apart, at -300, -180 and so on; they never overlap, so a
        // pointer at one slot's centre meets that slot alone.
        float x = -300;
        for (int id : ids) {
            Item item;
            item.id = id;
            engine::GameObject* slot = engine::CreateUIObject("Slot" + std::to_string(id), root->transform());
            static_cast<engine::RectTransform*>(slot->transform())->SetAnchoredPosition({x, 0});
            static_cast<engine::RectTransform*>(slot->transform())->SetSizeDelta({100, 100});
            x += 120;
            slot->AddComponent<engine::Image>();
            item.btn = slot->AddComponent<engine::Button>();
            item.icon = engine::CreateUIObject("Icon", slot->transform())->AddComponent<engine::Image>();
            item.lockObj = engine::CreateUIObject("Lock", slot->transform());
            item.lockLv =
                engine::CreateUIObject("Lv", item.lockObj->transform())->AddComponent<engine::Text>();
            item.unlockObj = engine::CreateUIObject("Open", slot->transform());
            // The price sits under the open part, so it is hidden with it while the slot is
            // locked.
            item.goldNode = engine::CreateUIObject("Price", item.unlockObj->transform());
            item.gold =
                engine::CreateUIObject("Gold", item.goldNode->transform())->AddComponent<engine::Text>();
            item.num =
                engine::CreateUIObject("Num", item.unlockObj->transform())->AddComponent<engine::Text>();
            item.slider = engine::CreateUIObject("Dial", slot->transform())->AddComponent<engine::Image>();
            item.sliderText =
                engine::CreateUIObject("Seconds", item.slider->transform())->AddComponent<engine::Text>();
            // Description and tip position follow from the id, so a test can tell whose tip is
            // shown: item 4 gives "about 4" at (40, 200).
            item.describe = "about " + std::to_string(id);
            item.pos = {static_cast<float>(id) * 10, 200};
            bar->items.push_back(item);
        }
        root->SetActive(true);
        return bar;
    }
    // A reference into the bar's own vector, not a copy, so tests see later changes; it holds as
    // long as no item is added or removed.
    static Item& Slot(ActiveSkillHandle* bar, size_t i) { return bar->items[i]; }
    static bool Usable(const Item& i) { return i.btn->interactable(); }
    // Asks about the whole chain of parents: an active object under a hidden one does not show.
    static bool Shows(const engine::Handle<engine::GameObject>& h) { return h->activeInHierarchy(); }
    void Click(Item& i) { engine::EventSystem::Get().Click(i.btn->gameObject()); }
    game::PlayerData& player() { return game::PlayerData::Instance(); }
    game::BuffControl* buffs() { return castle->BuffControl(); }
    // Texts of the toasts now visible. Entries that are gone or inactive are skipped, and without
    // a current Toast the list is empty.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (Vessmark::Toast* t = Vessmark::Toast::Current()) {
            for (const auto& h : t->list) {
                if (h.get() && h->activeInHierarchy())
                    out.push_back(h->GetComponentInChildren<engine::Text>(true)->text);
            }
        }
        return out;
    }

    game::Battlefield* castle = nullptr;
};

TEST_F(BuffBarTest, ASlotLockedByCastleLevelOpensOnTheUpgrade) {
    ActiveSkillHandle* bar = Bar({kFromThree});
    Item& s = Slot(bar, 0);
    EXPECT_FALSE(s.unlock);
    EXPECT_TRUE(Shows(s.lockObj));
    EXPECT_FALSE(Shows(s.unlockObj));
    EXPECT_EQ(s.lockLv->text, "城堡 3");
    // A locked slot has no click listener at all, so a click on it could do nothing.
    EXPECT_EQ(s.btn->onClick.listenerCount(), 0);
    // The new level is stored before the message goes out, since the bar looks at the level when
    // told of the upgrade.
    player().SetBattlefieldLevel(3);
    game::MsgCenter::Instance().SendMsg(game::MsgType::BattlefieldUpgrade, {});
    EXPECT_TRUE(s.unlock);
    EXPECT_FALSE(Shows(s.lockObj));
    EXPECT_TRUE(Shows(s.unlockObj));
    // Exactly one: a second listener would make one click buy twice.
    EXPECT_EQ(s.btn->onClick.listenerCount(), 1);
}

TEST_F(BuffBarTest, WithoutItemsAClickBuysWithTooFewDiamondsItToastsAndSpendsNothing) {
    ActiveSkillHandle* bar = Bar({kStop});
    Item& s = Slot(bar, 0);
    EXPECT_TRUE(Shows(s.goldNode));
    EXPECT_EQ(s.gold->text, "50");
    // AddDiamond takes a difference, so subtracting what is held leaves exactly 49, one short of
    // the price.
    player().AddDiamond(49 - player().GetDiamond());
    Click(s);
    EXPECT_EQ(player().GetDiamond(), 49);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"魔晶不足！"});
    EXPECT_FALSE(buffs()->CheckHasSuchBuff(kStopMonsters));
    // Exactly the price leaves none and reports the spend.
    player().AddDiamond(1);
    // Listening starts after the top-up, so the single DiamondChange counted below is the one from
    // the purchase.
    Listen({game::MsgType::DiamondChange});
    Click(s);
    EXPECT_EQ(player().GetDiamond(), 0);
    EXPECT_EQ(SentCount(game::MsgType::DiamondChange), 1);
    EXPECT_EQ(Reports("Magic_consume"), 1);
    EXPECT_TRUE(buffs()->CheckHasSuchBuff(kStopMonsters));
    // The bought buff is running, so the button is off until it ends.
    EXPECT_FALSE(Usable(s));
}

TEST_F(BuffBarTest, OwnedItemsAreUsedOneAClickAndEverySlotShowsTheSharedCount) {
    // Brings the count to exactly 2, whatever the player held before.
    player().AddItem(kStop, 2 - player().GetItem(kStop));
    ActiveSkillHandle* bar = Bar({kStop, kMerging});
    Item& s = Slot(bar, 0);
    Item& other = Slot(bar, 1);
    EXPECT_EQ(s.num->text, "2 次 ");
    EXPECT_FALSE(Shows(s.goldNode));
    const int diamonds = player().GetDiamond();
    Click(s);
    EXPECT_EQ(player().GetItem(kStop), 1);
    // With items owned the click takes one of them and leaves the diamonds alone.
    EXPECT_EQ(player().GetDiamond(), diamonds);
    EXPECT_TRUE(buffs()->CheckHasSuchBuff(kStopMonsters));
    // The one counter shows on the other slot at once.
    EXPECT_EQ(other.num->text, "1 次 ");
    // This click is on the other slot, yet the count read through kStop falls again: 2, 1, 0 over
    // the two clicks.
    Click(other);
    EXPECT_EQ(player().GetItem(kStop), 0);
    // The last use turns both to the price.
    EXPECT_TRUE(Shows(s.goldNode));
    EXPECT_TRUE(Shows(other.goldNode));
    EXPECT_EQ(other.gold->text, "50");
}

TEST_F(BuffBarTest, ARefusedBuffSpendsNothingAndTheButtonStaysUsable) {
    // The older buff must be on the castle first; it is what makes the group refuse the new one.
    ASSERT_TRUE(buffs()->AddBuff(kKeepOld, castle, nullptr, {}));
    player().AddDiamond(100);
    const int diamonds = player().GetDiamond();
    ActiveSkillHandle* bar = Bar({kRefused});
    Item& s = Slot(bar, 0);
    Click(s);
    EXPECT_EQ(player().GetDiamond(), diamonds);
    EXPECT_TRUE(Usable(s));
    // The first click tried to pay with diamonds. From here an item is owned, so the second click
    // takes the item path and must leave the count at 1.
    player().AddItem(kRefused, 1);
    game::MsgCenter::Instance().SendMsg(game::MsgType::ItemChange, {game::MsgArg(kRefused)});
    Click(s);
    EXPECT_EQ(player().GetItem(kRefused), 1);
    EXPECT_TRUE(Usable(s));
}

TEST_F(BuffBarTest, ABuffMergedIntoAnotherIdGivesTheButtonBackAtOnce) {
    ASSERT_TRUE(buffs()->AddBuff(kInvincible, castle, nullptr, {}));
    player().AddDiamond(100);
    ActiveSkillHandle* bar = Bar({kMerging});
    Item& s = Slot(bar, 0);
    Click(s);
    // The buff never appears under the id the slot asked for, so the slot cannot wait for that id
    // to end; the time shows on the invincibility instead, at 30.
    EXPECT_FALSE(buffs()->CheckHasSuchBuff(kReviveGuard));
    EXPECT_FLOAT_EQ(buffs()->FindEffect(kInvincible)->Duration, 30);
    EXPECT_TRUE(Usable(s));
    // Long enough for the dial's next second to come round, which must not switch the button off
    // after all.
    Frames(70);
    EXPECT_TRUE(Usable(s));
}

TEST_F(BuffBarTest, TheDialCountsDownEachSecondWithTheButtonOffAndGivesItBackAtTheEnd) {
    player().AddItem(kStop, 1);
    ActiveSkillHandle* bar = Bar({kStop});
    Item& s = Slot(bar, 0);
    Seconds(0.5);
    Click(s);
    std::vector<std::string> shown;
    // Runs for 32 seconds' worth of frames at 64 a second, two more than the buff lasts. The cap
    // of 40 texts stops a dial that flickers from filling the list.
    for (int i = 0; i < 64 * 32 && shown.size() < 40; ++i) {
        Frames(1);
        // A text is noted when the dial is on and the text differs from the last one noted, so
        // many frames of "30" give one entry.
        if (s.slider->gameObject()->activeSelf() && (shown.empty() || shown.back() != s.sliderText->text)) {
            shown.push_back(s.sliderText->text);
            EXPECT_FALSE(Usable(s));
            EXPECT_FALSE(Shows(s.unlockObj));
        }
    }
    // Asserted, because index 29 is read below. A clean countdown puts 30 - i at index i, so the
    // last second, "1", stands at 29.
    ASSERT_GE(shown.size(), 30u);
    EXPECT_EQ(shown[0], "30");
    EXPECT_EQ(shown[1], "29");
    EXPECT_EQ(shown[29], "1");
    // The loop has run past the buff's end by now, so the dial is gone and the slot is open again.
    EXPECT_FALSE(s.slider->gameObject()->activeSelf());
    EXPECT_TRUE(Usable(s));
    EXPECT_TRUE(Shows(s.unlockObj));
}

TEST_F(BuffBarTest, HoldingTwoSecondsShowsTheTipAndItsReleaseNeitherBuysNorUses) {
    player().AddItem(kStop, 1);
    ActiveSkillHandle* bar = Bar({kStop, kMerging});
    Item& s = Slot(bar, 1);
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(s.btn->gameObject());
    engine::EventSystem::Get().PointerDown(at);
    // The bar takes the slot's index, not the item id: 1 is the second slot, which holds kMerging.
    // The event system is pressed as well, so that its release can turn into a click.
    bar->OnPointerDown(1);
    // 1.9 s is just short of the hold time and 0.2 s more makes 2.1, just past it.
    Seconds(1.9);
    EXPECT_FALSE(bar->tip->activeSelf());
    Seconds(0.2);
    ASSERT_TRUE(bar->tip->activeSelf());
    EXPECT_EQ(bar->textInfo->text, "about 4");
    EXPECT_EQ(bar->tipName->text, "guard");
    EXPECT_EQ(static_cast<engine::RectTransform*>(bar->tip->transform())->anchoredPosition(),
              (engine::Vector2{40, 200}));
    // The bar hears of the release before the event system does, and the click that may follow on
    // the button must still be swallowed after the tip was shown.
    bar->OnPointerUp(1);
    engine::EventSystem::Get().PointerUp(at);
    EXPECT_FALSE(bar->tip->activeSelf());
    // Neither count nor buff has moved, so the release was not taken as a use.
    EXPECT_EQ(player().GetItem(kStop), 1);
    EXPECT_FALSE(buffs()->CheckHasSuchBuff(kReviveGuard));
    // A short press clicks as usual.
    Click(s);
    EXPECT_EQ(player().GetItem(kStop), 0);
    // A press index outside the slots is ignored.
    bar->OnPointerDown(7);
    Seconds(3);
    EXPECT_FALSE(bar->tip->activeSelf());
}

TEST_F(BuffBarTest, ASlotWithoutABuffItemStaysLockedLogged) {
    // Two ways to be unusable: 99 has no row in the table, while kProp has one whose type is 1
    // instead of 2. Each logs its own error, and both slots show the lock even though castle level
    // 2 would be enough for kProp.
    ActiveSkillHandle* bar = Bar({99, kProp});
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(Slot(bar, i).unlock);
        EXPECT_TRUE(Shows(Slot(bar, i).lockObj));
    }
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "item 99 has no row"));
    EXPECT_TRUE(log().Contains(engine::LogType::Error, "is not a Buff item"));
}

}  // namespace
