// Opening panels by name: a missing template is logged and answered null; the caller goes on.
#include "world/run/panels.h"

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/ui_manager.h"
#include "tests/support/game_fixture.h"

namespace {

// The panel of tests/assets/UI/TestPanel.
class TestPanel : public Vessmark::BaseUI {};

// Puts TestPanel into the type registry under the very string the second test opens it by, with
// BaseUI named as its base.
ENGINE_REGISTRATION(WorldTestPanel) {
    engine::TypeRegistry::Get().Component<TestPanel>("TestPanel").Base<Vessmark::BaseUI>();
}

using game::Panels;

class PanelsTest : public testing_support::GameTest {};

TEST_F(PanelsTest, AMissingTemplateIsLoggedAndAnsweredNull) {
    // The plus turns each captureless lambda into a plain function pointer; two lambdas have
    // different types, and the braced list needs one.
    for (auto open : {+[] { return Panels::Show("NoSuchPanel", 2, false); },
                      +[] { return Panels::Create("NoSuchPanel", 2); }}) {
        // Cleared for each opener, or the second pass would count the first one's error too and
        // find 2.
        log().Clear();
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(log().Count(engine::LogType::Error, "UI创建失败:NoSuchPanel"), 1);
        EXPECT_EQ(log().Count(engine::LogType::Exception), 0);
    }
}

TEST_F(PanelsTest, APanelThatExistsOpensAsThePanelManagerOpensIt) {
    Vessmark::BaseUI* shown = Panels::Show("TestPanel", 3, false);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(dynamic_cast<TestPanel*>(shown), nullptr);
    EXPECT_TRUE(Vessmark::UIManager::Instance()->HasShow("TestPanel"));
    // The layer comes back as the 3 given to Show.
    EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(shown), 3);
    EXPECT_EQ(Panels::Show("TestPanel", 3, false), shown);  // reused
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

}  // namespace
