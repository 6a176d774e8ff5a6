// The message types of the message centre. The values are stored as numbers: never renumber, and keep the
// types that nothing sends.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class MsgType : int32_t {
    BattlefieldUpgrade = 0,       // none
    TransportUpgrade = 1,         // unused
    SummonerUpgrade = 2,          // [int shaft id]
    BattlefieldSkillUpgrade = 3,  // unused
    ExpChange = 4,                // none
    PlayerUpgrade = 5,            // none
    GoldChange = 6,               // none
    HpChange = 7,                 // [int hp, int max hp]
    DeadComplete = 8,             // none
    Revive = 9,                   // [bool earned by a watched video]
    ProduceRevive = 10,           // unused
    GameStart = 11,               // none
    StoryStop = 12,               // none
    CreateStoryMonster = 13,      // [object: the story monster]
    StorySkip = 14,               // unused
    UnlockLine = 15,              // [int shaft id]
    ReviveLine = 16,              // none
    LineBuffChange = 17,          // none
    HandleTip = 18,               // observed, never sent
    MonsterDead = 19,  // [Vector3 screen position, int exp, int 0, int drop item id or -1, int drop count]
    HeroDead = 20,     // [int hero id]
    BattlefieldDead = 21,  // none
    DiamondChange = 22,    // none
    ItemChange = 23,       // [int item id]
    Reborn = 24,           // none
    RebornChange = 25,     // [int rebirth attribute id]
    GroupBegin = 26,       // unused
    BuffEvent = 27,        // [int 1-based offered buff]
    KillBoss = 28,         // unused
    TaskComplete = 29,     // none
    TaskEvent = 30,        // [TaskType] or [TaskType, int amount]
    TaskCanGet = 31,       // unused
    ChooseHero = 32,       // [int hero id, int 0-based castle slot]
    UnLoadHero = 33,       // [int hero id, int 0-based castle slot]
    UpHeroLevel = 34,      // [int hero id]
    UpHeroStar = 35,       // none
    PassLevel = 36,        // none
};

inline constexpr int kMsgTypeCount = 37;

// "GoldChange"; a value outside the enumeration gives its number.
std::string MsgTypeName(MsgType type);

}  // namespace game
