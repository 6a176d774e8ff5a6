// The layout of each panel on the portrait 720 x 1280 screen, in the states it shows: every text inside the
// screen, Chinese texts of 22 px or more, and no two texts of a panel overlapping.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/toast.h"
#include "tests/ui/ui_fixture.h"
#include "ui/hud/hud_panel.h"

namespace {

// Turns each visible text under a panel's root into a screen rectangle, then tests it against the
// screen edges and against the rectangles collected before it. The tests set player data or send
// messages, show a panel through ShowPanel, which also runs a frame, and hand the panel's root to
// CheckTexts. Only texts below that root are compared, so a panel left open by an earlier step
// cannot count as an overlap. Player data carries over between the checks of one test, so the
// order of the steps matters.
struct ScreenRect {
    float xMin, yMin, xMax, yMax;
};

ScreenRect ScreenRectOf(const engine::RectTransform* rt) {
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Without a canvas above the object, its world x and y are taken as screen coordinates
    // unchanged.
    const engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
    auto screen = [&](engine::Vector3 w) {
        return canvas ? canvas->WorldToScreen(w) : engine::Vector2{w.x, w.y};
    };
    // Corners 0 and 2 are diagonally opposite, so two points give the whole rectangle. The min and
    // max below keep it well formed whichever way the axes run.
    const engine::Vector2 a = screen(corners[0]), b = screen(corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Any character beyond the Latin, Greek and Cyrillic blocks (a three- or four-byte UTF-8 sequence).
bool HasWideCharacters(const std::string& s) {
    // The bytes must be read as unsigned: a lead byte such as 0xE8, the first of "角", would be
    // negative in a signed char and fail the comparison. Continuation bytes (0x80 to 0xBF) and
    // two-byte leads (up to 0xDF) stay below the limit.
    for (unsigned char c : s) {
        if (c >= 0xE0) return true;
    }
    return false;
}

class LayoutCheckTest : public testing_support::UiTest {
protected:
    // Checks the texts shown under the panel's root; `state` names what is being shown.
    void CheckTexts(const engine::GameObject* root, const std::string& state, bool someText = true) {
        SCOPED_TRACE(state);
        ASSERT_NE(root, nullptr);
        const int width = runtime().screenWidth(), height = runtime().screenHeight();
        // The limits below follow the runtime's size, so a run at another resolution stops here
        // instead of judging a different layout.
        ASSERT_EQ(width, 720);
        ASSERT_EQ(height, 1280);
        struct Shown {
            std::string path;
            ScreenRect rect;
        };
        std::vector<Shown> shown;
        for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false)) {
            if (!t->gameObject()->activeInHierarchy() || !t->enabled() || t->text.empty()) continue;
            const std::string path = t->gameObject()->name() + " \"" + t->text + "\"";
            const auto* rt = dynamic_cast<const engine::RectTransform*>(t->transform());
            ASSERT_NE(rt, nullptr) << path;
            const ScreenRect r = ScreenRectOf(rt);
            // Half a pixel of slack on each side absorbs rounding in the conversion to screen
            // space.
            EXPECT_TRUE(r.xMin >= -0.5f && r.yMin >= -0.5f && r.xMax <= width + 0.5f &&
                        r.yMax <= height + 0.5f)
                << path << " leaves the screen: " << r.xMin << "," << r.yMin << " .. " << r.xMax << ","
                << r.yMax;
            if (HasWideCharacters(t->text)) {
                EXPECT_GE(t->fontSize, 22) << path;
            }
            for (const Shown& o : shown) {
                // The width and height of the common area; a negative value is a gap. Texts at x
                // 100..300 and 299.7..500 share 0.3, which counts as touching, and an overlap
                // needs more than 0.5 in both directions.
                const float w = std::min(r.xMax, o.rect.xMax) - std::max(r.xMin, o.rect.xMin);
                const float h = std::min(r.yMax, o.rect.yMax) - std::max(r.yMin, o.rect.yMin);
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << path << " overlaps " << o.path;
            }
            shown.push_back({path, r});
        }
        // Without this, a panel that shows no text at all would pass unchecked.
        if (someText) {
            EXPECT_FALSE(shown.empty());
        }
    }
    Vessmark::BaseUI* ShowPanel(const char* name, int layer, bool mask, const std::any& arg = {}) {
        Vessmark::BaseUI* p = game::Panels::Show(name, layer, mask, true, arg);
        Step();
        return p;
    }
};

TEST_F(LayoutCheckTest, TheDisplayInEachOfItsStates) {
    player().SetRole(game::Role::Child);  // the play-time clock shows
    player().SetStory(1);
    player().SetSignFlag(1);
    // Long numbers make the labels wide, which is the hard case for the layout.
    player().SetPlayerLevel(88);
    player().AddPlayerExp(1234567, true);
    player().AddGold(987654321987.0);
    player().AddDiamond(99999999);
    auto* hud = dynamic_cast<game::HUDPanel*>(ShowPanel("HUDPanel", 3, false));
    ASSERT_NE(hud, nullptr);
    game::MsgCenter::Instance().SendMsg(game::MsgType::HpChange, {88888888, 99999999});
    Step();
    CheckTexts(hud->gameObject(), "bar");
    player().AddPlayerExp(1 << 30, true);
    game::MsgCenter::Instance().SendMsg(game::MsgType::ExpChange);
    Step();
    // Confirms that the experience just added has brought up the button; otherwise the next check
    // would only measure the earlier state again.
    ASSERT_TRUE(hud->upgradeBtn->gameObject()->activeSelf());
    CheckTexts(hud->gameObject(), "level-up button");
    player().SetPlayerLevel(201);
    game::MsgCenter::Instance().SendMsg(game::MsgType::ExpChange);
    Step();
    ASSERT_EQ(hud->lvInfo->text, "最大等级");
    CheckTexts(hud->gameObject(), "highest level");
}

TEST_F(LayoutCheckTest, TheOtherPanels) {
    CheckTexts(ShowPanel("LoadingPanel", 4, true)->gameObject(), "loading");
    for (int hours : {1, 3, 5}) {
        CheckTexts(ShowPanel("AntiAddictionPanel", 4, true, hours)->gameObject(),
                   "play-time notice, " + std::to_string(hours) + " h");
    }
    // Its message shows only while an advert is being fetched.
    CheckTexts(ShowPanel("InterstitialAdPanel", 4, true)->gameObject(), "interstitial", false);
    Vessmark::Toast::Show("角色等级达到10级解锁！");
    Step();
    CheckTexts(Vessmark::Toast::Current()->gameObject(), "toast");
}

TEST_F(LayoutCheckTest, TheRebirthWheelAndCashPanels) {
    player().SaveRebornBuffList({1, 2, 3, 4, 5});
    for (int id = 1; id <= 5; ++id)
        player().SetRebornLevel(id, id == 5 ? 10 : id);
    player().AddDiamond(99999999);
    player().SetDollarGet(123456);
    CheckTexts(ShowPanel("RebornPanel", 4, true)->gameObject(), "rebirth, five rows");
    // The list is hidden before the detail panels are shown.
    game::Panels::Create("RebornPanel", 4)->Hide();
    for (int id : {1, 5}) {
        CheckTexts(ShowPanel("RebornTipsPanel", 4, true, id)->gameObject(), "detail " + std::to_string(id));
    }
    // Hero data set above gave id 2 level 2; at level 0 the same panel shows its first-acquisition
    // state.
    player().SetRebornLevel(2, 0);
    CheckTexts(ShowPanel("RebornTipsPanel", 4, true, 2)->gameObject(), "first acquisition");
    CheckTexts(ShowPanel("AbschosePanel", 4, true)->gameObject(), "chooser");
    CheckTexts(ShowPanel("TurntablePanel", 4, true)->gameObject(), "wheel");
    CheckTexts(ShowPanel("CashOutPanel", 4, true)->gameObject(), "cash out");
    CheckTexts(ShowPanel("CashPanel", 4, true)->gameObject(), "cash award");
}

}  // namespace
