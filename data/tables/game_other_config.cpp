/*
 * Registers the tuning values and the formation grid type under string names, and looks grids up.
 * A caller takes a grid from GetFormation by its id, then asks that grid's GetPos for the cell of
 * a place. Both check their index before touching a vector.
 */
#include "data/tables/game_other_config.h"

#include <fmt/format.h>

#include "engine/core/registry.h"
#include "foundation/framework/log.h"

namespace game {

ENGINE_REGISTRATION(GameOtherConfig) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<GridData>("GridData")
        .Field("id", &GridData::id)
        .Field("row", &GridData::row)
        .Field("col", &GridData::col)
        .Field("pos", &GridData::pos)
        .Field("data", &GridData::data);
    r.Component<GameOtherConfig>("GameOtherConfig")
        .Field("show_daily", &GameOtherConfig::show_daily)
        .Field("minerBaseMoveSpeed", &GameOtherConfig::minerBaseMoveSpeed)
        .Field("monsterBaseMoveSpeed", &GameOtherConfig::monsterBaseMoveSpeed)
        .Field("barrelTimes", &GameOtherConfig::barrelTimes)
        .Field("gravity", &GameOtherConfig::gravity)
        .Field("monsterSpeed", &GameOtherConfig::monsterSpeed)
        .Field("castleDeadChangeInterval", &GameOtherConfig::castleDeadChangeInterval)
        .Field("canLineUpgrade", &GameOtherConfig::canLineUpgrade)
        .Field("noCanLineUpgrade", &GameOtherConfig::noCanLineUpgrade)
        .Field("lineBuffIcon", &GameOtherConfig::lineBuffIcon)
        .Field("lineBuffTime", &GameOtherConfig::lineBuffTime)
        .Field("buffMinerID", &GameOtherConfig::buffMinerID)
        .Field("buffMinerOutputFactor", &GameOtherConfig::buffMinerOutputFactor)
        .Field("formation", &GameOtherConfig::formation);
}

// x takes the quotient and y the remainder: with col 4, cell 7 gives x = 1 and y = 3. Zeroing both
// first leaves them set on the early returns.
void GridData::GetPos(int i, int& x, int& y) const {
    x = 0;
    y = 0;
    if (i < 0 || i >= static_cast<int>(pos.size())) return;
    if (col <= 0) {
        // A grid without columns has no cells; dividing by it would end the game.
        Vessmark::Log::Error(fmt::format("GridData {}: col is {}, so place {} has no cell", id, col, i));
        return;
    }
    x = pos[static_cast<size_t>(i)] / col;
    y = pos[static_cast<size_t>(i)] % col;
}

const GridData* GameOtherConfig::GetFormation(int id) const {
    // Position in the list decides, not GridData::id: with 3 grids, id 3 gives element 2. The
    // pointer goes into the vector, so it is invalid once formation reallocates.
    if (id >= 1 && id <= static_cast<int>(formation.size())) return &formation[static_cast<size_t>(id - 1)];
    Vessmark::Log::Error(
        fmt::format("GameOtherConfig.GetFormation: formation {} is outside 1..{}", id, formation.size()));
    return nullptr;
}

}  // namespace game
