/*
 * Fills the shared player data and hero roster with one fixed late-game state and saves it. The
 * numbers come from the header's constants, and counters that can only be added to are given the
 * difference to their present value. The caller chooses the save file first.
 */
#include "tools/savegen/late_game_save.h"

#include <vector>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"

namespace savegen {

int SummonerLevel(int shaft) {
    // Multiplies before dividing to limit integer truncation: shaft 2 gives 60 + 40 / 19 = 62 and
    // shaft 20 gives 60 + 760 / 19 = 100.
    return 60 + (shaft - 1) * 40 / (kShafts - 1);
}

void WriteLateGameSave() {
    game::PlayerData& data = game::PlayerData::Instance();
    for (int shaft = 1; shaft <= kShafts; ++shaft)
        data.SetSummonerLevel(shaft, SummonerLevel(shaft));
    data.SetHighestUnlockLevel(kShafts, true);
    data.SetReviveLine(1000);
    data.SetPlayerState(0);
    data.SetBattlefieldLevel(kCastleLevel);
    game::HeroDataManager& roster = game::HeroDataManager::Instance();
    for (int slot = 0; slot < 6; ++slot) {
        roster.UnLockHero(slot + 1);
        // Slots count from 0 and heroes from 1.
        data.SaveHeroUseList(slot, slot + 1);
    }
    data.SetCheckpoint(kStage);
    data.SetMonsterGroup(1);
    data.AddRebornTimes(kRebirths - data.GetRebornTimes());
    std::vector<int> owned;
    for (int id = 1; id <= static_cast<int>(std::size(kRebirthLevels)); ++id) {
        data.SetRebornLevel(id, kRebirthLevels[id - 1]);
        owned.push_back(id);
    }
    // An attribute with a level is an owned one: the chooser offers only those not owned, at level 0.
    data.SaveRebornBuffList(owned);
    data.SetPlayerLevel(kPlayerLevel);
    data.AddGold(kGold - data.GetGold2());
    data.AddDiamond(kDiamonds - data.GetDiamond());
    data.SetStory(1);
    data.SetGuides(kAllGuides);
    data.SaveAllData();
}

}  // namespace savegen
