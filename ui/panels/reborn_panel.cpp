#include "ui/panels/reborn_panel.h"

#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"

namespace game {

bool RebornPanel::Check() {
    const PlayerData& pd = PlayerData::Instance();
    const GameDataHelp& data = GameDataHelp::Instance();
    const int diamonds = pd.GetDiamond();
    for (int id : pd.GetRebornBuffList({})) {
        const RebornConfig* row = data.GetRebornConfig(id);
        if (!row) continue;
        const int level = pd.GetRebornLevel(id);
        if (level < 0 || level >= static_cast<int>(row->diamond.size())) continue;
        if (diamonds >= row->diamond[static_cast<size_t>(level)]) return true;
    }
    return false;
}

}  // namespace game
