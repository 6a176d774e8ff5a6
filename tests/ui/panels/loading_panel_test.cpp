// The loading panel: the bar over the loading time, then the display once, and the panel gone.
#include "ui/panels/loading_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_panel.h"

namespace {

using game::HUDPanel;
using game::LoadingPanel;

class LoadingPanelTest : public testing_support::UiTest {
protected:
    struct Run {
        int openedInFrame = 0;   // the frame in which the display opened (0: never)
        std::vector<float> bar;  // every value the bar showed
    };
    // Opens the panel as start-up does and steps frames of `dt` until the display opens.
    Run Load(float loadingTime, double dt, int maxFrames = 100) {
        auto* panel = Open<LoadingPanel>("LoadingPanel", 4, true);
        EXPECT_NE(panel, nullptr);
        if (!panel) return {};
        panel->loadingTime = loadingTime;
        Run run;
        panel->slider->onValueChanged.AddListener(panel, [&run](float v) { run.bar.push_back(v); });
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step(1, dt);
            if (Vessmark::UIManager::Instance()->FindUI("HUDPanel")) {
                run.openedInFrame = frame;
                break;
            }
        }
        return run;
    }
};

TEST_F(LoadingPanelTest, TheDisplayOpensInTheFrameTheLoadingTimeIsReached) {
    struct Case {
        float loadingTime;
        double frame;
        int opensIn;
        float lastBar;  // negative: the bar never moved
    };
    const Case cases[] = {
        {5, 1.0, 5, 0.8f},
        {5, 0.3, 17, 0.96f},
        {0, 1.0 / 60, 1, -1},
        {-2, 1.0 / 60, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loading " << c.loadingTime << " s, frames of " << c.frame << " s");
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        player().SetKvsSetting("adult.kvs");
        Run run = Load(c.loadingTime, c.frame);
        EXPECT_EQ(run.openedInFrame, c.opensIn);
        if (c.lastBar < 0) {
            EXPECT_TRUE(run.bar.empty());
        } else {
            ASSERT_FALSE(run.bar.empty());
            EXPECT_NEAR(run.bar.back(), c.lastBar, 1e-4f);
        }
        for (float v : run.bar)
            EXPECT_LT(v, 1.0f);
        // Destroyed at the end of its last frame; the display stays, on layer 3 without the dim mask.
        auto* m = Vessmark::UIManager::Instance();
        EXPECT_EQ(m->FindUI("LoadingPanel"), nullptr);
        HUDPanel* hud = m->FindUI<HUDPanel>();
        ASSERT_NE(hud, nullptr);
        EXPECT_TRUE(hud->gameObject()->activeSelf());
        EXPECT_EQ(m->FindUILayerInfo(hud), 3);
        EXPECT_TRUE(m->MaskedPanels().empty());
    }
}

TEST_F(LoadingPanelTest, ItCompletesOnceThoughItLivesToTheEndOfTheFrame) {
    testing_support::MessageLog messages{game::MsgType::GameStart};
    auto* panel = Open<LoadingPanel>("LoadingPanel", 4, true);
    ASSERT_NE(panel, nullptr);
    // The panel goes at the end of the frame; a second completion before then does nothing.
    panel->OnComplete();
    panel->OnComplete();
    Step(3, 0.1);
    EXPECT_EQ(messages.Count(game::MsgType::GameStart), 1);
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUIs("HUDPanel").size(), 1u);
}

}  // namespace
