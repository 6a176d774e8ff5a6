/*
 * Holds the player's progress as key and value pairs in one save file and offers typed accessors
 * that fill in a default when a key is missing. Setters change cache_; SaveAllData then has it
 * write asynchronously. Two things are also held in members: the gold balance, exact in goldCache_
 * and as a double in goldCache2_, and a hero list waiting for the frame's end, which is stored
 * before the list is read, the save is written or the file is changed. Counters are added to
 * through AddClamped, so they stop at a limit instead of wrapping.
 */
#include "data/save/player_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/save/player_prefs.h"
#include "engine/time/random.h"
#include "engine/time/wall_clock.h"
#include "foundation/utility/random_name.h"
#include "foundation/utility/util.h"

namespace game {

// These strings name the properties in the saved records; renaming one cuts players off from the
// progress stored under the old name.
ENGINE_REGISTRATION(SaveRecords) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<HeroData>("HeroData")
        .Field("is_unlock", &HeroData::is_unlock)
        .Field("hero_id", &HeroData::hero_id)
        .Field("hero_level", &HeroData::hero_level)
        .Field("star", &HeroData::star)
        .Field("hp", &HeroData::hp)
        .Field("unlock_debris", &HeroData::unlock_debris)
        .Field("star_debris", &HeroData::star_debris)
        .Field("reviveTime", &HeroData::reviveTime);
    r.Record<TaskData>("TaskData")
        .Field("id", &TaskData::id)
        .Field("task_count", &TaskData::task_count)
        .Field("completeNum", &TaskData::completeNum);
}

namespace {
constexpr int kSlots = 6;

engine::LocalDateTime Now() {
    return engine::Runtime::Current().wallClock().Now();
}

// Dates are stored as "yyyy-MM-dd HH:mm:ss" local time.
std::optional<engine::LocalDateTime> ParseDate(const std::string& text) {
    engine::LocalDateTime t;
    // Catches text after the seconds: one extra character makes sscanf return 7, and a date
    // without a time gives 3, so only a full match of 6 passes.
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6) {
        return std::nullopt;
    }
    // The month is tested before DaysInMonth is asked about it, so month 13 never gets there.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > engine::DaysInMonth(t.year, t.month) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

int64_t DayNumber(const engine::LocalDateTime& t) {
    // Whole days, so 23:59:59 and the 00:00:00 one second later differ by 1.
    return engine::TicksFromDateTime(t) / engine::kTicksPerDay;
}

int Clamp32(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string Decimal(int value) {
    return std::to_string(value);
}

// A prefix and a decimal id, built on the stack: the reads the display and the red dots make each frame
// allocate nothing.
class NumberedKey {
public:
    NumberedKey(std::string_view prefix, int id) {
        // Twelve bytes are kept for the number: the longest int, -2147483648, takes 11, so
        // to_chars always has room. A prefix longer than 36 characters would be cut short; the
        // ones used below have 17 and 18.
        const size_t n = std::min(prefix.size(), sizeof(buf_) - 12);
        std::copy_n(prefix.data(), n, buf_);
        size_ = static_cast<size_t>(std::to_chars(buf_ + n, buf_ + sizeof(buf_), id).ptr - buf_);
    }
    // The view points into this object. Built as a call argument, the object lives until the call
    // ends; a view kept longer would dangle.
    operator std::string_view() const { return {buf_, size_}; }

private:
    char buf_[48];
    size_t size_ = 0;
};
}  // namespace

// Accessors can work from the start on a provisional file, so cache_ is set before anyone calls
// them; SetKvsSetting later swaps in the chosen save.
PlayerData::PlayerData()
    : cache_(std::make_unique<engine::KvFile>(engine::Application::persistentDataPath() / kProvisionalFile)) {
}

void PlayerData::SetKvsSetting(const std::string& fileName) {
    // A list kept for the frame's end belongs to the file it was saved under.
    StorePendingHeroList();
    cache_ = std::make_unique<engine::KvFile>(engine::Application::persistentDataPath() / fileName);
}

void PlayerData::SaveAllData() {
    // The kept list must reach cache_ first, or this write would miss the latest hit points.
    StorePendingHeroList();
    cache_->WriteAllAsync();
}

Role PlayerData::GetRole() const {
    return cache_->Load("key_role", Role::None);
}
void PlayerData::SetRole(Role role) {
    cache_->Save("key_role", role);
}

// ---- gold ------------------------------------------------------------------------------------------

void PlayerData::LoadGold() {
    std::string text = cache_->Load("key_gold_num", std::string("1000"));
    if (goldCache_.set_str(text, 10) != 0 || text.empty()) {
        // A damaged balance must not turn into the starting gift, nor stop the game.
        engine::Debug::LogError(fmt::format("Saved gold \"{}\" is not a whole number; it counts as 0", text));
        goldCache_ = 0;
    }
    goldCache2_ = std::strtod(goldCache_.get_str().c_str(), nullptr);
}

void PlayerData::StoreGold() {
    std::string text = goldCache_.get_str();
    // The nearest double, not the truncated one.
    goldCache2_ = std::strtod(text.c_str(), nullptr);
    // Stored as decimal text, so a balance of any size comes back exactly.
    cache_->Save("key_gold_num", text);
}

double PlayerData::GetGold2() {
    // A value below -1 marks a balance not yet read from the store. Both gold members are brought
    // up to date together, so testing this one is enough.
    if (goldCache2_ < -1) LoadGold();
    return goldCache2_;
}

const mpz_class& PlayerData::GetGold() {
    if (goldCache2_ < -1) LoadGold();
    return goldCache_;
}

void PlayerData::AddGold(double amount) {
    if (goldCache2_ < -1) LoadGold();
    // NaN fails every comparison below and would reach the conversion to mpz_class, which cannot
    // hold NaN or infinity.
    if (!std::isfinite(amount)) {
        engine::Debug::LogError(fmt::format("AddGold ignored a non-finite amount ({})", amount));
        return;
    }
    // Stopped earning blocks income only while there is some gold; at 0 a player can still earn,
    // and payments go through either way.
    if (amount > 0 && StopEarning && goldCache2_ > 0) return;
    // Paying the whole balance empties it. "At least the balance" rather than "more than": equal for every
    // exact amount, and it still empties a balance too large for a double to hold exactly (the rebirth pays
    // the balance plus a little, which rounds to the balance itself).
    if (amount < 0 && goldCache2_ <= -amount) {
        goldCache_ = 0;
        StoreGold();
        return;
    }
    // Fractions are dropped towards zero: 2.9 adds 2, and -2.9 takes 2 from a balance of 5.
    mpz_class whole(std::trunc(amount));
    goldCache_ += whole;
    StoreGold();
}

// ---- levels, currencies, counters ------------------------------------------------------------------

int PlayerData::AddClamped(std::string_view key, int def, int64_t add, int64_t floor) {
    // Added in 64 bits, raised to the floor, then cut to the int range: 5 diamonds minus 8 with
    // floor 0 give 0, and 2147483647 plus 1 stays 2147483647.
    int64_t next = std::max<int64_t>(static_cast<int64_t>(GetInt(key, def)) + add, floor);
    int stored = Clamp32(next);
    SetInt(key, stored);
    return stored;
}

int PlayerData::GetPlayerLevel() const {
    return GetInt("key_player_level", 1);
}
void PlayerData::SetPlayerLevel(int level) {
    // The highest level only rises: going to 40 and back to 1 leaves it at 40.
    if (GetPlayerHighestLevel() < level) SetInt("key_player_highest_level", level);
    SetInt("key_player_level", level);
}
int PlayerData::GetPlayerHighestLevel() const {
    return GetInt("key_player_highest_level", 1);
}
int PlayerData::GetPlayerExp() const {
    return GetInt("key_player_exp", 0);
}

int PlayerData::AddPlayerExp(int exp, bool overlap) {
    // Overlap replaces the stored experience as it is, even while earning is stopped.
    if (overlap) {
        SetInt("key_player_exp", exp);
        return exp;
    }
    if (StopEarning) return GetPlayerExp();
    return AddClamped("key_player_exp", 0, exp);
}

int PlayerData::GetDiamond() const {
    return GetInt("key_player_diamond", 0);
}
int PlayerData::AddDiamond(int add) {
    // Spending still works while earning is stopped. The floor of 0 below absorbs a payment larger
    // than the balance, so a caller that needs it covered must compare first.
    if (add > 0 && StopEarning) return GetDiamond();
    return AddClamped("key_player_diamond", 0, add, 0);
}

int PlayerData::GetPlayerState() const {
    return GetInt("key_player_state", 0);
}
void PlayerData::SetPlayerState(int state) {
    SetInt("key_player_state", state);
}
int PlayerData::GetItem(int) const {
    return GetInt("key_player_item", 0);
}
void PlayerData::AddItem(int, int add) {
    AddClamped("key_player_item", 0, add, 0);
}
std::string PlayerData::GetPlayerBuffs() const {
    return cache_->Load("key_player_buffs", std::string());
}
void PlayerData::SetPlayerBuffs(const std::string& buffs) {
    cache_->Save("key_player_buffs", buffs);
}
std::string PlayerData::GetPlayerName() const {
    return cache_->Load("key_playername", std::string("player"));
}
void PlayerData::SetPlayerName(const std::string& name) {
    if (!name.empty()) cache_->Save("key_playername", name);
}
int PlayerData::GetNextLevelAdTimes() const {
    return GetInt("level_ad_times", 0);
}
void PlayerData::AddNextLevelAdTimes(bool reset) {
    if (reset) {
        SetInt("level_ad_times", 0);
    } else {
        AddClamped("level_ad_times", 0, 1);
    }
}
int PlayerData::GetAdTimes(std::string_view placement) const {
    return GetInt("ad_times_pos_" + std::string(placement), 0);
}
void PlayerData::SetAdTimes(std::string_view placement, int times) {
    SetInt("ad_times_pos_" + std::string(placement), times);
}

// ---- shafts ----------------------------------------------------------------------------------------

int PlayerData::GetHighestUnlockLevel() const {
    return GetInt("key_highest_unlock_level", 0);
}
void PlayerData::SetHighestUnlockLevel(int level, bool overlay) {
    // With 5 stored, level 3 is ignored unless overlay is set; then 3 is stored and the history
    // stays at 5. The ad count restarts with every accepted level.
    if (GetHighestUnlockLevel() < level || overlay) {
        SetInt("key_highest_unlock_level", level);
        SetInt("key_unlock_ad_times", 0);
    }
    if (GetHistoryHighestUnlockLevel() < level) SetInt("key_history_highest_unlock_level", level);
}
int PlayerData::GetHistoryHighestUnlockLevel() const {
    return GetInt("key_history_highest_unlock_level", 0);
}
int PlayerData::GetLineUnlockAdTimes() const {
    return GetInt("key_unlock_ad_times", 0);
}
void PlayerData::AddLineUnlockAdTimes(int add) {
    AddClamped("key_unlock_ad_times", 0, add);
}
int PlayerData::GetReviveLine() const {
    return GetInt("key_revive_level", 1000);
}
void PlayerData::SetReviveLine(int line) {
    SetInt("key_revive_level", line);
}
int PlayerData::GetSummonerLevel(int lineId) const {
    return GetInt(NumberedKey("key_summoner_line_", lineId), 1);
}
void PlayerData::SetSummonerLevel(int lineId, int level) {
    SetInt(NumberedKey("key_summoner_line_", lineId), level);
}

// Returns a reference that stays valid for the life of the store, or one to an empty key for a
// shaft outside the table, which GetDiamodLevel reads as 0 and SetDiamodLevel ignores.
const std::string& PlayerData::GetDiamodKey(int lineId) {
    static const std::string none;
    const int lines = GameDataHelp::Instance().LineCount();
    if (lineId < 1 || lineId > lines) {
        engine::Debug::LogError(fmt::format("GetDiamodKey: shaft {} is outside 1..{}", lineId, lines));
        return none;
    }
    auto line = static_cast<size_t>(lineId);
    // Growing a deque at its end keeps the keys handed out so far where they are.
    if (line >= stringDiamodCache_.size()) stringDiamodCache_.resize(line + 10);
    std::string& key = stringDiamodCache_[line];
    if (key.empty()) key = "key_available_diamod_" + Decimal(lineId);
    return key;
}
float PlayerData::GetDiamodLevel(int lineId) {
    const std::string& key = GetDiamodKey(lineId);
    return key.empty() ? 0.0f : cache_->Load(key, 0.0f);
}
void PlayerData::SetDiamodLevel(int lineId, float value) {
    const std::string& key = GetDiamodKey(lineId);
    if (!key.empty()) cache_->Save(key, value);
}

// ---- castle and run --------------------------------------------------------------------------------

int PlayerData::GetBattlefieldLevel() const {
    return GetInt("key_battlefield_lv", 1);
}
void PlayerData::SetBattlefieldLevel(int level) {
    SetInt("key_battlefield_lv", level);
}
int PlayerData::GetBattlefieldHP() const {
    return GetInt("key_battlefield_hp", kFullHp);
}
void PlayerData::SetBattlefieldHP(int hp) {
    SetInt("key_battlefield_hp", hp);
}
int PlayerData::GetMonsterGroup() const {
    return GetInt("key_monster_group", 1);
}
int PlayerData::SetMonsterGroup(int group) {
    SetInt("key_monster_group", group);
    return group;
}
int PlayerData::GetMonsterBatch() const {
    return GetInt("key_monster_batch", 0);
}
int PlayerData::SetMonsterBatch(int batch) {
    SetInt("key_monster_batch", batch);
    return batch;
}
int PlayerData::GetMonsterAllBatch() const {
    return GetInt("key_monster_all_batch", 1);
}
int PlayerData::SetMonsterAllBatch(int batch) {
    SetInt("key_monster_all_batch", batch);
    return batch;
}
int PlayerData::GetCheckpoint() const {
    return GetInt("key_checkpoint", 1);
}
int PlayerData::SetCheckpoint(int checkpoint) {
    SetInt("key_checkpoint", checkpoint);
    return checkpoint;
}
int PlayerData::GetChallengeBossLevel() const {
    return GetInt("key_challenge_boss_level", 1);
}
int PlayerData::SetChallengeBossLevel(int level) {
    SetInt("key_challenge_boss_level", level);
    return level;
}
int PlayerData::GetGuides() const {
    return GetInt("key_guides", 0);
}
void PlayerData::SetGuides(int guides) {
    SetInt("key_guides", guides);
}
int PlayerData::GetStory() const {
    return GetInt("key_story", 0);
}
void PlayerData::SetStory(int story) {
    SetInt("key_story", story);
}

// ---- dates and daily counters ----------------------------------------------------------------------

int PlayerData::GetLastOnlineTime() const {
    return GetInt("key_last_online_time", -1);
}
void PlayerData::SetLastOnlineTime(int seconds) {
    SetInt("key_last_online_time", seconds);
}

std::string PlayerData::GetLastLoginTime() const {
    // A save without a login reports a date one year back, so IsNextDay is true and the daily
    // reset runs on the first start.
    if (cache_->HasKey("key_last_login_time")) return cache_->Load("key_last_login_time", std::string());
    engine::LocalDateTime t = Now();
    t.year -= 1;
    // 29 February has no counterpart in the year before; without the cut to 28, ParseDate would
    // refuse the date.
    t.day = std::min(t.day, engine::DaysInMonth(t.year, t.month));
    return t.ToString();
}

void PlayerData::SetLastLoginTime() {
    // ToString must produce the form ParseDate reads, or each check would count as a new day.
    cache_->Save("key_last_login_time", Now().ToString());
}

bool PlayerData::IsNextDay() const {
    std::string text = GetLastLoginTime();
    auto last = ParseDate(text);
    if (!last) {
        // A date this device cannot read back starts a new day rather than blocking the daily reset.
        engine::Debug::LogError(
            fmt::format("Saved last-login time \"{}\" cannot be read; counted as a new day", text));
        return true;
    }
    // Any other date counts, so a clock set back also starts a new day.
    return DayNumber(*last) != DayNumber(Now());
}

void PlayerData::RecordInstallTime() {
    auto& prefs = engine::PlayerPrefs::Get();
    // Kept in PlayerPrefs and written once, so a change of save file does not alter the install
    // day.
    if (!prefs.HasKey("key_install_time")) prefs.SetString("key_install_time", Now().ToString());
}

int PlayerData::GetInstallDay() const {
    std::string text = engine::PlayerPrefs::Get().GetString("key_install_time", "");
    if (text.empty()) return 0;
    auto installed = ParseDate(text);
    if (!installed) return 0;
    // Calendar days, not spans of 24 hours: installed at 23:50, the game is at day 1 by 00:10. A
    // missing or unreadable date gives 0 above.
    return static_cast<int>(DayNumber(Now()) - DayNumber(*installed));
}

int PlayerData::GetTurntabTimes() const {
    return GetInt("key_turntab_times", 0);
}
void PlayerData::SetTurntabTimes(int times) {
    SetInt("key_turntab_times", times);
}
bool PlayerData::IsSign() const {
    // True while the flag is 0, which is what the daily reset writes; a non-zero flag gives false.
    return GetInt("key_sign_flag", 0) == 0;
}
void PlayerData::SetSignFlag(int flag) {
    SetInt("key_sign_flag", flag);
}
// A negative count (a hand-edited save) reads as no day taken.
int PlayerData::GetSignNum() const {
    return std::max(0, GetInt("key_sign_num", 0));
}
int PlayerData::AddSignNum() {
    // The floor of 1 matches GetSignNum: a stored -5 reads as 0, so the next count is 1, not -4.
    return AddClamped("key_sign_num", 0, 1, 1);
}
int PlayerData::GetAntiTime() const {
    return GetInt("key_anti_time", 0);
}
void PlayerData::SetAntiTime(int minutes) {
    SetInt("key_anti_time", minutes);
}
void PlayerData::AddAntiTime() {
    AddClamped("key_anti_time", 0, 1);
}
int PlayerData::GetAntiOutTime() const {
    return GetInt("key_anti_out_time", 0);
}
void PlayerData::SetAntiOutTime(int minutes) {
    SetInt("key_anti_out_time", minutes);
}
void PlayerData::AddAntiOutTime(int minutes) {
    AddClamped("key_anti_out_time", 0, minutes);
}

// ---- heroes ----------------------------------------------------------------------------------------

std::vector<HeroData> PlayerData::LoadHeroList() const {
    // Stores the kept list first, or readers would get hit points from before this frame's
    // changes.
    StorePendingHeroList();
    return cache_->Load("key_hero_list", std::vector<HeroData>{});
}
void PlayerData::SaveHeroList(const std::vector<HeroData>& heroes) {
    // A newer list replaces one kept for the frame's end.
    heroListPending_ = false;
    cache_->Save("key_hero_list", heroes);
}

namespace {
// Stores the store's kept hero list when a frame of the runtime it was made in ends, or when that runtime
// shuts down (before and after its scenes go, whose destroy hooks may still change a hero). The store
// outlives runtimes, so each runtime gets its own, made on the first list kept.
class PendingHeroListWriter final : public engine::RuntimeService {
public:
    explicit PendingHeroListWriter(engine::Runtime& /*runtime*/) {}
    void FrameEnded() override { Store(); }
    void ShutdownBegins() override { Store(); }
    void ShutdownEnded() override { Store(); }

private:
    static void Store() {
        // HasInstance keeps a shutdown from creating a new store just to find nothing pending.
        if (PlayerData::HasInstance()) PlayerData::Instance().StorePendingHeroList();
    }
};
}  // namespace

void PlayerData::SaveHeroListAtFrameEnd(const std::vector<HeroData>& heroes) {
    // Without a runtime no frame will end, so the list is stored at once.
    if (!engine::Runtime::Exists()) {
        SaveHeroList(heroes);
        return;
    }
    // A list already pending has its writer, so only the first change kept in a frame asks for the
    // service.
    if (!heroListPending_) engine::Runtime::Current().Service<PendingHeroListWriter>();
    // A copy, so later changes by the caller need another call. Ten hits in one frame overwrite it
    // ten times and cost a single Save; assign can reuse the memory.
    pendingHeroList_.assign(heroes.begin(), heroes.end());
    heroListPending_ = true;
}

void PlayerData::StorePendingHeroListNow() const {
    heroListPending_ = false;
    cache_->Save("key_hero_list", pendingHeroList_);
}

std::vector<int> PlayerData::LoadHeroUseList() const {
    auto slots = cache_->Load("key_hero_use_list", std::vector<int>(kSlots, 0));
    // The castle has six slots whatever an old or damaged save says.
    slots.resize(kSlots, 0);
    return slots;
}

void PlayerData::SaveHeroUseList(int slot, int heroId) {
    if (slot < 0 || slot >= kSlots) {
        engine::Debug::LogError(fmt::format("Castle slot {} does not exist", slot));
        return;
    }
    auto slots = LoadHeroUseList();
    slots[static_cast<size_t>(slot)] = heroId;
    cache_->Save("key_hero_use_list", slots);
}

void PlayerData::RemoveHeroUseList(int heroId) {
    auto slots = LoadHeroUseList();
    auto it = std::find(slots.begin(), slots.end(), heroId);
    // Only the first match is cleared; an id in no slot leaves the list as it was.
    if (it != slots.end()) *it = 0;
    cache_->Save("key_hero_use_list", slots);
}

void PlayerData::ResetHeroUseList() {
    cache_->Save("key_hero_use_list", std::vector<int>(kSlots, 0));
}

bool PlayerData::IsHeroUse(int heroId) const {
    auto slots = LoadHeroUseList();
    // Empty slots hold 0, so asking for id 0 is true while any slot is free.
    return std::find(slots.begin(), slots.end(), heroId) != slots.end();
}

// ---- rebirth ---------------------------------------------------------------------------------------

int PlayerData::GetRebornBuffTime() const {
    return GetInt("key_reborn_unlock_buff_times", 0);
}
void PlayerData::SetRebornBuffTime(int times) {
    SetInt("key_reborn_unlock_buff_times", times);
}
int PlayerData::GetRebornLevel(int attributeId) const {
    return GetInt(NumberedKey("key_reborn_level_", attributeId), 0);
}
void PlayerData::SetRebornLevel(int attributeId, int level) {
    SetInt(NumberedKey("key_reborn_level_", attributeId), level);
}
int PlayerData::GetRebornTimes() const {
    return GetInt("key_reborn_times", 0);
}
int PlayerData::AddRebornTimes(int add) {
    return AddClamped("key_reborn_times", 0, add);
}
std::vector<int> PlayerData::GetRebornBuffList(const std::vector<int>& def) const {
    return cache_->Load("reborn_buff_id", def);
}
void PlayerData::SaveRebornBuffList(const std::vector<int>& ids) {
    cache_->Save("reborn_buff_id", ids);
}

// ---- cash-out --------------------------------------------------------------------------------------

int PlayerData::GetDollarGet() const {
    return GetInt("key_dollar_get", 0);
}
void PlayerData::SetDollarGet(int hundredths) {
    SetInt("key_dollar_get", hundredths);
}
int PlayerData::GetDollarEveUsetime() const {
    return GetInt("key_dollar_eveyday_usetime", 1);
}
void PlayerData::AddDollarEveUsetime(int64_t uses) {
    // Only positive amounts count towards the all-time total. From a new save, one use puts both
    // at 2; the daily reset then passes 1 - 2 = -1, which brings the daily count to 1 and leaves
    // the total at 2.
    if (uses > 0) AddClamped("key_dollar_all_usetime", 1, uses);
    AddClamped("key_dollar_eveyday_usetime", 1, uses);
}
int PlayerData::GetDollarAllUsetime() const {
    return GetInt("key_dollar_all_usetime", 1);
}
int PlayerData::GetDollarFirst() const {
    return GetInt("key_dollar_first_get", 0);
}
void PlayerData::SetDollarFirst(int value) {
    SetInt("key_dollar_first_get", value);
}

// ---- leaderboard -----------------------------------------------------------------------------------

std::vector<RankData> PlayerData::GetRankData() const {
    std::vector<RankData> rows;
    rows.reserve(100);
    // Rows are drawn at random on each call and nothing is stored, so two calls can give different
    // names and scores; a caller that needs a stable list has to keep it.
    for (int i = 0; i < 100; ++i) {
        auto names = RandomName::Instance().GetRandomName(1);
        rows.push_back({i, names.empty() ? std::string() : names[0],
                        static_cast<int>(engine::Random::Range(10.0f, 10000.0f))});
    }
    return rows;
}

bool HeroData::IsDead() const {
    // Dead up to and including the second in reviveTime: with 100 a hero is dead at 100 and alive
    // at 101.
    return reviveTime >= Util::CurrentTimeToSeconds();
}

// ---- tasks -----------------------------------------------------------------------------------------

std::optional<std::vector<TaskData>> PlayerData::GetTasks(std::string_view key) const {
    // No list and an empty list are different answers: a missing or null key gives nullopt, a
    // stored list without tasks gives an empty vector.
    if (!cache_->HasKey(key) || cache_->IsNull(key)) return std::nullopt;
    auto tasks = cache_->Load(key, std::vector<TaskData>{});
    return tasks;
}

void PlayerData::SaveTasks(std::string_view key, const std::optional<std::vector<TaskData>>& tasks) {
    if (tasks) {
        cache_->Save(key, *tasks);
    } else {
        // The null replaces the old list, so the next GetTasks finds none.
        cache_->SaveNull(key);
    }
}

}  // namespace game
