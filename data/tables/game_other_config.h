// The game's tuning values and the formation grids of the monster waves, set on a scene component.
#pragma once

#include <string>
#include <vector>

#include "foundation/utility/singleton.h"

namespace game {

// One formation grid: `pos` holds one cell number a formation place, in place order; cell c stands at
// column c / col and depth row c mod col.
struct GridData {
    int id = 0;
    int row = 5;
    int col = 4;
    std::vector<int> pos;
    std::vector<int> data;

    int Row() const { return row; }
    int Col() const { return col; }
    // The cell of place i; a place past the list (or a grid without columns) gives (0, 0).
    void GetPos(int i, int& x, int& y) const;
};

class GameOtherConfig : public MonoSingleton<GameOtherConfig> {
public:
    int show_daily = 4;  // number of daily tasks
    float minerBaseMoveSpeed = 1;
    float monsterBaseMoveSpeed = 1;  // divisor from move speed to walk-animation speed
    int barrelTimes = 5;
    float gravity = -5;      // of arrow flights
    float monsterSpeed = 3;  // monsters walking home after the castle fell
    float castleDeadChangeInterval = 1;
    // Sprites by resource path: the shaft upgrade button's two backgrounds and the turbo icons.
    std::string canLineUpgrade;
    std::string noCanLineUpgrade;
    std::vector<std::string> lineBuffIcon;
    float lineBuffTime = 10;
    int buffMinerID = 1;
    float buffMinerOutputFactor = 2;
    std::vector<GridData> formation;  // grid id n at element n - 1

    // Grid id (from 1); null, with an error logged, when there is no such grid.
    const GridData* GetFormation(int id) const;
};

}  // namespace game
