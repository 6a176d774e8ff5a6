// What a daily task or an achievement counts. Declared here because task events travel through the
// message centre; the task store builds on it.
#pragma once

#include <cstdint>

namespace game {

enum class TaskType : int32_t {
    UpCastle = 1,
    KillEnime = 2,
    UpPlayer = 3,
    TurnEveryReward = 4,
    KillBoss = 5,
    WatchAD = 6,
    UseSkill = 7,
    PassLevel = 8,
    UpMine = 9,
    UpSkill = 10,
    CompleteEveryDayTask = 11,
    UnlockMine = 12,
    BuyDiamond = 13,
    WatchIntAD = 14,
};

// "UpCastle"; a value outside the enumeration gives its number.
const char* TaskTypeName(TaskType type);

}  // namespace game
