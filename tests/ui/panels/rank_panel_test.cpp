// The leaderboard on its real template: 100 rows made once, their texts drawn anew at every show, the row
// count clamped to the generated list, and the list scrolled to its end by drags.
#include "ui/panels/rank_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "tests/ui/panels/progress_fixture.h"

namespace {

using game::RankItem;
using game::RankPanel;

// Opens the leaderboard through the UI and checks what its rows show, how far its list scrolls and
// how an oversized row count is cut. The constructor restarts the runtime before each test with no
// replaced tables and no recorded panels, so the panel's own template stays in use. Show then
// opens the panel and steps one frame before the tests read it. A failed open is only recorded
// there and the null pointer is still returned, so the tests assert it before using it.
class RankPanelTest : public testing_support::ProgressTest {
protected:
    RankPanelTest() { UseTables({}, {}); }
    RankPanel* Show() {
        auto* panel = Open<RankPanel>("RankPanel", 4, true);
        EXPECT_NE(panel, nullptr);
        Step(1);
        return panel;
    }
};

TEST_F(RankPanelTest, AShowFillsTheHundredRowsInOrderWithTheirIconsCleared) {
    RankPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->item_list.size(), 100u);
    EXPECT_FALSE(Shows(panel->item.get()));
    for (size_t i = 0; i < panel->item_list.size(); ++i) {
        const RankItem* row = panel->item_list[i].get();
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_TRUE(Shows(row));
        // Ranks are printed from zero: the first row reads "#0" and the hundredth "#99".
        EXPECT_EQ(row->rank_text->text, "#" + std::to_string(i));
        EXPECT_FALSE(row->rank_name->text.empty());
        const std::string& point = row->rank_point->text;
        // Sizes here are in bytes, and the suffix takes more than one in UTF-8, so its length is
        // measured rather than written as 1. The assertion also keeps the subtraction below from
        // wrapping round on a short text.
        ASSERT_GT(point.size(), std::string("分").size());
        EXPECT_EQ(point.substr(point.size() - std::string("分").size()), "分");
        // stoi stops at the first character that is not a digit, so "250分" gives 250.
        const int score = std::stoi(point);
        EXPECT_GE(score, 10);
        EXPECT_LE(score, 10000);
        EXPECT_EQ(row->icon->sprite, nullptr);
    }
    // The rows are made once; a later show draws new contents into the same rows.
    std::vector<std::string> before;
    // Name and points joined make one string per row. The two whole lists are compared later, so a
    // few rows that happen to repeat do not fail the test.
    for (const auto& h : panel->item_list)
        before.push_back(h->rank_name->text + h->rank_point->text);
    const RankItem* first = panel->item_list[0].get();
    panel->Close();
    panel = Show();
    EXPECT_EQ(panel->item_list.size(), 100u);
    EXPECT_EQ(panel->item_list[0].get(), first);
    std::vector<std::string> after;
    for (const auto& h : panel->item_list)
        after.push_back(h->rank_name->text + h->rank_point->text);
    EXPECT_NE(before, after);
}

TEST_F(RankPanelTest, DragsScrollTheListToItsLastRow) {
    RankPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    auto* scroll = panel->transform()->Find("list")->gameObject()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Position 0 is the start of this list and 1 its end.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    const engine::Vector2 centre = engine::EventSystem::ScreenPointOf(scroll->gameObject());
    // The limit of 40 drags ends the loop when the list does not move; the check below then fails
    // instead of the test hanging.
    for (int i = 0; i < 40 && scroll->verticalNormalizedPosition() < 1; ++i) {
        engine::EventSystem::Get().Drag({centre.x, centre.y - 300}, {centre.x, centre.y + 300}, 6);
        Step(1);
    }
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // The last row stands inside the view.
    const engine::GameObject* last = panel->item_list.back()->gameObject();
    const auto* viewport = dynamic_cast<const engine::RectTransform*>(scroll->viewport.get());
    ASSERT_NE(viewport, nullptr);
    // ScreenPointOf takes a non-const object, hence the cast; nothing is changed through it.
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(const_cast<engine::GameObject*>(last));
    const auto* canvas = scroll->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const engine::Camera* camera = canvas->rootCanvas()->worldCamera.get();
    EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(viewport, at, camera));
    // The first row has left it.
    const engine::Vector2 top = engine::EventSystem::ScreenPointOf(panel->item_list.front()->gameObject());
    EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(viewport, top, camera));
}

TEST_F(RankPanelTest, ACountAboveTheGeneratedListIsClampedWithOneLine) {
    nlohmann::json tpl =
        testing_support::ReadJsonFile(engine::Resources::Get().assetsDir() / "UI/RankPanel.json");
    tpl["components"][0]["fields"]["count"] = 150;
    std::ofstream(overlayDir() / "UI/RankPanel.json") << tpl.dump();
    RankPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    // The panel's own field is lowered too, not just the number of rows made.
    EXPECT_EQ(panel->count, 100);
    EXPECT_EQ(panel->item_list.size(), 100u);
    EXPECT_EQ(log().Count(engine::LogType::Warning, "RankPanel: 150 rows asked"), 1);
    EXPECT_EQ(panel->item_list.back()->rank_text->text, "#99");
}

}  // namespace
