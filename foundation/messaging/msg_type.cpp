/*
 * Turns message and task type values into readable names through tables indexed by the enum's
 * number. Values outside a table come back as decimal text.
 */
#include "foundation/messaging/msg_type.h"

#include <array>

#include "foundation/messaging/task_type.h"

namespace game {

namespace {
// The position is the enum value, so the order must match MsgType: index 6 is "GoldChange". A
// missing name would leave a null pointer at the end.
constexpr std::array<const char*, kMsgTypeCount> kMsgTypeNames = {
    "BattlefieldUpgrade",
    "TransportUpgrade",
    "SummonerUpgrade",
    "BattlefieldSkillUpgrade",
    "ExpChange",
    "PlayerUpgrade",
    "GoldChange",
    "HpChange",
    "DeadComplete",
    "Revive",
    "ProduceRevive",
    "GameStart",
    "StoryStop",
    "CreateStoryMonster",
    "StorySkip",
    "UnlockLine",
    "ReviveLine",
    "LineBuffChange",
    "HandleTip",
    "MonsterDead",
    "HeroDead",
    "BattlefieldDead",
    "DiamondChange",
    "ItemChange",
    "Reborn",
    "RebornChange",
    "GroupBegin",
    "BuffEvent",
    "KillBoss",
    "TaskComplete",
    "TaskEvent",
    "TaskCanGet",
    "ChooseHero",
    "UnLoadHero",
    "UpHeroLevel",
    "UpHeroStar",
    "PassLevel",
};

constexpr std::array<const char*, 14> kTaskTypeNames = {
    "UpCastle",  "KillEnime", "UpPlayer", "TurnEveryReward",      "KillBoss",   "WatchAD",    "UseSkill",
    "PassLevel", "UpMine",    "UpSkill",  "CompleteEveryDayTask", "UnlockMine", "BuyDiamond", "WatchIntAD",
};
}  // namespace

std::string MsgTypeName(MsgType type) {
    auto v = static_cast<int32_t>(type);
    if (v >= 0 && v < kMsgTypeCount) return kMsgTypeNames[static_cast<size_t>(v)];
    return std::to_string(v);
}

const char* TaskTypeName(TaskType type) {
    auto v = static_cast<int32_t>(type);
    // Task values start at 1, so PassLevel, 8, reads index 7.
    if (v >= 1 && v <= 14) return kTaskTypeNames[static_cast<size_t>(v - 1)];
    // Keeps the returned pointer alive after the call; the next out-of-range value on the same
    // thread overwrites the text.
    thread_local std::string text;
    text = std::to_string(v);
    return text.c_str();
}

}  // namespace game
