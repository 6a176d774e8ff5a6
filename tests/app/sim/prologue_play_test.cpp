// The scripted player in a new player's prologue, booted as the game boots: it touches nothing while the
// story's mask takes the pointer, then swipes the story monster down; or, when it skips, it taps skip and
// strikes nothing.
#include <gtest/gtest.h>

#include "app/sim/scripted_player.h"
#include "data/save/player_data.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "tests/app/sim/boot_fixture.h"
#include "ui/story/story_panel.h"

namespace {

using game::StoryPanel;

class ProloguePlayTest : public testing_support::BootTest {};

TEST_F(ProloguePlayTest, ThePlayerWaitsThroughTheTimelinesThenSwipesOrSkips) {
    struct Case {
        double skipRate;
        StoryPanel::End end;
        const char* action;
        int guideBit;
    };
    const Case cases[] = {
        // Played through: the tutorial's fight sequence records the beaten monster.
        {0, StoryPanel::End::Played, "swipe:story", 1},
        {1, StoryPanel::End::Skipped, "tap:story-skip", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        game::sim::BootOptions o = Options();
        o.dataDir = Folder() / c.action;
        Boot(o);
        game::sim::PlayerOptions po;
        po.seed = 3;
        po.storySkipRate = c.skipRate;
        game::sim::ScriptedPlayer player(po);
        StoryPanel::End end = StoryPanel::End::None;
        bool touchedUnderTheMask = false;
        for (int frame = 0; frame < 45 * 30 && end == StoryPanel::End::None; ++frame) {
            player.BeforeFrame();
            Step(1);
            auto* story = Vessmark::UIManager::Instance()->FindUI<StoryPanel>();
            if (!story) continue;
            end = story->end();
            // While the mask takes the pointer nothing is worth a touch but the skip button.
            if (story->mask->raycastTarget && end == StoryPanel::End::None) {
                for (const auto& [kind, count] : player.actions())
                    touchedUnderTheMask = touchedUnderTheMask || kind != "tap:story-skip";
            }
        }
        EXPECT_EQ(end, c.end);
        EXPECT_FALSE(touchedUnderTheMask);
        EXPECT_GE(player.actions().count(c.action), 1u);
        EXPECT_EQ(player.actions().count(c.skipRate > 0 ? "swipe:story" : "tap:story-skip"), 0u);
        EXPECT_EQ(game::PlayerData::Instance().GetStory(), 1);
        EXPECT_EQ(game::PlayerData::Instance().GetGuides() & 1, c.guideBit);
    }
}

}  // namespace
