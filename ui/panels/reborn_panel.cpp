#include "ui/panels/reborn_panel.h"

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"

namespace game {

bool RebornPanel::Check() {
    auto& pd = PlayerData::Instance();
    const auto& help = GameDataHelp::Instance();
    const int diamonds = pd.GetDiamond();
    for (int id : pd.GetRebornBuffList({})) {
        // Ids below the table's first row have no record.
        const RebornConfig* cfg = id >= 1 ? help.GetRebornConfig(id) : nullptr;
        if (!cfg) continue;
        const int level = pd.GetRebornLevel(id);
        if (level < 0 || level >= static_cast<int>(cfg->diamond.size())) continue;
        if (diamonds >= cfg->diamond[static_cast<size_t>(level)]) return true;
    }
    return false;
}

}  // namespace game
