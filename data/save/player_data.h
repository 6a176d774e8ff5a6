// The player's save store: every persisted value of the player's progress, under fixed keys of one save
// file held in memory; SaveAllData writes the whole file.
// The hero list may also be stored at the end of the frame (SaveHeroListAtFrameEnd): the last list handed
// over is stored then, or at once before anything reads the store or writes the file, so every reader and
// every written file sees what an immediate store would have given. Without a runtime it is stored at once.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/roster/hero_data.h"
#include "data/roster/task_data.h"
#include "engine/save/kv_file.h"
#include "foundation/utility/singleton.h"

namespace game {

enum class Role { None = 0, Adult = 1, Child = 2 };

// A leaderboard row; nothing of it is saved.
struct RankData {
    int id = 0;
    std::string name;
    int score = 0;
};

class PlayerData : public Singleton<PlayerData> {
public:
    static constexpr const char* kProvisionalFile = "if_this_exist_too_earyly_to_save_data.kvs";
    static constexpr int kFullHp = 2147483647;

    PlayerData();

    // File and generic access.
    void SetKvsSetting(const std::string& fileName);
    // Writes the whole file; the disk work happens off the game thread (engine/save/save_writer.h).
    void SaveAllData();
    const engine::KvFile& cache() const {
        StorePendingHeroList();
        return *cache_;
    }
    void DeleteForTest(std::string_view key) {
        StorePendingHeroList();
        cache_->DeleteKey(key);
    }
    template <class T>
    T Load(std::string_view key, const T& def) const {
        StorePendingHeroList();
        return cache_->Load(key, def);
    }
    template <class T>
    void Save(std::string_view key, const T& value) {
        StorePendingHeroList();
        cache_->Save(key, value);
    }

    Role GetRole() const;
    void SetRole(Role role);

    // Gold.
    double GetGold2();
    const mpz_class& GetGold();
    void AddGold(double amount);

    int GetPlayerLevel() const;
    void SetPlayerLevel(int level);
    int GetPlayerHighestLevel() const;
    int GetPlayerExp() const;
    int AddPlayerExp(int exp, bool overlap);
    int GetDiamond() const;
    int AddDiamond(int add);
    int GetPlayerState() const;
    void SetPlayerState(int state);
    int GetItem(int id) const;
    void AddItem(int id, int add);
    std::string GetPlayerBuffs() const;
    void SetPlayerBuffs(const std::string& buffs);
    std::string GetPlayerName() const;
    void SetPlayerName(const std::string& name);
    int GetNextLevelAdTimes() const;
    void AddNextLevelAdTimes(bool reset);
    int GetAdTimes(std::string_view placement) const;
    void SetAdTimes(std::string_view placement, int times);

    // Shafts.
    int GetHighestUnlockLevel() const;
    void SetHighestUnlockLevel(int level, bool overlay = false);
    int GetHistoryHighestUnlockLevel() const;
    int GetLineUnlockAdTimes() const;
    void AddLineUnlockAdTimes(int add);
    int GetReviveLine() const;
    void SetReviveLine(int line);
    int GetSummonerLevel(int lineId) const;
    void SetSummonerLevel(int lineId, int level);
    // A shaft's diamond progress. An id outside the shaft table is refused with an error: the level reads 0
    // and a write does nothing.
    float GetDiamodLevel(int lineId);
    void SetDiamodLevel(int lineId, float value);
    // The shaft's key, built once and valid for the store's life; empty (and logged) for an id outside the
    // shaft table.
    const std::string& GetDiamodKey(int lineId);

    // Castle and run.
    int GetBattlefieldLevel() const;
    void SetBattlefieldLevel(int level);
    int GetBattlefieldHP() const;
    void SetBattlefieldHP(int hp);
    int GetMonsterGroup() const;
    int SetMonsterGroup(int group);
    int GetMonsterBatch() const;
    int SetMonsterBatch(int batch);
    int GetMonsterAllBatch() const;
    int SetMonsterAllBatch(int batch);
    int GetCheckpoint() const;
    int SetCheckpoint(int checkpoint);
    int GetChallengeBossLevel() const;
    int SetChallengeBossLevel(int level);
    int GetGuides() const;
    void SetGuides(int guides);
    int GetStory() const;
    void SetStory(int story);

    // Dates and daily counters.
    int GetLastOnlineTime() const;
    void SetLastOnlineTime(int seconds);
    std::string GetLastLoginTime() const;
    void SetLastLoginTime();
    bool IsNextDay() const;
    void RecordInstallTime();
    int GetInstallDay() const;
    int GetTurntabTimes() const;
    void SetTurntabTimes(int times);
    bool IsSign() const;
    void SetSignFlag(int flag);
    int GetSignNum() const;
    int AddSignNum();
    int GetAntiTime() const;
    void SetAntiTime(int minutes);
    void AddAntiTime();
    int GetAntiOutTime() const;
    void SetAntiOutTime(int minutes);
    void AddAntiOutTime(int minutes);

    // Heroes.
    std::vector<HeroData> LoadHeroList() const;
    void SaveHeroList(const std::vector<HeroData>& heroes);
    // Keeps a copy of the list and stores it when the frame ends (see the top of this file).
    void SaveHeroListAtFrameEnd(const std::vector<HeroData>& heroes);
    // Whether a list waits for the end of the frame.
    bool HeroListPending() const { return heroListPending_; }
    // Stores a list kept for the end of the frame now; nothing when none is kept.
    void StorePendingHeroList() const {
        if (heroListPending_) StorePendingHeroListNow();
    }
    std::vector<int> LoadHeroUseList() const;
    void SaveHeroUseList(int slot, int heroId);
    void RemoveHeroUseList(int heroId);
    void ResetHeroUseList();
    bool IsHeroUse(int heroId) const;

    // Rebirth.
    int GetRebornBuffTime() const;
    void SetRebornBuffTime(int times);
    int GetRebornLevel(int attributeId) const;
    void SetRebornLevel(int attributeId, int level);
    int GetRebornTimes() const;
    int AddRebornTimes(int add);
    std::vector<int> GetRebornBuffList(const std::vector<int>& def) const;
    void SaveRebornBuffList(const std::vector<int>& ids);

    // Cash-out.
    int GetDollarGet() const;
    void SetDollarGet(int hundredths);
    int GetDollarEveUsetime() const;
    void AddDollarEveUsetime(int64_t uses);
    int GetDollarAllUsetime() const;
    int GetDollarFirst() const;
    void SetDollarFirst(int value);

    // Tasks: null when the key is absent or stored as null.
    std::optional<std::vector<TaskData>> GetTasks(std::string_view key) const;
    void SaveTasks(std::string_view key, const std::optional<std::vector<TaskData>>& tasks);

    // 100 generated leaderboard rows.
    std::vector<RankData> GetRankData() const;

    // Run-time values, never saved.
    bool StopEarning = false;
    int OfflineTime = 0;
    bool IsFirstLogin = false;

private:
    void LoadGold();
    void StoreGold();
    int GetInt(std::string_view key, int def) const { return cache_->Load(key, def); }
    void SetInt(std::string_view key, int value) { cache_->Save(key, value); }
    // Adds in 64 bits and keeps the result in the 32-bit range.
    int AddClamped(std::string_view key, int def, int64_t add, int64_t floor = INT32_MIN);

    void StorePendingHeroListNow() const;

    std::unique_ptr<engine::KvFile> cache_;
    // The hero list waiting for the end of the frame; its buffer is kept between frames.
    mutable std::vector<HeroData> pendingHeroList_;
    mutable bool heroListPending_ = false;
    mpz_class goldCache_;
    double goldCache2_ = -2;
    std::deque<std::string> stringDiamodCache_ = std::deque<std::string>(40);
};

}  // namespace game
