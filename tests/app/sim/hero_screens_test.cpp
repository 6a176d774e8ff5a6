// The hero and castle screens on the real templates from a booted mid-game save (loading panel, display,
// play), acted on only through clicks and drags: the collection from the display's hero button, a hero
// unlocked from its card, the castle panel with a hero chosen onto the castle and taken off, the preview,
// and a slot's "add" button over the battlefield. Every widget path of the player's rules resolves.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/sim/scripted_player.h"
#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/hud/hud_manager.h"
#include "ui/panels/castle_panel.h"
#include "ui/panels/hero_choose_panel.h"
#include "ui/panels/hero_info_panel.h"
#include "ui/panels/hero_panel.h"
#include "ui/panels/preview_panel.h"
#include "world/battle/creature_manager.h"
#include "world/run/panels.h"

namespace {

using game::sim::PlayerPaths;

class HeroScreensTest : public testing_support::BootTest {
protected:
    // The mid-game save booted into play (the loading panel's 5 s, then the display).
    void BootMid() {
        game::sim::BootOptions o = Options();
        o.save = "tests/fixtures/saves/mid.kvs";
        Boot(o);
        Step(200);
        ASSERT_NE(ui()->FindUI("HUDPanel"), nullptr);
    }
    static Vessmark::UIManager* ui() { return Vessmark::UIManager::Instance(); }
    static engine::GameObject* Under(engine::Component* root, const std::string& path) {
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    // A click through the hit test, which the object (or one of its children) takes.
    static void Click(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        engine::GameObject* hit = engine::EventSystem::Get().Click(go);
        ASSERT_NE(hit, nullptr) << go->name();
        EXPECT_TRUE(hit == go || hit->transform()->IsChildOf(go->transform()))
            << go->name() << " hit " << hit->name();
    }
    void Tap(engine::Component* root, const std::string& path) {
        Click(Under(root, path));
        Step(1);
    }
    static game::HeroData& Hero(int id) {
        return game::HeroDataManager::Instance().LoadHeroList()[static_cast<size_t>(id - 1)];
    }
    static game::PlayerData& pd() { return game::PlayerData::Instance(); }
    void ExpectNoErrors() {
        for (const auto& e : log_.entries()) {
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
            EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
        }
    }
};

TEST_F(HeroScreensTest, TheCollectionPagesShowsADetailLevelsAHeroAndStarsIt) {
    BootMid();
    pd().AddGold(1e9);
    pd().AddDiamond(1000);
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kHeroButton);
    auto* heroes = ui()->FindUI<game::HeroPanel>();
    ASSERT_NE(heroes, nullptr);
    ASSERT_TRUE(heroes->gameObject()->activeInHierarchy());
    EXPECT_EQ(ui()->FindUILayerInfo(heroes), 4);
    ASSERT_EQ(heroes->max_page, 2);
    // A drag to the second page and back, each snapping to its page.
    engine::ScrollRect* scroll = heroes->scroll.get();
    const engine::Vector2 centre = engine::EventSystem::ScreenPointOf(scroll->gameObject());
    engine::EventSystem::Get().Drag(centre + engine::Vector2{200, 0}, centre - engine::Vector2{200, 0}, 8);
    Step(60);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1.f);
    EXPECT_TRUE(heroes->page_point_list[1]->activeSelf());
    engine::EventSystem::Get().Drag(centre - engine::Vector2{200, 0}, centre + engine::Vector2{200, 0}, 8);
    Step(60);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
    EXPECT_TRUE(heroes->page_point_list[0]->activeSelf());

    // Hero 1 (level 12) is the first card: its detail, a click and a held press.
    Tap(heroes, "Window/scroll/page_parent/page_0/hero_1/info_btn");
    auto* detail = ui()->FindUI<game::HeroInfoPanel>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->gameObject()->activeInHierarchy());
    EXPECT_EQ(detail->hero_id, 1);
    EXPECT_EQ(ui()->FindUILayerInfo(detail), 5);
    const int level = Hero(1).hero_level;
    Tap(detail, "Window/up_btn");
    EXPECT_EQ(Hero(1).hero_level, level + 1);
    auto& events = engine::EventSystem::Get();
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(Under(detail, "Window/up_btn"));
    events.PointerDown(at);
    Step(33);  // 1.1 s
    events.PointerUp(at);
    EXPECT_EQ(Hero(1).hero_level, level + 5);
    // A star, with its fragments and diamonds.
    Hero(1).star_debris = game::GameDataHelp::Instance().GetHeroConfig(1)->starConfig[1]->itemNum;
    detail->Refresh();
    const int star = Hero(1).star;
    Tap(detail, "Window/up_star_btn");
    EXPECT_EQ(Hero(1).star, star + 1);
    Tap(detail, PlayerPaths::kClose);
    EXPECT_FALSE(detail->gameObject()->activeInHierarchy());
    Tap(heroes, PlayerPaths::kClose);
    EXPECT_FALSE(heroes->gameObject()->activeInHierarchy());
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, ALevelUpPressHeldASecondRepeatsThreeTimesAndClicksAtTheRelease) {
    BootMid();
    pd().AddGold(1e9);
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kHeroButton);
    Tap(ui()->FindUI<game::HeroPanel>(), "Window/scroll/page_parent/page_0/hero_1/info_btn");
    auto* detail = ui()->FindUI<game::HeroInfoPanel>();
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->hero_id, 1);
    int sent = 0;
    struct Counter {
        int* n;
        void On(game::MsgType, const game::MsgArgs&) { ++*n; }
    } counter{&sent};
    const game::EventListenerDelegate listener(&counter, &Counter::On);
    game::MsgCenter::Instance().RegisterObserver(game::MsgType::UpHeroLevel, listener, 0);
    const int level = Hero(1).hero_level;
    const double gold = pd().GetGold2();
    double price = 0;
    for (int l = level; l < level + 4; ++l)
        price +=
            game::GameDataHelp::Instance().GetHeroConfig(1)->growthConfig[static_cast<size_t>(l - 1)]->gold;

    // Down and up through the event system's hit test, 1.1 s of game time apart.
    auto& events = engine::EventSystem::Get();
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(Under(detail, PlayerPaths::kLevelUp));
    events.PointerDown(at);
    Step(33);
    EXPECT_EQ(Hero(1).hero_level, level + 3) << "a repeat every 0.3 s while held";
    EXPECT_EQ(sent, 3);
    events.PointerUp(at);
    EXPECT_EQ(Hero(1).hero_level, level + 4) << "the release clicks";
    EXPECT_EQ(sent, 4);
    EXPECT_DOUBLE_EQ(pd().GetGold2(), gold - price);
    Step(30);
    EXPECT_EQ(Hero(1).hero_level, level + 4) << "nothing once released";
    game::MsgCenter::Instance().RemoveObserver(game::MsgType::UpHeroLevel, listener);
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, TheDisplaysHeroDotLightsOnTheMidGameSaveAndGoesOutWithTheGold) {
    BootMid();
    Step(31);  // the next whole second's evaluation
    engine::GameObject* dot = Under(ui()->FindUI("HUDPanel"), PlayerPaths::kHeroDot);
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->activeInHierarchy()) << "1.25 M gold pays every hero's next level";
    pd().AddGold(-pd().GetGold2());
    game::MsgCenter::Instance().SendMsg(game::MsgType::GoldChange);
    Step(31);
    EXPECT_FALSE(dot->activeInHierarchy()) << "no gold, no fragments";
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, AHeroIsUnlockedFromItsCard) {
    BootMid();
    game::HeroDataManager::Instance().AddDebris(5, game::GameDataHelp::Instance().GetHeroConfig(5)->itemNum);
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kHeroButton);
    auto* heroes = ui()->FindUI<game::HeroPanel>();
    ASSERT_NE(heroes, nullptr);
    engine::GameObject* card = nullptr;
    for (const auto& h : heroes->item_list) {
        if (h->Hero_id() == 5) card = h->gameObject();
    }
    ASSERT_NE(card, nullptr);
    Tap(card->GetComponent<game::HeroItem>(), "unlock_mask");
    EXPECT_TRUE(Hero(5).is_unlock);
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, TheCastlePanelUpgradesChoosesAHeroOntoTheCastleTakesItOffAndPreviews) {
    BootMid();
    pd().AddDiamond(1000);
    pd().SetBattlefieldLevel(9);  // the next level opens slot 3
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kCastleButton);
    auto* castle = ui()->FindUI<game::CastlePanel>();
    ASSERT_NE(castle, nullptr);
    const int level = pd().GetBattlefieldLevel();
    Tap(castle, PlayerPaths::kCastleUp);
    EXPECT_EQ(pd().GetBattlefieldLevel(), level + 1);
    // Slot 3 is open and empty (the save holds heroes 1 to 3 on slots 0 to 2); hero 4 goes there.
    ASSERT_EQ(pd().LoadHeroUseList()[3], 0);
    const size_t buttons = engine::FindObjectOfType<game::HUDManager>()->addBtns().size();
    Tap(castle, std::string(PlayerPaths::kCastleRows) + "/slot_3/" + PlayerPaths::kRowChoose);
    auto* picker = ui()->FindUI<game::HeroChoosePanel>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pos_id, 3);
    Tap(picker, std::string(PlayerPaths::kPickerRows) + "/hero_4/btn");
    EXPECT_EQ(pd().LoadHeroUseList()[3], 4);
    EXPECT_NE(game::CreatureManager::Instance()->FindHero(4), nullptr);
    EXPECT_FALSE(picker->gameObject()->activeInHierarchy());
    EXPECT_EQ(castle->item_list[3]->state(), game::HeroPosChooseType::Use);
    // The slot buttons were laid out again: the archer slot keeps its button, now without "add".
    EXPECT_EQ(engine::FindObjectOfType<game::HUDManager>()->addBtns().size(), buttons);
    Tap(castle, std::string(PlayerPaths::kCastleRows) + "/slot_3/use/unloadBtn");
    Step(2);
    EXPECT_EQ(pd().LoadHeroUseList()[3], 0);
    EXPECT_EQ(game::CreatureManager::Instance()->FindHero(4), nullptr);
    Tap(castle, PlayerPaths::kCastlePicture);
    auto* preview = ui()->FindUI<game::PreviewPanel>();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->temps.empty());
    Tap(preview, PlayerPaths::kClose);
    Tap(castle, PlayerPaths::kClose);
    EXPECT_FALSE(castle->gameObject()->activeInHierarchy());
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, AnOpenSlotsAddButtonOpensThePickerForThatSlot) {
    BootMid();
    pd().SetBattlefieldLevel(10);  // slot 3 open
    game::MsgCenter::Instance().SendMsg(game::MsgType::BattlefieldUpgrade);
    auto* overlay = engine::FindObjectOfType<game::HUDManager>();
    ASSERT_NE(overlay, nullptr);
    engine::GameObject* add = nullptr;
    for (const auto& h : overlay->addBtns()) {
        engine::Transform* mark = h->transform()->Find("add");
        if (mark && mark->gameObject()->activeSelf()) add = h->gameObject();
    }
    ASSERT_NE(add, nullptr);
    Click(add);
    Step(1);
    auto* picker = ui()->FindUI<game::HeroChoosePanel>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->gameObject()->activeInHierarchy());
    EXPECT_EQ(picker->pos_id, 3);
    EXPECT_EQ(picker->hero_type, game::GameDataHelp::Instance().GetPosType(4));
    Tap(picker, PlayerPaths::kClose);
    ExpectNoErrors();
}

// A slot whose picker holds none of the waiting heroes (an archer slot, a warrior waiting) is asked once
// while nothing changes; once a hero that fits lives again, the player places it. Seed 23's player kept
// the castle panel open for a quarter of an hour, opening and closing that picker 25 times a minute.
TEST_F(HeroScreensTest, ThePlayerAsksASlotThatFitsNoWaitingHeroOnceUntilTheHeroesChange) {
    BootMid();
    // Slots 0 to 2 are open (warrior, archer, warrior); the archers 2 and 4 stay dead, warrior 5 waits.
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kCastleButton);
    auto* castle = ui()->FindUI<game::CastlePanel>();
    ASSERT_NE(castle, nullptr);
    Tap(castle, std::string(PlayerPaths::kCastleRows) + "/slot_1/use/unloadBtn");
    Step(2);
    ASSERT_EQ(pd().LoadHeroUseList()[1], 0);
    for (int archer : {2, 4})
        Hero(archer).reviveTime = INT_MAX;
    game::HeroDataManager::Instance().UnLockHero(5);
    ASSERT_EQ(game::GameDataHelp::Instance().GetHeroConfig(5)->type, game::HeroType::Warrior);
    ASSERT_EQ(game::GameDataHelp::Instance().GetPosType(2), game::HeroType::Archer);
    // Nothing else moves the slots: no diamonds for castle levels, no new monsters, the old ones sent home.
    pd().AddDiamond(-pd().GetDiamond());
    game::CreatureManager::Instance()->Pause();
    game::CreatureManager::Instance()->MonsterWin();
    game::sim::ScriptedPlayer player({});
    const auto asks = [&] {
        const auto& a = player.actions();
        const auto count = [&](const char* kind) { return a.count(kind) ? a.at(kind) : 0; };
        return count("tap:castle-choose") + count("tap:slot-add");
    };
    const auto play = [&](double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 30); ++frame) {
            player.BeforeFrame();
            Step(1);
        }
    };
    play(60);
    // The castle row and the slot's button over the battlefield, each once at most.
    EXPECT_GE(asks(), 1);
    EXPECT_LE(asks(), 2);
    EXPECT_EQ(player.actions().count("tap:hero-place"), 0u);
    EXPECT_FALSE(ui()->HasShow("HeroChoosePanel"));
    EXPECT_FALSE(ui()->HasShow("CastlePanel")) << "nothing keeps the castle panel open";
    Hero(2).reviveTime = 0;  // the screens rest 20 s after each visit and the player has errands
    play(60);
    EXPECT_EQ(pd().LoadHeroUseList()[1], 2);
    ExpectNoErrors();
}

}  // namespace

namespace {

// A star due on a hero on no slot: the player takes it, and the castle gets its turn. Seed 14's player
// opened the collection every 20 s for an hour for such a star (it took stars of placed heroes only),
// and the castle button, which comes after it, never: the castle stayed at level 1 and held back shaft 3.
TEST_F(HeroScreensTest, AStarDueOnAHeroOnNoSlotIsTakenAndTheCastleStillGetsItsTurn) {
    BootMid();
    ASSERT_FALSE(pd().IsHeroUse(4));
    game::HeroData& hero = Hero(4);
    ASSERT_TRUE(hero.is_unlock);
    const game::HeroConfig* hc = game::GameDataHelp::Instance().GetHeroConfig(4);
    const int star = hero.star;
    hero.star_debris = hc->starConfig[static_cast<size_t>(star - 1)]->itemNum;
    pd().AddDiamond(1000 - pd().GetDiamond());
    game::MsgCenter::Instance().SendMsg(game::MsgType::DiamondChange);
    const int castle = pd().GetBattlefieldLevel();
    game::sim::ScriptedPlayer player({});
    for (int frame = 0; frame < 180 * 30; ++frame) {
        player.BeforeFrame();
        Step(1);
    }
    EXPECT_EQ(Hero(4).star, star + 1);
    EXPECT_GT(pd().GetBattlefieldLevel(), castle);
    const auto& a = player.actions();
    EXPECT_LE(a.count("tap:hero-panel") ? a.at("tap:hero-panel") : 0, 3);
    ExpectNoErrors();
}

TEST_F(HeroScreensTest, EveryWidgetPathOfThePlayersHeroScreenRulesResolves) {
    BootMid();
    struct Case {
        const char* panel;
        std::vector<std::string> paths;
    };
    const std::string row = std::string(PlayerPaths::kCastleRows) + "/slot_0/" + PlayerPaths::kRowChoose;
    const Case cases[] = {
        {"HUDPanel",
         {PlayerPaths::kHeroButton, PlayerPaths::kHeroDot, PlayerPaths::kCastleButton,
          PlayerPaths::kCastleDot}},
        {"CastlePanel", {PlayerPaths::kCastleUp, PlayerPaths::kCastlePicture, row, PlayerPaths::kClose}},
        {"HeroChoosePanel", {PlayerPaths::kPickerRows, PlayerPaths::kClose}},
        {"PreviewPanel", {PlayerPaths::kClose}},
        {"HeroPanel", {PlayerPaths::kClose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Vessmark::BaseUI* panel = ui()->FindUI(c.panel);
        if (!panel) panel = game::Panels::Create(c.panel, 4);
        ASSERT_NE(panel, nullptr);
        for (const std::string& path : c.paths)
            EXPECT_NE(panel->transform()->Find(path), nullptr) << path;
        if (std::string(c.panel) != "HUDPanel") panel->Hide();
    }
    // The detail's buttons, on a detail opened from a card.
    Tap(ui()->FindUI("HUDPanel"), PlayerPaths::kHeroButton);
    Tap(ui()->FindUI<game::HeroPanel>(), "Window/scroll/page_parent/page_0/hero_1/info_btn");
    auto* detail = ui()->FindUI<game::HeroInfoPanel>();
    ASSERT_NE(detail, nullptr);
    for (const char* path : {PlayerPaths::kLevelUp, PlayerPaths::kStarUp, PlayerPaths::kClose})
        EXPECT_NE(Under(detail, path), nullptr) << path;
}

}  // namespace
