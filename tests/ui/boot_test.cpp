// The first scene from a fresh save, as the game boots it: the loading panel fills its bar, then the
// display shows once and play starts once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bt/behavior_tree.h"
#include "engine/core/camera.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "tests/ui/ui_fixture.h"
#include "ui/guide/guide_manager.h"
#include "ui/guide/guide_panel.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/pass_panel.h"
#include "ui/panels/loading_panel.h"
#include "ui/story/story_panel.h"
#include "world/battle/story_manager.h"
#include "world/run/game_help.h"

namespace {

// Panels the fresh save asks for that later interface work builds (each empties its own entry): none.
const std::vector<std::string> kLaterPanels{};

class BootTest : public testing_support::UiTest {};

TEST_F(BootTest, AFreshSaveBootsThroughTheLoadingPanelIntoTheDisplay) {
    testing_support::MessageLog messages{game::MsgType::GameStart};
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Boot"));
    const double dt = 1.0 / 30;
    Step(1, dt);
    auto* panels = Vessmark::UIManager::Instance();
    auto* loading = panels->FindUI<game::LoadingPanel>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(panels->FindUILayerInfo(loading), 4);
    std::vector<float> bar;
    loading->slider->onValueChanged.AddListener(loading, [&bar](float v) { bar.push_back(v); });
    StepSeconds(4.8, dt);
    EXPECT_EQ(panels->FindUI("HUDPanel"), nullptr);
    EXPECT_EQ(messages.Count(game::MsgType::GameStart), 0);
    StepSeconds(1.0, dt);
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GT(bar.back(), 0.98f);
    EXPECT_LT(bar.back(), 1.0f);
    EXPECT_EQ(panels->FindUI("LoadingPanel"), nullptr);
    ASSERT_EQ(panels->FindUIs("HUDPanel").size(), 1u);
    EXPECT_TRUE(panels->HasShow("HUDPanel"));
    EXPECT_EQ(messages.Count(game::MsgType::GameStart), 1);
    StepSeconds(5.0, dt);
    EXPECT_EQ(messages.Count(game::MsgType::GameStart), 1);
    EXPECT_EQ(MissingPanels(), kLaterPanels);
    for (const auto& e : log().entries()) {
        EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
        EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
    }
}

// A new player's first start: the loading panel, the prologue played through with swipes as a finger makes
// them, then play: StoryStop once, the display's buttons, the castle's slot buttons and the stage panel, and
// the tutorial's first sequence.
TEST_F(BootTest, AFreshSavePlaysThePrologueThroughSwipesIntoPlay) {
    testing_support::MessageLog messages{game::MsgType::StoryStop};
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Boot"));
    const double dt = 1.0 / 30;
    StepSeconds(5.5, dt);
    auto* panels = Vessmark::UIManager::Instance();
    auto* hud = panels->FindUI<game::HUDPanel>();
    auto* story = panels->FindUI<game::StoryPanel>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(player().GetStory(), 0);
    EXPECT_FALSE(hud->group->activeSelf());
    auto* stage = panels->FindUI<game::PassPanel>();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->isRunning);
    EXPECT_TRUE(engine::FindObjectOfType<game::HUDManager>()->addBtns().empty());
    // The fight comes after the two timelines; swipes across the monster then bring it down.
    for (int i = 0; i < 30 * 20 && !story->fighting(); ++i)
        Step(1, dt);
    ASSERT_TRUE(story->fighting());
    auto& events = engine::EventSystem::Get();
    int swipes = 0;
    engine::Handle<game::StoryPanel> alive = story;
    while (alive.get() && !story->closed() && swipes < 40) {
        const game::StoryMonstory* monster = story->monster();
        ASSERT_NE(monster, nullptr);
        if (!monster->IsDead()) {
            const engine::Vector3 body = game::GameHelp::ConvertCoord3To2(monster->transform()->position());
            const engine::Vector3 at =
                engine::Camera::main()->WorldToScreenPoint(body + engine::Vector3{0, 0.45f, 0});
            events.Drag({at.x - 110, at.y + 25}, {at.x + 110, at.y - 25}, 6);
            ++swipes;
        }
        StepSeconds(0.5, dt);
    }
    EXPECT_EQ(player().GetStory(), 1);
    // The tutorial's fight sequence records the beaten monster, and only that.
    EXPECT_EQ(player().GetGuides(), 1);
    EXPECT_GT(swipes, 0);
    EXPECT_EQ(messages.Count(game::MsgType::StoryStop), 1);
    StepSeconds(1.0, dt);
    EXPECT_EQ(panels->FindUI<game::StoryPanel>(), nullptr);
    EXPECT_TRUE(hud->group->activeSelf());
    EXPECT_TRUE(stage->isRunning);
    EXPECT_FALSE(engine::FindObjectOfType<game::HUDManager>()->addBtns().empty());
    EXPECT_TRUE(MissingPanels().empty());
    // The guide panel came with play and switched every sequence on a second later; once the prologue is
    // over, the one that fits a new player takes the guide: the first shaft's unlock, under the cover.
    auto* guide = panels->FindUI<game::GuidePanel>();
    ASSERT_NE(guide, nullptr);
    ASSERT_EQ(guide->guides.size(), 14u);
    for (const auto& e : guide->guides)
        EXPECT_TRUE(e.guide.get() && e.guide->activeSelf());
    StepSeconds(1.0, dt);
    EXPECT_TRUE(game::GuideManager::Running());
    EXPECT_TRUE(guide->transform()->Find("cover")->gameObject()->activeInHierarchy());
    const auto* unlock =
        guide->transform()->Find("guides/UnlockLine")->gameObject()->GetComponent<engine::bt::BehaviorTree>();
    EXPECT_EQ(unlock->status(), engine::bt::TaskStatus::Running);
    for (const auto& e : log().entries()) {
        EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
        EXPECT_NE(e.type, engine::LogType::Assert) << e.message;
    }
}

}  // namespace
