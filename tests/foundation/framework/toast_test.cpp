/*
 * Tests the short tips that Toast shows above the other panels. Each message switches on a tip
 * copied from a template, reusing a finished copy where there is one, while a single Toast panel
 * holds them all in its list.
 */
#include "foundation/framework/toast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/game_fixture.h"

using namespace Vessmark;

namespace {

class ToastTest : public testing_support::GameTest {
protected:
    // Returns the texts of active tips in list order. Finished copies stay in the list switched
    // off, so they are skipped; without a panel the result is empty.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        Toast* t = Toast::Current();
        if (!t) return out;
        for (const auto& h : t->list) {
            if (h.get() && h.get()->activeInHierarchy())
                out.push_back(h.get()->GetComponentInChildren<engine::Text>(true)->text);
        }
        return out;
    }
};

TEST_F(ToastTest, OpensOnceOnTheTopLayerWithoutMask) {
    Toast::Show("魔晶不足！");
    Toast* t = Toast::Current();
    ASSERT_NE(t, nullptr);
    auto* ui = UIManager::Instance();
    EXPECT_EQ(ui->FindUILayerInfo(t), 20);
    EXPECT_FALSE(ui->mask()->activeSelf());
    Toast::Show("second");
    EXPECT_EQ(Toast::Current(), t);
    EXPECT_EQ(ui->FindUIs("Toast").size(), 1u);
    // The template tip itself is never seen.
    EXPECT_FALSE(t->tip.get()->activeSelf());
    // Tips do not catch touches.
    EXPECT_EQ(engine::EventSystem::Get().ObjectAt(engine::EventSystem::ScreenPointOf(t->list[0].get())),
              nullptr);
}

// Three messages make three copies, and the empty one counts as well. After 2.5 seconds all are
// off, so "again" takes the first copy and the list stays at 3.
TEST_F(ToastTest, TipsRunSideBySideAndCopiesAreReused) {
    Toast::Show("a");
    Toast::Show("b");
    Toast::Show("");
    EXPECT_THAT(Shown(), testing::ElementsAre("a", "b", ""));
    EXPECT_EQ(Toast::Current()->list.size(), 3u);
    // The tip's own clip switches it off when it is done.
    StepSeconds(2.5);
    EXPECT_TRUE(Shown().empty());
    Toast::Show("again");
    EXPECT_THAT(Shown(), testing::ElementsAre("again"));
    EXPECT_EQ(Toast::Current()->list.size(), 3u);
    EXPECT_EQ(Toast::Current()->list[0].get()->GetComponentInChildren<engine::Text>(true)->text, "again");
}

// HideAllExcept switches off the Toast panel as well, so the next Show has to activate it again
// before its tip can be drawn.
TEST_F(ToastTest, AToastAfterHidingEveryPanelIsSeen) {
    Toast::Show("before");
    UIManager::Instance()->HideAllExcept({"HUDPanel", "GuidePanel"});
    EXPECT_FALSE(Toast::Current()->gameObject()->activeSelf());
    Toast::Show("魔晶不足！");
    EXPECT_TRUE(Toast::Current()->gameObject()->activeSelf());
    Step(1);
    bool drawn = false;
    for (const auto& c : engine::CollectUIDrawCommands())
        drawn = drawn || (c.text == "魔晶不足！" && c.color.a > 0);
    EXPECT_TRUE(drawn);
}

}  // namespace
