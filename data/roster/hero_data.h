// One hero's persisted record; stored in the save file with these eight field names, in this order.
#pragma once

#include <climits>

namespace game {

struct HeroData {
    bool is_unlock = false;
    int hero_id = 0;
    int hero_level = 1;
    int star = 0;
    int hp = INT_MAX;  // full
    int unlock_debris = 0;
    int star_debris = 0;
    int reviveTime = 0;  // whole seconds since 2000-01-01 00:00 local time up to which the hero stays dead

    // Dead while the revive moment is now or later.
    bool IsDead() const;
};

}  // namespace game
