// The first scene from a fresh save, as the game boots it: the loading panel fills its bar, then the
// display shows once and play starts once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_panel.h"
#include "ui/panels/loading_panel.h"

namespace {

// Panels the fresh save asks for that later interface work builds (each empties its own entry): the
// prologue's panel, which a fresh save opens once play starts.
const std::vector<std::string> kLaterPanels{"StoryPanel"};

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

}  // namespace
