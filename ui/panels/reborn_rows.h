// What the rebirth panels read from an attribute's RebornConfig row.
//
// RebornRow: the row of an attribute id, or null with one warning when the table has none (an owned id
// from an old save or a shorter table). NextPrice: the diamonds from `level` to `level + 1`, or -1 at the
// top level (and below level 0). AttributePercent: entry level - 1 of `attribute` in percent (tenths / 10,
// so 7 is 0.7), 0 when the level has no entry.
#pragma once

#include "data/tables/config_records.h"

namespace game {

const RebornConfig* RebornRow(int id);
int RebornRowCount();
int NextPrice(const RebornConfig& row, int level);
float AttributePercent(const RebornConfig& row, int level);

}  // namespace game
