// The battle overlay of the world scene: the hero-slot buttons, the hit-point bars and the idle pointer.
#include "ui/hud/hud_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "foundation/utility/resources_builder.h"
#include "tests/ui/hud/hud_fixture.h"
#include "ui/panels/hero_choose_panel.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/battle/story_manager.h"
#include "world/run/camera_control.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"
#include "world/skills/skill_handle.h"

namespace testing_support {

using SignPanelProbe = RecordingPanel<kSignPanel>;

ENGINE_REGISTRATION(HudTestRecordingPanels) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<SignPanelProbe>("HudTests.SignPanel").Base<Vessmark::BaseUI>();
}

}  // namespace testing_support

namespace {

using game::HeroType;
using game::HUDManager;
using game::MsgType;

class HudManagerTest : public testing_support::HudTest {
protected:
    HudManagerTest() { Boot(); }

    HUDManager* hud() { return engine::FindObjectOfType<HUDManager>(); }
    static bool Shows(engine::Component* c, const char* child) {
        engine::Transform* t = c->transform()->Find(child);
        return t && t->gameObject()->activeSelf();
    }
    // The shown button at the slot's position, or null.
    engine::Button* ButtonAt(int slot) {
        const engine::Vector3 at = castle()->GetHeroPos(slot + 1);
        for (const auto& h : hud()->addBtns()) {
            engine::Button* b = h.get();
            const engine::Vector3 p = b->transform()->position();
            if (b->gameObject()->activeSelf() && std::abs(p.x - at.x) < 1e-3f && std::abs(p.y - at.y) < 1e-3f)
                return b;
        }
        return nullptr;
    }
    game::Monster* Monster(int id = 1, float x = 3) {
        const float ground = game::GameHelp::GroundHeight();
        return creatures()->CreateMonster(id, 0, {x, ground, game::GameHelp::Ground().z}, 1);
    }
};

TEST_F(HudManagerTest, TheSceneHoldsTheOverlayBelowEveryPanelLayerWithTheSwipeReceiverAmongItsChildren) {
    HUDManager* h = hud();
    ASSERT_NE(h, nullptr);
    for (auto* ref : {h->hpTemplate.get(), h->heroHp.get(), h->bossHp.get()})
        ASSERT_NE(ref, nullptr);
    ASSERT_NE(h->addHeroBtn.get(), nullptr);
    for (const char* child : {"bottom", "lock", "add"})
        EXPECT_NE(h->addHeroBtn->transform()->Find(child), nullptr) << child;
    ASSERT_NE(h->finger.get(), nullptr);
    EXPECT_FALSE(h->finger->activeSelf());
    EXPECT_FALSE(h->showTip);
    const auto* canvas = h->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
    EXPECT_LT(canvas->sortingOrder, 2);  // the lowest panel layer
    EXPECT_NE(h->gameObject()->GetComponentInChildren<game::SkillHandle>(true), nullptr);
    // Play has not started: nothing is laid out, the creature callbacks are the overlay's.
    EXPECT_FALSE(h->isRunning);
    EXPECT_TRUE(h->addBtns().empty());
    EXPECT_TRUE(static_cast<bool>(creatures()->CreatureCreate));
    EXPECT_TRUE(static_cast<bool>(creatures()->CreatureInjured));
    EXPECT_TRUE(static_cast<bool>(creatures()->CreatureDead));
    ExpectCleanLog();
}

// Castle level 6 opens slots 0 to 2 (warrior, archer, warrior, archer, warrior, archer).
TEST_F(HudManagerTest, SlotButtonsFollowTheSlotTable) {
    pd().SetBattlefieldLevel(6);
    const std::vector<int> used{3, 5, 0, 0, 7, 8};
    for (int i = 0; i < 6; ++i)
        pd().SaveHeroUseList(i, used[static_cast<size_t>(i)]);
    ASSERT_EQ(data().GetBattlefieldPosNum(6), 3);
    Send(MsgType::GameStart);
    struct Case {
        int slot;
        bool button, lock, add;
        const char* panel;
    };
    const Case cases[] = {
        {0, false, false, false, nullptr},          // a warrior slot with a hero: no button
        {1, true, false, false, "CastlePanel"},     // an archer slot with a hero
        {2, true, false, true, "HeroChoosePanel"},  // open and empty
        {3, true, true, false, "CastlePanel"},      // closed and empty: the lock
        {4, false, false, false, nullptr},          // a warrior with a hero, closed or not
        {5, true, false, false, "CastlePanel"},     // closed, with a hero: no lock
    };
    EXPECT_EQ(hud()->addBtns().size(), 4u);
    auto* panels = Vessmark::UIManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        engine::Button* b = ButtonAt(c.slot);
        ASSERT_EQ(b != nullptr, c.button);
        if (!b) continue;
        EXPECT_TRUE(Shows(b, "bottom"));
        EXPECT_EQ(Shows(b, "lock"), c.lock);
        EXPECT_EQ(Shows(b, "add"), c.add);
        EXPECT_EQ(b->onClick.listenerCount(), 1);
        EXPECT_EQ(panels->HasShow(c.panel), false);
        engine::EventSystem::Get().Click(b->gameObject());
        // The real panels open: on the dialog layer, behind the dim mask.
        Vessmark::BaseUI* shownPanel = panels->FindUI(c.panel);
        ASSERT_NE(shownPanel, nullptr);
        EXPECT_TRUE(panels->HasShow(c.panel));
        EXPECT_EQ(panels->FindUILayerInfo(shownPanel), 4);
        const auto masked = panels->MaskedPanels();
        EXPECT_NE(std::find(masked.begin(), masked.end(), shownPanel), masked.end());
        if (auto* picker = dynamic_cast<game::HeroChoosePanel*>(shownPanel)) {
            EXPECT_EQ(picker->pos_id, c.slot);
            EXPECT_EQ(picker->hero_type, HeroType::Warrior);
        }
        panels->Hide(c.panel);
    }
    // A rebuild (a hero chosen) keeps one listener a button and the same set.
    Send(MsgType::ChooseHero, {game::MsgArg(9), game::MsgArg(2)});
    EXPECT_EQ(hud()->addBtns().size(), 4u);
    for (const auto& h : hud()->addBtns())
        EXPECT_EQ(h->onClick.listenerCount(), 1);
    EXPECT_EQ(hud()->addHeroPool().UsedCount(), 4u);
}

TEST_F(HudManagerTest, ASecondStartLeavesOneSetAndNothingStartsBeforeTheStoryOrOnAFallenCastle) {
    pd().SetStory(0);
    Send(MsgType::GameStart);
    EXPECT_TRUE(hud()->addBtns().empty());
    EXPECT_FALSE(hud()->isRunning);
    pd().SetStory(1);
    pd().SetPlayerState(-1);
    Send(MsgType::GameStart);
    EXPECT_TRUE(hud()->addBtns().empty());
    EXPECT_FALSE(hud()->isRunning);
    pd().SetPlayerState(0);
    Send(MsgType::GameStart);
    const size_t once = hud()->addBtns().size();
    EXPECT_GT(once, 0u);
    EXPECT_TRUE(hud()->isRunning);
    Send(MsgType::StoryStop);
    Send(MsgType::GameStart);
    EXPECT_EQ(hud()->addBtns().size(), once);
    EXPECT_EQ(hud()->addHeroPool().UsedCount(), once);
    int active = 0;
    const engine::Transform* parent = hud()->addHeroBtn->transform()->parent();
    for (int i = 0; i < parent->childCount(); ++i) {
        const engine::GameObject* go = parent->GetChild(i)->gameObject();
        active += go->activeSelf() && go->name().rfind("addHeroBtn", 0) == 0;
    }
    EXPECT_EQ(static_cast<size_t>(active), once);
}

TEST_F(HudManagerTest, NoSlotButtonsWhileTheCastleIsDeadUntilTheRevive) {
    Send(MsgType::GameStart);
    ASSERT_FALSE(hud()->addBtns().empty());
    castle()->hp = 0;
    Send(MsgType::BattlefieldDead);
    EXPECT_TRUE(hud()->addBtns().empty());
    for (MsgType t : {MsgType::ChooseHero, MsgType::UnLoadHero})
        Send(t, {game::MsgArg(1), game::MsgArg(0)});
    for (MsgType t : {MsgType::BattlefieldUpgrade, MsgType::Reborn})
        Send(t);
    Send(MsgType::HeroDead, {game::MsgArg(1)});
    EXPECT_TRUE(hud()->addBtns().empty());
    EXPECT_EQ(hud()->addHeroPool().UsedCount(), 0u);
    // The world restores the castle first (priority 0), then the overlay lays the buttons out (1).
    game::MsgCenter::Instance().RegisterObserver(
        MsgType::Revive,
        game::EventListenerDelegate::Bind(
            hud(), [](MsgType, const game::MsgArgs&) { castle()->hp = castle()->MaxHP(); }),
        0);
    Send(MsgType::Revive, {game::MsgArg(false)});
    EXPECT_FALSE(hud()->addBtns().empty());
}

TEST_F(HudManagerTest, BarsComeWithABossAHeroOrAMonstersFirstInjuryAndGoBackOnce) {
    Send(MsgType::GameStart);
    HUDManager* h = hud();
    game::Monster* m = Monster(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(h->BarOf(m), nullptr);
    m->OnInjured(1);
    engine::Slider* bar = h->BarOf(m);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    m->OnInjured(1);
    EXPECT_EQ(h->BarOf(m), bar);  // one bar a creature
    Frames(1);
    EXPECT_NEAR(bar->value(), static_cast<float>(m->HP()) / static_cast<float>(m->MaxHP()), 1e-5f);
    EXPECT_NEAR(bar->transform()->position().x, m->HUD()->position().x, 1e-4f);
    EXPECT_NEAR(bar->transform()->position().y, m->HUD()->position().y, 1e-4f);

    // Two bosses share the one boss bar; when either is dropped it hides.
    game::Monster* b1 = Monster(18, 4);
    game::Monster* b2 = Monster(19, 5);
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(h->BarOf(b1), h->bossHp.get());
    EXPECT_EQ(h->BarOf(b2), h->bossHp.get());
    EXPECT_EQ(h->bossCount, 2);
    EXPECT_TRUE(h->bossHp->gameObject()->activeSelf());
    b1->OnInjured(std::numeric_limits<int>::max());
    Frames(1);
    EXPECT_EQ(h->bossCount, 1);
    EXPECT_FALSE(h->bossHp->gameObject()->activeSelf());
    EXPECT_EQ(h->BarOf(b2), h->bossHp.get());

    // A hero's bar comes at its placing and goes back to the hero pool.
    castle()->CreateHero(1, 0);
    game::Hero* hero = creatures()->FindHero(1);
    ASSERT_NE(hero, nullptr);
    engine::Slider* heroBar = h->BarOf(hero);
    ASSERT_NE(heroBar, nullptr);
    EXPECT_TRUE(h->heroHpPool().IsHandedOut(heroBar));
    hero->OnInjured(1);
    EXPECT_EQ(h->BarOf(hero), heroBar);
    castle()->UnloadHero(1);
    Frames(2);
    EXPECT_EQ(h->BarOf(hero), nullptr);
    EXPECT_EQ(h->heroHpPool().UsedCount(), 0u);

    // HP 0: the bar goes back once, the later removal finds none.
    m->OnInjured(std::numeric_limits<int>::max());
    Frames(1);
    EXPECT_EQ(h->BarOf(m), nullptr);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(h->hpPool().UsedCount(), 0u);
    Seconds(5);  // the deaths end and the registry lets them go
    EXPECT_EQ(log().Count(engine::LogType::Error, "not belong to pool!"), 0);
    ExpectCleanLog();
}

TEST_F(HudManagerTest, ThePointerComesAfterTenIdleSecondsHidesOnASwipeAndNeedsABossBesideHeroes) {
    Send(MsgType::GameStart);
    HUDManager* h = hud();
    Seconds(2);  // no monster yet: the wait keeps restarting
    game::Monster* m = Monster(1, 4.5f);
    ASSERT_NE(m, nullptr);
    m->speed = 0;
    m->maxHp = m->hp = 1000000000;  // the heroes below never end it
    Seconds(9.5);
    EXPECT_FALSE(h->showTip);
    Seconds(1);
    ASSERT_TRUE(h->showTip);
    EXPECT_TRUE(h->finger->activeSelf());
    const engine::Vector3 drawn = game::GameHelp::ConvertCoord3To2(m->AttackedNode()->position());
    EXPECT_NEAR(h->finger->transform()->position().x, drawn.x, 1e-3f);
    EXPECT_NEAR(h->finger->transform()->position().y, drawn.y, 1e-3f);
    // The swipe's hit hides it; it may come back 10 s later at the earliest.
    auto* swipe = h->gameObject()->GetComponentInChildren<game::SkillHandle>(true);
    ASSERT_TRUE(static_cast<bool>(swipe->OnHit()));
    swipe->OnHit()();
    EXPECT_FALSE(h->showTip);
    EXPECT_FALSE(h->finger->activeSelf());
    Seconds(9.5);
    EXPECT_FALSE(h->showTip);
    // With a hero on the field and no boss it never shows.
    castle()->CreateHero(1, 0);
    ASSERT_NE(creatures()->FindHero(1), nullptr);
    h->SetTip(false);
    Seconds(15);
    EXPECT_FALSE(h->showTip);
    // A boss beside the heroes brings it back after the wait.
    game::Monster* boss = Monster(18, 4.8f);
    ASSERT_NE(boss, nullptr);
    boss->speed = 0;
    Seconds(10.5);
    EXPECT_TRUE(h->showTip);
}

TEST_F(HudManagerTest, TheStoryMonsterStartsTheOverlayAndHasABarFromItsFirstHitUntilItLeaves) {
    HUDManager* h = hud();
    engine::GameObject* go =
        game::ResourcesBuilder::Instance()->GetGameObject(data().GetMonsterConfig(1)->res);
    ASSERT_NE(go, nullptr);
    go->transform()->SetPosition({4, game::GameHelp::GroundHeight(), game::GameHelp::Ground().z});
    game::StoryMonstory* story = game::StoryMonstory::Create(go);
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(h->isRunning);
    EXPECT_EQ(h->BarOf(story), nullptr);
    story->OnInjured(1);
    engine::Slider* bar = h->BarOf(story);
    ASSERT_NE(bar, nullptr);
    Frames(1);
    EXPECT_NEAR(bar->value(), static_cast<float>(story->HP()) / static_cast<float>(story->MaxHP()), 1e-5f);
    // The story's end takes it away without a death: its removal drops the bar.
    Send(MsgType::StoryStop);
    Frames(2);
    EXPECT_EQ(h->BarOf(story), nullptr);
    EXPECT_EQ(h->hpPool().UsedCount(), 0u);
    ExpectCleanLog();
}

TEST_F(HudManagerTest, APointerFindsTheSlotButtonOverTheSwipeAreaTheMineYardBelowAndAPanelsMaskAbove) {
    Send(MsgType::GameStart);
    engine::Button* button = ButtonAt(0);
    ASSERT_NE(button, nullptr);
    const engine::Camera* main = engine::Camera::main();
    const engine::Vector3 at = main->WorldToScreenPoint(button->transform()->position());
    auto& events = engine::EventSystem::Get();
    EXPECT_EQ(events.ObjectAt({at.x, at.y}), button->gameObject());
    const engine::GameObject* swipe =
        hud()->gameObject()->GetComponentInChildren<game::SkillHandle>()->gameObject();
    const float boundary = main->WorldToScreenPoint(game::CameraControl::Instance()->boundary->position()).y;
    EXPECT_EQ(events.ObjectAt({360, boundary + 40}), swipe);
    const engine::GameObject* yard = events.ObjectAt({360, boundary - 40});
    ASSERT_NE(yard, nullptr);
    EXPECT_NE(yard->GetComponent<game::InputControl>(), nullptr);
    // A panel with the dim mask covers the overlay: the point reaches the mask or the panel, never the
    // button.
    Vessmark::BaseUI* preview = game::Panels::Show("BossInfoPanel", 4, true);
    ASSERT_NE(preview, nullptr);
    const engine::GameObject* hit = events.ObjectAt({at.x, at.y});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == Vessmark::UIManager::Instance()->mask() ||
                hit->transform()->IsChildOf(preview->transform()))
        << hit->transform()->Path();
    EXPECT_EQ(events.ObjectAt({710, at.y}), Vessmark::UIManager::Instance()->mask());
}

}  // namespace
