/*
 * Gets a fresh player past the prologue: a save check before start-up decides one write after it.
 */
#include "app/sim/workarounds.h"

#include "data/save/player_data.h"

namespace game::sim {

bool PrologueWorkaround::SaveExists(const std::filesystem::path& dataDir) {
    std::error_code ec;
    // A failed look-up answers false and does not throw.
    return std::filesystem::exists(dataDir / "adult.kvs", ec);
}

bool PrologueWorkaround::Apply(bool saveExistedBeforeStart) {
    if (saveExistedBeforeStart) return false;
    PlayerData::Instance().SetStory(1);
    return true;
}

}  // namespace game::sim
