/*
 * Reads two saved values into their valid ranges and remembers the last bad value of each, so
 * calls made often do not flood the log.
 */
#include "world/run/saved_run.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"

namespace game {

int SavedRun::PlayerState() {
    const int stored = PlayerData::Instance().GetPlayerState();
    if (stored == kStanding || stored == kFallen) return stored;
    // The empty optional differs from any number, so the first bad value is logged.
    if (namedState_ != stored) {
        namedState_ = stored;
        engine::Debug::LogWarning(
            fmt::format("saved player state {} is neither 0 nor -1; read as 0", stored));
    }
    return kStanding;
}

int SavedRun::CastleLevel() {
    const int stored = PlayerData::Instance().GetBattlefieldLevel();
    // At least 1, because std::clamp needs its lower bound not above the upper. With 50 levels, a
    // stored 80 reads as 50.
    const int top = std::max(GameDataHelp::Instance().GetBattlefieldMaxLevel(), 1);
    const int level = std::clamp(stored, 1, top);
    if (level != stored && namedLevel_ != stored) {
        namedLevel_ = stored;
        engine::Debug::LogWarning(fmt::format(
            "saved castle level {} is outside the castle table (1..{}); read as {}", stored, top, level));
    }
    return level;
}

}  // namespace game
