// What the hero and castle panels read for one hero: its star row and growth row with the saved star and
// level clamped into their groups for display (one warning line per hero and kind the first time a saved
// value lies outside), and the panels' pictures by path (one error line per missing path).
//
// `nextStar` / `nextLevel` say whether the step above the shown one has a row to price it: a clamped value
// offers no purchase.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/roster/hero_data.h"
#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"

namespace game {

struct HeroRows {
    const StarConfig* star = nullptr;      // the current star row (clamped), null for an empty group
    const StarConfig* starFive = nullptr;  // the star-5 row (or the group's last), null for an empty group
    const GrowthConfig* growth = nullptr;  // the current growth row (clamped), null for an empty group
    int starIndex = 0;                     // 1 to 5 (the star shown)
    int level = 1;                         // 1 to the growth rows (the level shown)
    bool starInRange = true;               // the saved star lies in 1 to 5 and in the group
    bool levelInRange = true;              // the saved level lies in the growth group
};

HeroRows HeroRowsOf(const HeroConfig& hc, const HeroData& h);

// `part` of a fill: count / need, 1 when need is 0 or below (never NaN).
float FillOf(int count, int need);

// The picture at `path` (null and one error line per path when it does not exist; an empty path is none).
engine::Sprite* PanelSprite(std::string_view path);
// The entry `index` of a list of paths, clamped; empty for an empty list.
std::string PathAt(const std::vector<std::string>& paths, int index);

}  // namespace game
