/*
 * Checks the shared config object in two stages: the values it holds when Instance() has to make
 * it, and how a formation grid is found by its 1-based number and turned into row and column
 * cells. The grids are put into the config by the test itself. Refused lookups are checked twice,
 * through the returned value and through the recorded framework errors.
 */
#include "data/tables/game_other_config.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/data/tables/table_fixture.h"

namespace {

using game::GameOtherConfig;
using game::GridData;

class GameOtherConfigTest : public testing_support::GameTest {
protected:
    // Starts recording after the GameTest base is built, and its counts add up over the whole
    // test.
    testing_support::FrameworkErrors errors;
};

TEST_F(GameOtherConfigTest, MadeUnderSuperManagerWithTheDefaultsWhenTheSceneHasNone) {
    GameOtherConfig* config = GameOtherConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->gameObject()->transform()->parent()->gameObject()->name(), "SuperManager");
    EXPECT_EQ(config->show_daily, 4);
    EXPECT_EQ(config->minerBaseMoveSpeed, 1.0f);
    EXPECT_EQ(config->monsterBaseMoveSpeed, 1.0f);
    EXPECT_EQ(config->barrelTimes, 5);
    EXPECT_EQ(config->gravity, -5.0f);
    EXPECT_EQ(config->monsterSpeed, 3.0f);
    EXPECT_EQ(config->castleDeadChangeInterval, 1.0f);
    EXPECT_EQ(config->lineBuffTime, 10.0f);
    EXPECT_EQ(config->buffMinerID, 1);
    EXPECT_EQ(config->buffMinerOutputFactor, 2.0f);
    EXPECT_TRUE(config->formation.empty());
    EXPECT_EQ(config->GetFormation(1), nullptr);
    EXPECT_EQ(errors.Count("GetFormation: formation 1 is outside 1..0"), 1);
    EXPECT_EQ(GameOtherConfig::Instance(), config);
}

TEST_F(GameOtherConfigTest, FormationPlacesAndCells) {
    GameOtherConfig* config = GameOtherConfig::Instance();
    GridData grid;
    grid.id = 1;
    // Each number is a cell counted row by row over 4 columns: 5 is row 5 / 4 = 1, column 5 % 4 =
    // 1, and 19 is row 4, column 3.
    grid.pos = {5, 2, 19};
    config->formation = {grid, GridData{}};
    const GridData* g = config->GetFormation(1);
    ASSERT_EQ(g, &config->formation[0]);
    EXPECT_EQ(g->Row(), 5);
    EXPECT_EQ(g->Col(), 4);
    struct Case {
        int place, x, y;
    } cases[] = {{0, 1, 1}, {1, 0, 2}, {2, 4, 3}, {3, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that GetPos writes 0, 0 itself for places 3 and -1, which lie
        // outside the three positions.
        int x = -1, y = -1;
        g->GetPos(c.place, x, y);
        EXPECT_EQ(x, c.x) << "place " << c.place;
        EXPECT_EQ(y, c.y) << "place " << c.place;
    }
    EXPECT_EQ(config->GetFormation(2), &config->formation[1]);
    EXPECT_EQ(config->GetFormation(3), nullptr);
    EXPECT_TRUE(errors.Count("GetFormation: formation 3") == 1);

    // A grid without columns has no cells (and does not divide by zero).
    config->formation[0].col = 0;
    int x = -1, y = -1;
    config->formation[0].GetPos(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(errors.Count("col is 0"), 1);
}

}  // namespace
