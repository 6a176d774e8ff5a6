// The guide's starter and host panel from the real template on the world scene: which sequences the
// switch-on starts, when, and the panel that had none to start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bt/variable.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/hud/hud_fixture.h"
#include "ui/guide/guide_manager.h"
#include "ui/guide/guide_panel.h"
#include "world/run/guide_check.h"

namespace {

using game::GuidePanel;
using game::GuideType;

// Googletest builds a fresh fixture for each test, so booting in the constructor gives every test
// body its own booted world, with no panel or mask carried over from the test before.
class GuidePanelTest : public testing_support::HudTest {
protected:
    GuidePanelTest() { Boot(); }

    // Asks the manager anew on each call, so a null result means that no panel of this type is
    // registered at that moment.
    static GuidePanel* Live() { return Vessmark::UIManager::Instance()->FindUI<GuidePanel>(); }
};

TEST_F(GuidePanelTest, TheWorldsCheckOpensThePanelOnLayerTenWithoutTheMaskAndReusesIt) {
    ASSERT_TRUE(game::GuideCheck::Registered()) << "every runtime gets the check";
    game::GuideCheck::Run();
    GuidePanel* panel = Live();
    ASSERT_NE(panel, nullptr);
    auto* ui = Vessmark::UIManager::Instance();
    EXPECT_EQ(ui->FindUILayerInfo(panel), game::GuideManager::kLayer);
    const auto masked = ui->MaskedPanels();
    EXPECT_EQ(std::find(masked.begin(), masked.end(), panel), masked.end());
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(panel->hasGuides) << "pending";
    game::GuideCheck::Run();
    EXPECT_EQ(ui->FindUIs("GuidePanel").size(), 1u);
    ExpectCleanLog();
}

// Each case swaps the template's sequences for bare hosts and compares their active flags just
// before and just after the one-second mark.
TEST_F(GuidePanelTest, TheSwitchOnStartsEveryIncompleteSequenceAfterASecond) {
    struct Case {
        const char* what;
        int mask;
        std::vector<GuideType> entries;
        // Matched to `entries` by position: `on[i]` is the active state expected of the host made
        // for `entries[i]`.
        std::vector<bool> on;
    };
    // A sequence is expected on when its bit is missing from the mask. 8191 sets the low 13 bits,
    // so Chest, the one host switched on there, has a bit above them. 2 | 16 is 18, which covers
    // LineUpgrade and PlayerUpgrade and leaves UnlockLine to start.
    const std::vector<Case> cases = {
        {"every bit up to the boss",
         8191,
         {GuideType::AttackMonster, GuideType::Chest, GuideType::Boss},
         {false, true, false}},
        {"nothing done: all, at once",
         0,
         {GuideType::AttackMonster, GuideType::LineUpgrade, GuideType::Chest},
         {true, true, true}},
        {"bits it does not know switch nothing on",
         1 << 20,
         {GuideType::UnlockLine, GuideType::Hero},
         {true, true}},
        {"some done",
         2 | 16,
         {GuideType::LineUpgrade, GuideType::UnlockLine, GuideType::PlayerUpgrade},
         {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pd().SetGuides(c.mask);
        game::GuideManager::Instance()->CheckGuide();
        GuidePanel* panel = Live();
        ASSERT_NE(panel, nullptr);
        std::vector<engine::GameObject*> hosts;
        // The entries are replaced before any frame runs, so the switch-on finds only the hosts
        // made here.
        panel->guides.clear();
        for (GuideType t : c.entries) {
            auto* host = engine::GameObject::Create("guide", panel->transform());
            // Hosts begin inactive, so one found active later can only have been switched on by
            // the panel.
            host->SetActive(false);
            hosts.push_back(host);
            panel->guides.push_back({t, host});
        }
        auto onNow = [&] {
            std::vector<bool> on;
            for (auto* h : hosts)
                on.push_back(h->activeSelf());
            return on;
        };
        // 0.9 s and then 0.2 s more put the two checks on either side of one second, at 0.9 and
        // 1.1.
        Seconds(0.9);
        EXPECT_EQ(onNow(), std::vector<bool>(hosts.size(), false)) << "nothing before the second";
        Seconds(0.2);
        EXPECT_EQ(onNow(), c.on);
        Frames(2);
        EXPECT_EQ(Live(), panel) << "a panel with a sequence stays";
        EXPECT_EQ(pd().GetGuides(), c.mask) << "the switch-on only reads the mask";
        // Without this the next case could be handed the same panel, whose switch-on has already
        // happened, and its new hosts would never start.
        Vessmark::UIManager::Instance()->DestroyUI(panel);
        Frames(1);
    }
}

TEST_F(GuidePanelTest, APanelWithEverySequenceDoneGoesASecondAfterPlayBegins) {
    // The mask is 11, which holds the bits of all three sequences added below, so none is left to
    // start.
    pd().SetGuides(1 | 2 | 8);
    game::GuideManager::Instance()->CheckGuide();
    GuidePanel* panel = Live();
    ASSERT_NE(panel, nullptr);
    panel->guides.clear();
    for (GuideType t : {GuideType::AttackMonster, GuideType::LineUpgrade, GuideType::UnlockLine}) {
        auto* host = engine::GameObject::Create("guide", panel->transform());
        host->SetActive(false);
        panel->guides.push_back({t, host});
    }
    // The handle reads null once the panel is destroyed, whereas testing the raw pointer would
    // tell nothing.
    engine::Handle<GuidePanel> kept(panel);
    Frames(3);
    EXPECT_TRUE(kept.get()) << "not at once";
    Seconds(0.8);
    EXPECT_TRUE(kept.get());
    Seconds(0.3);
    EXPECT_FALSE(kept.get());
    // The manager must have forgotten the panel too, not just the object be gone.
    EXPECT_EQ(Live(), nullptr);
    ExpectCleanLog();
}

TEST_F(GuidePanelTest, TheRunningFlagIsDeclaredFalseForTheTrees) {
    auto* declared = engine::bt::GlobalVariables::Get().variables().Find<bool>("guideRunning");
    ASSERT_NE(declared, nullptr);
    EXPECT_FALSE(declared->value);
    EXPECT_FALSE(game::GuideManager::Running());
    // Setting the global after boot shows that `Running()` reads its current value, not one kept
    // from the start.
    engine::bt::GlobalVariables::SetValue("guideRunning", true);
    EXPECT_TRUE(game::GuideManager::Running());
}

// Uses no fixture, so `Boot()` never runs and the runtime starts on empty directories, with
// nothing to declare the flag.
TEST(GuideRunningTest, FalseWithoutTheGlobal) {
    // Both directories are declared before the runtime, so they are destroyed after it and outlast
    // its use of them.
    testing_support::TempDir assets;
    testing_support::TempDir data;
    engine::RuntimeOptions options;
    options.assets = assets.path();
    options.dataDir = data.path();
    engine::Runtime rt(options);
    EXPECT_EQ(engine::bt::GlobalVariables::Get().variables().Find("guideRunning"), nullptr);
    EXPECT_FALSE(game::GuideManager::Running());
    // A global of another kind is no running flag either.
    engine::bt::GlobalVariables::SetValue("guideRunning", 1);
    EXPECT_FALSE(game::GuideManager::Running());
}

}  // namespace
