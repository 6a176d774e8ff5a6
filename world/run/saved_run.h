// How the world and the castle read the saved run values that can hold what no code writes (a save edited
// or from another build). Nothing here rewrites the save.
//   PlayerState()  0 while the castle stands, -1 from its fall until a revive; any other stored value
//                  counts as 0
//   CastleLevel()  the saved castle level clamped into the castle table's levels
// A bad value is named on the log once (again only when the stored value changes).
#pragma once

#include <optional>

#include "foundation/utility/singleton.h"

namespace game {

class SavedRun : public Singleton<SavedRun> {
public:
    static constexpr int kStanding = 0;
    static constexpr int kFallen = -1;

    int PlayerState();
    int CastleLevel();

private:
    std::optional<int> namedState_;
    std::optional<int> namedLevel_;
};

}  // namespace game
