// The hero roster: one persisted record per hero of the hero table, kept in the save store and stored
// again after every change; a change of hit points is stored when the frame ends (the store gives every
// reader the newest list before then).
#pragma once

#include <vector>

#include "data/roster/hero_data.h"
#include "foundation/utility/singleton.h"

namespace game {

class HeroDataManager : public Singleton<HeroDataManager> {
public:
    HeroDataManager();

    // The roster itself: hero id n at element n - 1.
    std::vector<HeroData>& LoadHeroList() { return datas; }
    // Null (and an error line) for an id outside the roster.
    HeroData* GetHero(int heroId);
    std::vector<HeroData*> GetHeroUnlockList();
    int GetHeroUnlockCount() const;

    void UnLockHero(int heroId);
    void UpStar(int heroId);
    void UpHero(int heroId);
    void AddDebris(int heroId, int count);
    void SetHeroHP(int heroId, int hp);
    void RevivalHero(int heroId);
    void Save();

private:
    std::vector<HeroData> datas;
};

}  // namespace game
