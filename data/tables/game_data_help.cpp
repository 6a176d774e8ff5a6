/*
 * Turns row numbers into configuration rows and computes hero, monster, boss and miner figures
 * from them. The constructor fetches the root record and either keeps its pointer or throws, so
 * the member functions dereference gameConfig without a null check. Single-row lookups pass
 * through Row, which does the 1-based range check and logs under the accessor name it is handed.
 * Figures form their integer products with MulSat and finish in CeilToInt. Nothing here writes to
 * the tables; the one outside state read is the player's rebirth count, which alters miner data.
 */
#include "data/tables/game_data_help.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/save/player_data.h"
#include "engine/core/exception.h"
#include "foundation/framework/log.h"

namespace game {

namespace {

// Both limits are int64_t because std::clamp deduces one type for its three arguments, and
// Saturate passes a 64-bit value.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

int Saturate(int64_t v) {
    return static_cast<int>(std::clamp(v, kIntMin, kIntMax));
}

// Saturates at every step, which gives the saturated exact product: once a factor's product leaves the
// int32 range it stays out of it, on the same side, for any further non-zero factor.
int MulSat(int a, int b) {
    // The cast must come before the multiplication: int times int would overflow, while two int32
    // factors give at most 2^62, which fits in 64 bits.
    return Saturate(static_cast<int64_t>(a) * b);
}

// The smallest whole number not below v, saturated to int32 (NaN gives 0).
int CeilToInt(float v) {
    const float c = std::ceil(v);
    // NaN is the one value that differs from itself. It must leave here, since it would fail both
    // range tests below and reach a cast that is undefined for it.
    if (!(c == c)) return 0;
    // The bound is 2^31 because 2147483647 has no exact float value. Converting a float outside
    // the int range is undefined, so both ends return before the cast.
    if (c >= 2147483648.0f) return static_cast<int>(kIntMax);
    if (c <= -2147483648.0f) return static_cast<int>(kIntMin);
    return static_cast<int>(c);
}

template <class R>
int Size(const Group<R>& group) {
    // A signed size lets Row compare it with a possibly negative n without converting n to
    // unsigned.
    return static_cast<int>(group.size());
}

// Row n of a group (element n - 1); outside 1..size an error naming the accessor, and null.
template <class R>
const R* Row(const Group<R>& group, int n, const char* accessor) {
    // The lower bound is tested before the subtraction and cast, as n = 0 would otherwise become a
    // huge index. An empty group rejects any n and logs the range as 1..0.
    if (n >= 1 && n <= Size(group)) return group[static_cast<size_t>(n - 1)];
    Vessmark::Log::Error(fmt::format("GameDataHelp.{}: {} is outside 1..{}", accessor, n, Size(group)));
    return nullptr;
}

}  // namespace

GameDataHelp::GameDataHelp() {
    gameConfig = Vessmark::ConfigMgr::Instance().GetConfig<GameConfig>(1);
    if (!gameConfig) {
        const std::string message =
            "GameConfig 1 is missing from \"Configs/GameConfig\": without the root record no table can be "
            "reached, so the game cannot start";
        Vessmark::Log::Error(message);
        throw engine::Exception(message);
    }
    // Counted once here, so LineCount answers without touching the table.
    lineCount = Size(gameConfig->produceLine);
}

// ---- heroes ----------------------------------------------------------------------------------------

int GameDataHelp::GetHeroLength() const {
    return Size(gameConfig->heroConfig);
}

const Group<HeroConfig>& GameDataHelp::GetHeroConfigs() const {
    return gameConfig->heroConfig;
}

const HeroConfig* GameDataHelp::GetHeroConfig(int heroId) const {
    return Row(gameConfig->heroConfig, heroId, "GetHeroConfig");
}

int GameDataHelp::GetHeroMaxLevel(int heroId) const {
    const HeroConfig* hero = Row(gameConfig->heroConfig, heroId, "GetHeroMaxLevel");
    return hero ? Size(hero->growthConfig) : 0;
}

int GameDataHelp::GetHeroAtk(int heroId, int level, int star) const {
    // Each star above the first adds a flat 50. With base attack 101, factor 1.5 and star 3 the
    // result is 100 + 151.5 = 251.5, rounded up to 252.
    return HeroFigure(heroId, level, star, 50, &HeroConfig::baseAttack, "GetHeroAtk");
}

int GameDataHelp::GetHeroHp(int heroId, int level, int star) const {
    return HeroFigure(heroId, level, star, 100, &HeroConfig::baseHp, "GetHeroHp");
}

// Level and star play no part, so out-of-range values for them are neither checked nor logged.
float GameDataHelp::GetHeroSpeed(int heroId, int /*level*/, int /*star*/) const {
    const HeroConfig* hero = Row(gameConfig->heroConfig, heroId, "GetHeroSpeed");
    return hero ? hero->baseSpeed : 0.0f;
}

int GameDataHelp::GetHeroSkill(int heroId, int level, int /*star*/) const {
    const GrowthConfig* g = Growth(heroId, level, "GetHeroSkill");
    return g ? g->skillID : 0;
}

const SkillConfig* GameDataHelp::GetHeroSkillConfig(int heroId, int level, int /*star*/) const {
    const GrowthConfig* g = Growth(heroId, level, "GetHeroSkillConfig");
    // A skillID outside the skill table is logged under GetSkillConfig, not under this method's
    // name.
    return g ? GetSkillConfig(g->skillID) : nullptr;
}

const GrowthConfig* GameDataHelp::Growth(int heroId, int level, const char* accessor) const {
    const HeroConfig* hero = Row(gameConfig->heroConfig, heroId, accessor);
    return hero ? Row(hero->growthConfig, level, accessor) : nullptr;
}

int GameDataHelp::HeroFigure(int heroId, int level, int star, int perStar, int HeroConfig::*base,
                             const char* accessor) const {
    const GrowthConfig* g = Growth(heroId, level, accessor);
    if (!g) return 0;
    // Growth returned a row, so heroId has already passed the range check and can index directly.
    const HeroConfig* hero = gameConfig->heroConfig[static_cast<size_t>(heroId - 1)];
    // Star is not checked against the hero's star rows: star 1 adds nothing and star 0 subtracts
    // perStar. The growth factor scales the base column alone, not the star bonus.
    return CeilToInt(static_cast<float>(MulSat(star - 1, perStar)) +
                     g->factor * static_cast<float>(hero->*base));
}

const SkillConfig* GameDataHelp::GetSkillConfig(int skillId) const {
    return Row(gameConfig->skillConfig, skillId, "GetSkillConfig");
}

// ---- castle ----------------------------------------------------------------------------------------

HeroType GameDataHelp::GetPosType(int slot) const {
    const BattleFiledPosCfg* pos = Row(gameConfig->battleFiledPos, slot, "GetPosType");
    // HeroType{} is 0, which equals neither Warrior nor Archer.
    return pos ? pos->type : HeroType{};
}

bool GameDataHelp::IsLoadHero(int heroId, int slot) const {
    const BattleFiledPosCfg* pos = Row(gameConfig->battleFiledPos, slot, "IsLoadHero");
    const HeroConfig* hero = Row(gameConfig->heroConfig, heroId, "IsLoadHero");
    if (!pos || !hero) return false;
    // The one refused pairing is a Warrior in an Archer slot; an Archer may stand in a Warrior
    // slot.
    return !(pos->type == HeroType::Archer && hero->type == HeroType::Warrior);
}

int GameDataHelp::GetBattlefieldMaxLevel() const {
    return Size(gameConfig->battlefield);
}

int GameDataHelp::GetBattlefieldMaxPosNum() const {
    return Size(gameConfig->battleFiledPos);
}

// Counts the unlocked slots before the first locked one. With unlock levels 1, 1, 3, 5 a castle at
// level 3 has 3 slots, the index where the loop stops.
int GameDataHelp::GetBattlefieldPosNum(int castleLevel) const {
    const auto& slots = gameConfig->battleFiledPos;
    for (size_t i = 0; i < slots.size(); ++i) {
        // A later slot with a lower unlock level than a locked one is not counted.
        if (slots[i]->unlockLV > castleLevel) return static_cast<int>(i);
    }
    return Size(slots);
}

const Group<BattlefieldCfg>& GameDataHelp::GetBattlefieldConfig() const {
    return gameConfig->battlefield;
}

const Group<BattlefieldCfg>& GameDataHelp::GetBattlefieldModelsConfig() const {
    // Same group as GetBattlefieldConfig: one row per castle level, not one per model tier.
    return gameConfig->battlefield;
}

const BattlefieldCfg* GameDataHelp::GetBattlefieldModelConfig(int castleLevel) const {
    return Row(gameConfig->battlefield, castleLevel, "GetBattlefieldModelConfig");
}

int GameDataHelp::GetBattlefieldNextLevel(int castleLevel, int& first) const {
    // Set before the lookup, so first holds castleLevel even when that level has no row and the
    // answer is -1.
    first = castleLevel;
    const auto& levels = gameConfig->battlefield;
    const BattlefieldCfg* current = Row(levels, castleLevel, "GetBattlefieldNextLevel");
    if (!current) return -1;
    // Element first - 2 is the row of level first - 1, so the walk stops at level 1 or at a
    // different model. For models A, A, B, B, level 2 gives first = 1 and returns 3; level 3 gives
    // first = 3 and returns -1.
    while (first >= 2 && levels[static_cast<size_t>(first - 2)]->res == current->res)
        --first;
    for (int n = castleLevel + 1; n <= Size(levels); ++n) {
        if (levels[static_cast<size_t>(n - 1)]->res != current->res) return n;
    }
    return -1;
}

// ---- waves, stages and bosses ----------------------------------------------------------------------

int GameDataHelp::GetCreateGourpNum() const {
    return Size(gameConfig->monsterCreate);
}

const MonsterCreateCfg* GameDataHelp::GetCreateConfig(int group) const {
    return Row(gameConfig->monsterCreate, group, "GetCreateConfig");
}

const CheckpointConfig* GameDataHelp::GetCheckpointConfig(int stage) const {
    const auto& stages = gameConfig->checkpointConfig;
    // The clamp works at the top end alone: stage 0 or below still logs and gives null, as does
    // any stage when the group is empty.
    return Row(stages, std::min(stage, Size(stages)), "GetCheckpointConfig");
}

int GameDataHelp::GetMaxCheckpoint() const {
    return Size(gameConfig->checkpointConfig);
}

const ChallengeBossCfg* GameDataHelp::GetBossLevelCfg(int level) const {
    return Row(gameConfig->challengeBossCfg, level, "GetBossLevelCfg");
}

int GameDataHelp::GetBossLevelNum(int /*level*/) const {
    return Size(gameConfig->challengeBossCfg);
}

// ---- monster and boss figures ----------------------------------------------------------------------

int GameDataHelp::GetAtk(int baseAtk, int stage) {
    // CeilToInt takes a float, which rounds the product first: 5 x 0.2f becomes exactly 1 and
    // gives 1. In double it stays slightly above 1 and would give 2.
    return CeilToInt(static_cast<float>(MulSat(baseAtk, stage)) * 0.2f);
}

int GameDataHelp::GetHp(int baseHp, int stage) {
    // For a product of 800,000,000 the scaled value passes the int32 range and the result is
    // 2147483647.
    return CeilToInt(static_cast<float>(MulSat(baseHp, stage)) * 3.0f);
}

int GameDataHelp::GetExp(int stage, int reborn) {
    // Widening reborn before adding 1 keeps the largest int from overflowing. Stage 3 after 2
    // rebirths gives 3 x 3 x 2 = 18.
    return MulSat(Saturate(stage * (static_cast<int64_t>(reborn) + 1)), 2);
}

int GameDataHelp::GetBossAtk(int baseAtk, int level) {
    return CeilToInt(static_cast<float>(MulSat(baseAtk, level)) * 4.5f);
}

int GameDataHelp::GetBossHp(int baseHp, int level) {
    // Level counts twice, so hit points grow with its square while boss attack grows linearly:
    // base 50 at level 3 gives 450 x 7.5 = 3375.
    return CeilToInt(static_cast<float>(MulSat(MulSat(baseHp, level), level)) * 7.5f);
}

int GameDataHelp::GetBossExp(int level, int reborn) {
    return MulSat(Saturate(level * (static_cast<int64_t>(reborn) + 1)), 50);
}

// ---- shafts, summoners and miners ------------------------------------------------------------------

int GameDataHelp::GetLineMaxLevel(int lineId) const {
    const ProduceLineCfg* line = Row(gameConfig->produceLine, lineId, "GetLineMaxLevel");
    return line ? Size(line->summoner) : 0;
}

const ProduceLineCfg* GameDataHelp::GetLineConfig(int lineId) const {
    return Row(gameConfig->produceLine, lineId, "GetLineConfig");
}

const SummonerCfg* GameDataHelp::GetSummonerConfig(int lineId, int level) const {
    const ProduceLineCfg* line = Row(gameConfig->produceLine, lineId, "GetSummonerConfig");
    // Past the last level the null is silent, but a level below 1 goes on to Row and is logged.
    if (!line || level > Size(line->summoner)) return nullptr;  // past the last level: no next level
    return Row(line->summoner, level, "GetSummonerConfig");
}

MinerData GameDataHelp::GetMinerData(int minerId) const {
    const MinerCfg* m = Row(gameConfig->miner, minerId, "GetMinerData");
    if (!m) return {};
    // The initialiser is positional and must follow MinerData's field order; speed, life and
    // workSpeed are all floats, so a swap would still compile. Output stays 0 until
    // GetSummonerMinerData fills it.
    MinerData data{m->id, m->res, m->icon, m->speed, m->life, m->workSpeed, 0.0};
    // The bonus is the same after one rebirth or many: speed 2 becomes 3 and workSpeed 10 becomes
    // 7. GetMinerConfig returns the row without it.
    if (PlayerData::Instance().GetRebornTimes() > 0) {
        data.speed = m->speed + 1.0f;
        data.workSpeed = m->workSpeed * 0.7f;
    }
    return data;
}

const MinerCfg* GameDataHelp::GetMinerConfig(int minerId) const {
    return Row(gameConfig->miner, minerId, "GetMinerConfig");
}

MinerData GameDataHelp::GetSummonerMinerData(int lineId, int level) const {
    const SummonerCfg* summoner = GetSummonerConfig(lineId, level);
    if (!summoner) {
        // GetSummonerConfig is silent past the last level, so this is the one log for that case; a
        // bad shaft or a level below 1 is logged twice.
        Vessmark::Log::Error(
            fmt::format("GameDataHelp.GetSummonerMinerData: shaft {} has no level {}", lineId, level));
        return {};
    }
    MinerData data = GetMinerData(summoner->minerID);
    data.output = summoner->minerOutput;
    return data;
}

// ---- other tables ----------------------------------------------------------------------------------

const MonsterCfg* GameDataHelp::GetMonsterConfig(int monsterId) const {
    return Row(gameConfig->monster, monsterId, "GetMonsterConfig");
}

const BuffConfig* GameDataHelp::GetBuffConfig(int buffId) const {
    return Row(gameConfig->buffConfig, buffId, "GetBuffConfig");
}

const ItemConfig* GameDataHelp::GetItemConfig(int itemId) const {
    return Row(gameConfig->itemConfig, itemId, "GetItemConfig");
}

const Group<ItemConfig>& GameDataHelp::GetItemConfigs() const {
    return gameConfig->itemConfig;
}

const RebornConfig* GameDataHelp::GetRebornConfig(int attributeId) const {
    const auto& attributes = gameConfig->rebornConfig;
    // Running past the last row is an expected answer and stays out of the log; 0 and negative ids
    // still reach Row's error.
    if (attributeId > Size(attributes)) return nullptr;
    return Row(attributes, attributeId, "GetRebornConfig");
}

const LevelConfig* GameDataHelp::GetPlayerLevelConfig(int level) const {
    const auto& levels = gameConfig->levelConfig;
    // Null here tells the caller there is no further player level, without an error being logged.
    if (level > Size(levels)) return nullptr;
    return Row(levels, level, "GetPlayerLevelConfig");
}

}  // namespace game
