/*
 * Bounds-checked lookups into the table of RebornConfig rows, where a bad id or level gives null,
 * -1 or 0 instead of an out-of-range read.
 */
#include "ui/panels/reborn_rows.h"

#include <string>

#include "data/tables/game_data_help.h"
#include "foundation/framework/log.h"

namespace game {

int RebornRowCount() {
    return static_cast<int>(GameDataHelp::Instance().Config().rebornConfig.size());
}

const RebornConfig* RebornRow(int id) {
    if (id < 1 || id > RebornRowCount()) {
        Vessmark::Log::Waring("RebornConfig has no row " + std::to_string(id));
        return nullptr;
    }
    return GameDataHelp::Instance().GetRebornConfig(id);
}

int NextPrice(const RebornConfig& row, int level) {
    // With three entries in `diamond`, levels 0 to 2 have a price and level 3 gives -1.
    if (level < 0 || level >= static_cast<int>(row.diamond.size())) return -1;
    return row.diamond[static_cast<size_t>(level)];
}

float AttributePercent(const RebornConfig& row, int level) {
    if (level < 1 || level > static_cast<int>(row.attribute.size())) return 0;
    return static_cast<float>(row.attribute[static_cast<size_t>(level - 1)]) / 10.0f;
}

}  // namespace game
