// The rebirth panel's static test, which the head-up display's red dot asks.
//
// Check: true when some owned attribute id ("reborn_buff_id", none by default) has a RebornConfig row, its
// level is below the length of the row's diamond prices and the diamonds reach the price at that level.
#pragma once

namespace game {

struct RebornPanel {
    static bool Check();
};

}  // namespace game
