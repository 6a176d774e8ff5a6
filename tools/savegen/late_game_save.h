// The late-game save: a player many hours in, for the benchmarks and `minecastle sim --save`. Written
// through the save store, so it is the file the game itself would write.
//
// All 20 shafts unlocked (revive line 1000, castle standing) with summoner levels 60 to 100 (evenly from
// shaft 1 to shaft 20), castle level 25, heroes 1 to 6 unlocked and placed in the six slots, stage 60,
// two rebirths with rebirth attributes 1 to 5 owned at levels 3, 2, 2, 1, 1, player level 60, gold 10^15,
// diamonds 5,000, the prologue done ("key_story" 1) and every guide bit set.
//
//   tools/savegen/savegen --out DIR      # writes DIR/adult.kvs
#pragma once

#include <cstdint>

namespace savegen {

inline constexpr int kShafts = 20;
inline constexpr int kCastleLevel = 25;
inline constexpr int kStage = 60;
inline constexpr int kPlayerLevel = 60;
inline constexpr int kRebirths = 2;
inline constexpr int kDiamonds = 5000;
inline constexpr double kGold = 1e15;
// Every sequence of the tutorial, AttackMonster (1) to Chest (8192).
inline constexpr int kAllGuides = (1 << 14) - 1;
inline constexpr int kRebirthLevels[] = {3, 2, 2, 1, 1};

// The summoner level of a shaft (1-based).
int SummonerLevel(int shaft);

// Writes the values into the save store's current file (the caller chose it) and saves it.
void WriteLateGameSave();

}  // namespace savegen
