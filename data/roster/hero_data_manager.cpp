/*
 * Keeps the hero roster in memory and hands the whole list to PlayerData when a record changes.
 * The constructor loads the stored records and fills the list up from the hero table; lookups then
 * rely on record i belonging to hero id i + 1. Changes to a single hero go through GetHero and
 * stop without effect on an unknown id. Star and level rises send their message after the save
 * call, so listeners find the record already updated.
 */
#include "data/roster/hero_data_manager.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/util.h"

namespace game {

namespace {
constexpr int kTopStar = 5;
}

HeroDataManager::HeroDataManager() {
    const auto& heroes = GameDataHelp::Instance().GetHeroConfigs();
    const size_t n = heroes.size();
    datas = PlayerData::Instance().LoadHeroList();
    const size_t stored = datas.size();
    // Only the missing tail is added: with 4 stored records and 6 table rows, heroes 5 and 6 are
    // appended and the first four keep their levels and fragments.
    for (size_t i = stored; i < n; ++i) {
        HeroData h;
        h.hero_id = static_cast<int>(i) + 1;
        h.hero_level = 1;
        h.hp = INT_MAX;
        h.star = heroes[i]->baseStar;
        datas.push_back(h);
    }
    // A locked hero always shows the table's starting star.
    for (size_t i = 0; i < n; ++i) {
        if (!datas[i].is_unlock) datas[i].star = heroes[i]->baseStar;
    }
    if (stored != n) Save();
}

HeroData* HeroDataManager::GetHero(int heroId) {
    if (heroId >= 1 && heroId <= static_cast<int>(datas.size()))
        return &datas[static_cast<size_t>(heroId) - 1];
    engine::Debug::LogError(fmt::format("英雄ID：{}不存在列表中", heroId));
    return nullptr;
}

// The pointers reach into datas itself, so a write through one changes the roster but is not
// stored until a later save.
std::vector<HeroData*> HeroDataManager::GetHeroUnlockList() {
    std::vector<HeroData*> out;
    for (auto& h : datas) {
        if (h.is_unlock) out.push_back(&h);
    }
    return out;
}

int HeroDataManager::GetHeroUnlockCount() const {
    return static_cast<int>(
        std::count_if(datas.begin(), datas.end(), [](const HeroData& h) { return h.is_unlock; }));
}

void HeroDataManager::UnLockHero(int heroId) {
    HeroData* h = GetHero(heroId);
    if (!h) return;
    const HeroConfig* row = GameDataHelp::Instance().GetHeroConfig(heroId);
    if (!row) return;
    // Fragments beyond the unlock price carry over to the first star.
    int64_t rest = static_cast<int64_t>(h->unlock_debris) - row->itemNum;
    // With 50 fragments and a price of 30, the star pile starts at 20; its former value is
    // overwritten, not added to.
    h->star_debris = rest > 0 ? static_cast<int>(rest) : 0;
    h->unlock_debris = 0;
    h->is_unlock = true;
    h->star = row->baseStar;
    Save();
}

void HeroDataManager::UpStar(int heroId) {
    HeroData* h = GetHero(heroId);
    if (!h) return;
    const HeroConfig* row = GameDataHelp::Instance().GetHeroConfig(heroId);
    if (!row) return;
    // The price is the star group's row of the current star; there is none past the top star or below 1.
    if (h->star >= kTopStar || h->star < 1 || static_cast<size_t>(h->star) > row->starConfig.size()) {
        engine::Debug::LogError(fmt::format("Hero {} cannot rise a star from star {}", heroId, h->star));
        return;
    }
    // Star 2 pays the price in entry 1, and the last possible rise is from star 4 to 5.
    int cost = row->starConfig[static_cast<size_t>(h->star) - 1]->itemNum;
    h->star_debris =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(h->star_debris) - cost, INT_MIN, INT_MAX));
    h->star += 1;
    Save();
    MsgCenter::Instance().SendMsg(MsgType::UpHeroStar);
}

void HeroDataManager::UpHero(int heroId) {
    HeroData* h = GetHero(heroId);
    if (!h) return;
    // At INT_MAX the level stays put, but the refill, save and message still follow.
    if (h->hero_level < INT_MAX) h->hero_level += 1;
    h->hp = INT_MAX;
    Save();
    MsgCenter::Instance().SendMsg(MsgType::UpHeroLevel, {heroId});
}

void HeroDataManager::AddDebris(int heroId, int count) {
    HeroData* h = GetHero(heroId);
    if (!h || h->star == kTopStar) return;
    // A reference, so the clamped sum below lands in the record's own pile.
    int& pile = h->is_unlock ? h->star_debris : h->unlock_debris;
    pile = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(pile) + count, INT_MIN, INT_MAX));
    Save();
}

void HeroDataManager::SetHeroHP(int heroId, int hp) {
    HeroData* h = GetHero(heroId);
    if (!h) return;
    h->hp = hp;
    if (hp <= 0) {
        // The record is refilled at once, so death is carried by reviveTime alone.
        h->hp = INT_MAX;
        // A level 10 hero with 3 stars stays dead for 10 * 10 + 3 * 60 = 280 seconds.
        int64_t until = static_cast<int64_t>(Util::CurrentTimeToSeconds()) +
                        static_cast<int64_t>(h->hero_level) * 10 + static_cast<int64_t>(h->star) * 60;
        h->reviveTime = static_cast<int>(std::min<int64_t>(until, INT_MAX));
    }
    // Hits come many a frame: the record is stored once, when the frame ends.
    PlayerData::Instance().SaveHeroListAtFrameEnd(datas);
}

void HeroDataManager::RevivalHero(int heroId) {
    HeroData* h = GetHero(heroId);
    if (!h) return;
    // Zero is a moment long past, which ends the death; SetHeroHP has already refilled the hit
    // points.
    h->reviveTime = 0;
    Save();
}

void HeroDataManager::Save() {
    PlayerData::Instance().SaveHeroList(datas);
}

}  // namespace game
