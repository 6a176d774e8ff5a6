// The unused login form: it hides itself as it shows; the fields' end of editing hides their hints.
#include "ui/panels/login_panel.h"

#include <gtest/gtest.h>

#include "tests/ui/panels/popup_fixture.h"

namespace {

class LoginPanelTest : public testing_support::PopupTest {};

TEST_F(LoginPanelTest, ItHidesAsItShowsAndTheFieldsHideTheirHints) {
    auto* panel = Open<game::LoginPanel>("LoginPanel", 4, true);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->gameObject()->SetActive(true);  // to look at the fields
    EXPECT_TRUE(panel->name->placeholder->gameObject()->activeSelf());
    panel->name->ActivateInputField();
    panel->name->DeactivateInputField();
    EXPECT_FALSE(panel->name->placeholder->gameObject()->activeSelf());
    EXPECT_TRUE(panel->pw->placeholder->gameObject()->activeSelf());
    panel->pw->ActivateInputField();
    panel->pw->DeactivateInputField();
    EXPECT_FALSE(panel->pw->placeholder->gameObject()->activeSelf());
}

}  // namespace
