// The display, the stage overlay and the boss preview in play: the first scene booted from a fixture save
// through the boot piece, on its simulated clock and fixed step, and played only with clicks through the
// event system's hit test, as a person plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/sim/game_boot.h"
#include "app/sim/scripted_player.h"
#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/hud/boss_info_panel.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/pass_panel.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/run/game_world.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"

namespace {

using engine::GameObject;

class HudPlayTest : public testing_support::BootTest {
protected:
    ~HudPlayTest() override {
        if (listening_) game::MsgCenter::Instance().RemoveObserver(game::MsgType::GameStart, Listener());
    }

    // Boots the fixture save and plays until the loading panel has given way to the display.
    void BootSave(const std::string& name) {
        game::sim::BootOptions o = Options();
        o.save = std::filesystem::path("tests/fixtures/saves") / (name + ".kvs");
        Boot(o);
        game::MsgCenter::Instance().RegisterObserver(game::MsgType::GameStart, Listener(), -1000);
        listening_ = true;
        Seconds(5.5);
        ASSERT_NE(hud(), nullptr);
        ASSERT_TRUE(hud()->gameObject()->activeInHierarchy());
        ASSERT_EQ(panels()->FindUI("LoadingPanel"), nullptr);
    }

    static Vessmark::UIManager* panels() { return Vessmark::UIManager::Instance(); }
    static game::HUDPanel* hud() { return panels()->FindUI<game::HUDPanel>(); }
    static game::PassPanel* stage() { return panels()->FindUI<game::PassPanel>(); }
    static bool Shows(const GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Previewing() { return panels()->HasShow("BossInfoPanel"); }

    // A click on the widget at the path under the panel's root; answers the object the click hit.
    static GameObject* Click(Vessmark::BaseUI* panel, const std::string& path) {
        engine::Transform* widget = panel ? panel->transform()->Find(path) : nullptr;
        EXPECT_NE(widget, nullptr) << path;
        return widget ? engine::EventSystem::Get().Click(widget->gameObject()) : nullptr;
    }
    // Whether the click at the path reached that widget (or a child of it).
    static bool Reaches(Vessmark::BaseUI* panel, const std::string& path) {
        GameObject* hit = Click(panel, path);
        engine::Transform* widget = panel->transform()->Find(path);
        return hit && widget && hit->transform()->IsChildOf(widget);
    }

    std::vector<std::string> MissingPanels() const {
        std::vector<std::string> out;
        const std::string prefix = "UI创建失败:";
        for (const auto& e : log_.entries()) {
            if (e.message.rfind(prefix, 0) == 0) out.push_back(e.message.substr(prefix.size()));
        }
        return out;
    }
    static std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        if (Vessmark::Toast* t = Vessmark::Toast::Current()) {
            for (const auto& h : t->list) {
                if (h.get() && h->activeInHierarchy())
                    out.push_back(h->GetComponentInChildren<engine::Text>(true)->text);
            }
        }
        return out;
    }

    int gameStarts = 0;

private:
    game::EventListenerDelegate Listener() {
        return game::EventListenerDelegate(this, &HudPlayTest::OnStart);
    }
    void OnStart(game::MsgType, const game::MsgArgs&) { ++gameStarts; }
    bool listening_ = false;
};

TEST_F(HudPlayTest, TheMidGameDisplayShowsTheSaveAndTheJumpButtonsMoveTheMineView) {
    BootSave("mid");
    EXPECT_EQ(gameStarts, 1);
    game::PlayerData& pd = game::PlayerData::Instance();
    game::HUDPanel* display = hud();
    EXPECT_EQ(display->lvInfo->text, "等级 25");
    const int need = game::HUDPanel::GetNeedExp(25);
    EXPECT_EQ(display->exp_text->text, std::to_string(pd.GetPlayerExp()) + " / " + std::to_string(need));
    EXPECT_EQ(display->gold->text, game::NumberConvert::ConvertNumberToUnit(pd.GetGold2(), 5));
    EXPECT_EQ(display->diamond->text, "300");
    const game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
    EXPECT_EQ(display->hpInfo->text, std::to_string(castle->HP()));
    EXPECT_TRUE(Shows(display->group.get()));
    EXPECT_EQ(stage()->levelText->text, "第 16 关");
    // Today's sign-in taken and a minute away: the show asked for no panel.
    EXPECT_EQ(MissingPanels(), std::vector<std::string>{});

    game::InputControl* view = game::InputControl::Instance();
    const float top = view->Height();
    ASSERT_TRUE(Shows(stage()->downBtn.get())) << "six shafts open: the bottom is far";
    EXPECT_FALSE(Shows(stage()->upBtn.get())) << "at the top";
    // The jump buttons lie over the mine yard, above its shafts' buttons.
    ASSERT_TRUE(Reaches(stage(), "downBtn"));
    Seconds(6);
    const float bottom = view->Height();
    EXPECT_LT(bottom, top - view->length) << "the view went down more than its height";
    ASSERT_TRUE(Shows(stage()->upBtn.get()));
    ASSERT_TRUE(Reaches(stage(), "upBtn"));
    Seconds(6);
    EXPECT_NEAR(view->Height(), top, 0.3f);
}

TEST_F(HudPlayTest, TheBossButtonOpensThePreviewWhoseMaskCoversTheSlotsAndItsButtonStartsTheFight) {
    BootSave("mid");
    game::PassPanel* overlay = stage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(Shows(overlay->bossBtn->gameObject())) << "not at the start of play";
    // The button comes 60 to 90 s into play.
    double waited = 0;
    while (!Shows(overlay->bossBtn->gameObject()) && waited < 95) {
        Seconds(1);
        waited += 1;
    }
    ASSERT_TRUE(Shows(overlay->bossBtn->gameObject()));
    EXPECT_GE(waited, 59);

    // A slot button, uncovered, takes its click: the castle panel (a slot in use) or the hero picker (an open
    // slot) opens, and its close button closes it.
    const auto* slots = engine::FindObjectOfType<game::HUDManager>();
    ASSERT_NE(slots, nullptr);
    ASSERT_FALSE(slots->addBtns().empty());
    GameObject* slot = slots->addBtns().front()->gameObject();
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(slot);
    GameObject* hit = engine::EventSystem::Get().ClickAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->transform()->IsChildOf(slot->transform()));
    Step(1);
    Vessmark::BaseUI* picker = panels()->FindUI("HeroChoosePanel");
    if (!picker || !Shows(picker->gameObject())) picker = panels()->FindUI("CastlePanel");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(Shows(picker->gameObject()));
    ASSERT_TRUE(Reaches(picker, "Window/closeBtn"));
    Step(1);
    EXPECT_FALSE(Shows(picker->gameObject()));

    ASSERT_TRUE(Reaches(overlay, "bossBtn"));
    Step(1);
    ASSERT_TRUE(Previewing());
    auto* preview = panels()->FindUI<game::BossInfoPanel>();
    EXPECT_EQ(preview->boosName->text, preview->cfg->name);
    EXPECT_NE(preview->model(), nullptr);
    // With the preview open the same point reaches the preview's cover, never the slot button: its window
    // where it spans, the dim mask beside it; so does a shaft's button in the mine yard.
    GameObject* mask = panels()->mask();
    hit = engine::EventSystem::Get().ClickAt(at);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == mask || hit->transform()->IsChildOf(preview->transform())) << hit->name();
    EXPECT_EQ(engine::EventSystem::Get().ClickAt({8, at.y}), mask);
    GameObject* upgrade = GameObject::Find("GameWorld/produceLine1/Canvas/UnlockGroup/Upgrade/MainBtn");
    ASSERT_TRUE(Shows(upgrade));
    hit = engine::EventSystem::Get().ClickAt(engine::EventSystem::ScreenPointOf(upgrade));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == mask || hit->transform()->IsChildOf(preview->transform())) << hit->name();
    EXPECT_FALSE(Shows(picker->gameObject())) << "the cover took the clicks";

    EXPECT_TRUE(Reaches(preview, "Window/closeBtn"));
    Step(1);
    EXPECT_FALSE(Previewing());
    EXPECT_EQ(game::CreatureManager::Instance()->BossCount(), 0);

    ASSERT_TRUE(Reaches(overlay, "bossBtn"));
    Step(1);
    ASSERT_TRUE(Previewing());
    EXPECT_TRUE(Reaches(preview, "Window/challengeBtn"));
    Seconds(1);
    EXPECT_FALSE(Previewing());
    EXPECT_EQ(game::CreatureManager::Instance()->BossCount(), 1);
    EXPECT_TRUE(Shows(slots->bossHp->gameObject())) << "the boss has the shared bar";
    EXPECT_FALSE(Shows(overlay->bossBtn->gameObject())) << "no button while a boss lives";
}

// The scripted player answers the open preview by what the castle bar reads: the challenge above 0.5, else
// the close button.
TEST_F(HudPlayTest, TheScriptedPlayerChallengesOnlyWhileTheCastleBarReadsAboveAHalf) {
    BootSave("mid");
    struct Case {
        float share;  // of the castle's hit points left
        const char* action;
        int bosses;
    };
    // The second case keeps the first one's boss.
    const Case cases[] = {{1.0f, "tap:challenge-boss", 1}, {0.45f, "tap:close-boss-preview", 1}};
    game::Battlefield* castle = game::GameWorld::Instance()->Battlefield();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        castle->OnInjured(castle->HP() - static_cast<int>(c.share * static_cast<float>(castle->MaxHP())));
        Step(1);
        EXPECT_NEAR(hud()->hp->value(), c.share, 0.02f);
        ASSERT_NE(game::Panels::Show("BossInfoPanel", 4, true), nullptr);
        game::sim::ScriptedPlayer player({});
        for (int frame = 0; frame < 90 && Previewing(); ++frame) {
            player.BeforeFrame();
            Step(1);
        }
        EXPECT_FALSE(Previewing());
        EXPECT_EQ(player.actions().count(c.action), 1u);
        EXPECT_EQ(player.actions().size(), 1u) << "nothing else while the preview is open";
        EXPECT_EQ(game::CreatureManager::Instance()->BossCount(), c.bosses);
    }
}

// A boss that beat the castle is left alone until the heroes on the castle hit half as hard again: seed
// 15's player challenged the fourteenth boss again at every revive, and each free revive took a castle
// level set and a shaft (198 falls in ten hours).
TEST_F(HudPlayTest, TheScriptedPlayerLeavesABossThatBeatTheCastleUntilItsHeroesHitHarder) {
    BootSave("mid");
    game::PlayerData& pd = game::PlayerData::Instance();
    pd.SetChallengeBossLevel(100);  // far beyond the save's heroes
    game::sim::ScriptedPlayer player({});
    const auto count = [&](const char* kind) {
        const auto& a = player.actions();
        return a.count(kind) ? a.at(kind) : 0;
    };
    int buttonFrames = 0;
    bool fell = false;
    const auto play = [&](double seconds, bool untilFall = false) {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 30)) && !(untilFall && fell);
             ++frame) {
            player.BeforeFrame();
            Step(1);
            fell = fell || pd.GetPlayerState() == -1;
            const game::PassPanel* overlay = stage();
            if (overlay && overlay->bossBtn && Shows(overlay->bossBtn->gameObject()) &&
                pd.GetPlayerState() == 0)
                ++buttonFrames;
        }
    };
    play(300, true);
    ASSERT_TRUE(fell) << "the boss beat the castle";
    ASSERT_EQ(count("tap:challenge-boss"), 1);
    buttonFrames = 0;
    play(300);
    EXPECT_EQ(pd.GetPlayerState(), 0) << "revived";
    EXPECT_GT(buttonFrames, 30 * 60) << "the boss button showed for minutes after the revive";
    EXPECT_EQ(count("tap:challenge-boss"), 1);
    EXPECT_EQ(pd.GetChallengeBossLevel(), 100);
    // Stronger heroes try it again.
    for (game::HeroData& h : game::HeroDataManager::Instance().LoadHeroList())
        h.hero_level = std::max(h.hero_level, 60);
    play(180);
    EXPECT_EQ(count("tap:challenge-boss"), 2);
}

TEST_F(HudPlayTest, ALockedPlayerGetsTheWheelAndRebirthToasts) {
    BootSave("locked");
    EXPECT_EQ(gameStarts, 1);
    ASSERT_TRUE(Shows(hud()->group.get()));
    const size_t asked = MissingPanels().size();
    EXPECT_TRUE(Reaches(hud(), "group/turntableBtn"));
    EXPECT_TRUE(Reaches(hud(), "group/rebornBtn"));
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"角色等级达到4级解锁", "角色等级达到10级解锁！"}));
    EXPECT_EQ(MissingPanels().size(), asked) << "a refused button asks for no panel";
}

TEST_F(HudPlayTest, AFallenSaveStillStartsTheDisplayAndPlay) {
    BootSave("fallen");
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(game::PlayerData::Instance().GetPlayerState(), -1);
    // The cover lies over the fallen castle, whose hit points are 0.
    EXPECT_EQ(Shows(hud()->reviveMask.get()), game::GameWorld::Instance()->Battlefield()->HP() == 0);
    // The revive panel is offered over the display, and play went on.
    EXPECT_TRUE(panels()->HasShow("ResurrectionPanel"));
    EXPECT_TRUE(MissingPanels().empty());
    EXPECT_NE(stage(), nullptr);
}

}  // namespace
