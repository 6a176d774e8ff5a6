// The game-data facade: the grouped tables of the root record GameConfig 1, addressed by 1-based position,
// and the fighting and mining figures derived from them. Built on first use, which reads the tables.
//
// Figures are computed in single precision, as the game's balance was tuned in it (several results differ
// by one when widened to double). Products of integer arguments are formed in 64 bits and saturated to the
// int32 range before they are scaled, and every result is saturated to int32.
//
// A position outside its group answers null (or 0, -1, an empty MinerData) and logs an error, except where
// the answer past the end is the documented "no next row" (summoner levels, rebirth attributes, player
// levels) or a clamp (stages past the last repeat the last).
#pragma once

#include <string>
#include <vector>

#include "data/tables/config_records.h"
#include "foundation/utility/singleton.h"

namespace game {

struct MinerData {
    int id = 0;
    std::string res;
    std::string icon;
    float speed = 0;
    float life = 0;
    float workSpeed = 0;
    double output = 0;
};

class GameDataHelp : public Singleton<GameDataHelp> {
public:
    // Throws engine::Exception (after logging) when GameConfig 1 is missing: nothing can run without it.
    GameDataHelp();

    int LineCount() const { return lineCount; }
    const GameConfig& Config() const { return *gameConfig; }

    // Heroes.
    int GetHeroLength() const;
    const Group<HeroConfig>& GetHeroConfigs() const;
    const HeroConfig* GetHeroConfig(int heroId) const;
    int GetHeroMaxLevel(int heroId) const;
    int GetHeroAtk(int heroId, int level, int star) const;
    int GetHeroHp(int heroId, int level, int star) const;
    float GetHeroSpeed(int heroId, int level, int star) const;
    int GetHeroSkill(int heroId, int level, int star) const;
    const SkillConfig* GetHeroSkillConfig(int heroId, int level, int star) const;
    const SkillConfig* GetSkillConfig(int skillId) const;

    // Castle.
    HeroType GetPosType(int slot) const;
    bool IsLoadHero(int heroId, int slot) const;
    int GetBattlefieldMaxLevel() const;
    int GetBattlefieldMaxPosNum() const;
    int GetBattlefieldPosNum(int castleLevel) const;
    const Group<BattlefieldCfg>& GetBattlefieldConfig() const;
    const Group<BattlefieldCfg>& GetBattlefieldModelsConfig() const;
    const BattlefieldCfg* GetBattlefieldModelConfig(int castleLevel) const;
    // The first level of the next model tier, or -1 in the last tier; `first` is the lowest level of the
    // tier of `castleLevel`.
    int GetBattlefieldNextLevel(int castleLevel, int& first) const;

    // Waves, stages and bosses.
    int GetCreateGourpNum() const;
    const MonsterCreateCfg* GetCreateConfig(int group) const;
    // Stages past the last give the last.
    const CheckpointConfig* GetCheckpointConfig(int stage) const;
    int GetMaxCheckpoint() const;
    const ChallengeBossCfg* GetBossLevelCfg(int level) const;
    int GetBossLevelNum(int level) const;

    // Monster and boss figures; `stage` is the stage multiplier, `reborn` the number of rebirths.
    static int GetAtk(int baseAtk, int stage);
    static int GetHp(int baseHp, int stage);
    static int GetExp(int stage, int reborn);
    static int GetBossAtk(int baseAtk, int level);
    static int GetBossHp(int baseHp, int level);
    static int GetBossExp(int level, int reborn);

    // Shafts, summoners and miners.
    int GetLineMaxLevel(int lineId) const;
    const ProduceLineCfg* GetLineConfig(int lineId) const;
    // Null past the shaft's last level.
    const SummonerCfg* GetSummonerConfig(int lineId, int level) const;
    MinerData GetMinerData(int minerId) const;
    const MinerCfg* GetMinerConfig(int minerId) const;
    MinerData GetSummonerMinerData(int lineId, int level) const;

    // Other tables.
    const MonsterCfg* GetMonsterConfig(int monsterId) const;
    const BuffConfig* GetBuffConfig(int buffId) const;
    const ItemConfig* GetItemConfig(int itemId) const;
    const Group<ItemConfig>& GetItemConfigs() const;
    // Null past the group's end.
    const RebornConfig* GetRebornConfig(int attributeId) const;
    const LevelConfig* GetPlayerLevelConfig(int level) const;

private:
    // The hero's growth row for the level, or null (logged) when either is outside its group.
    const GrowthConfig* Growth(int heroId, int level, const char* accessor) const;
    // ceil((star - 1) x perStar + growth factor x the base column), in single precision.
    int HeroFigure(int heroId, int level, int star, int perStar, int HeroConfig::*base,
                   const char* accessor) const;

    const GameConfig* gameConfig = nullptr;
    int lineCount = 0;
};

}  // namespace game
