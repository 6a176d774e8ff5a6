// The 22 configuration records. Each lists its columns after `id` (and `sub_id`, which every type but
// GameConfig and TalkConfig has) in the order its table file stores them; see config_columns.h for the
// encodings. Records reach the game only as const pointers from the table store.
//
// Rows are addressed by position in several places: the row for number n (level, slot, stage, star, id)
// is element n - 1 of its group, so tables keep each group dense and ascending from 1.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/tables/config_columns.h"

namespace game {

using Vessmark::Col;
using Vessmark::ConfigInfo;
using Vessmark::ConfigRecord;
using Vessmark::Group;

enum class ItemType : int32_t { Prop = 1, Buff = 2, Gold = 3, Diamond = 4, HeroDebris = 5, Chest = 6 };
enum class HeroType : int32_t { Warrior = 1, Archer = 2 };

// Castle levels; row n = castle level n.
struct BattlefieldCfg : ConfigRecord<BattlefieldCfg> {
    static constexpr std::string_view kTypeName = "BattlefieldCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/BattlefieldCfg"};
    int lv = 0;
    int gold = 0;  // diamonds paid to raise the castle from this level to the next
    int ad = 0;
    int hp = 0;
    std::string name;
    std::string tip;
    std::string res;  // castle model; consecutive levels with equal res form one model tier
    std::string die;
    std::string icon;
    std::string zsIcon;
    std::string bgIcon;
    static constexpr auto Columns() {
        using T = BattlefieldCfg;
        return std::tuple{Col("lv", &T::lv),         Col("gold", &T::gold),    Col("ad", &T::ad),
                          Col("hp", &T::hp),         Col("name", &T::name),    Col("tip", &T::tip),
                          Col("res", &T::res),       Col("die", &T::die),      Col("icon", &T::icon),
                          Col("zsIcon", &T::zsIcon), Col("bgIcon", &T::bgIcon)};
    }
};

// Castle hero slots; row n = slot n.
struct BattleFiledPosCfg : ConfigRecord<BattleFiledPosCfg> {
    static constexpr std::string_view kTypeName = "BattleFiledPosCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/BattleFiledPosCfg"};
    int unlockLV = 0;
    HeroType type{};
    static constexpr auto Columns() {
        using T = BattleFiledPosCfg;
        return std::tuple{Col("unlockLV", &T::unlockLV), Col("type", &T::type)};
    }
};

// Buffs; row n = buff id n.
struct BuffConfig : ConfigRecord<BuffConfig> {
    static constexpr std::string_view kTypeName = "BuffConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/BuffConfig"};
    int type = 0;
    int groupId = 0;
    std::string icon;
    std::string tips;
    int isMix = 0;
    int isOnlyOne = 0;
    int keepOld = 0;
    int persist = 0;
    float duration = 0;
    float atk = 0;
    float atkSpeed = 0;
    int hp = 0;
    float moveSpeed = 0;
    float interval = 0;
    std::vector<std::string> effects;
    static constexpr auto Columns() {
        using T = BuffConfig;
        return std::tuple{Col("type", &T::type),           Col("groupId", &T::groupId),
                          Col("icon", &T::icon),           Col("tips", &T::tips),
                          Col("isMix", &T::isMix),         Col("isOnlyOne", &T::isOnlyOne),
                          Col("keepOld", &T::keepOld),     Col("persist", &T::persist),
                          Col("duration", &T::duration),   Col("atk", &T::atk),
                          Col("atkSpeed", &T::atkSpeed),   Col("hp", &T::hp),
                          Col("moveSpeed", &T::moveSpeed), Col("interval", &T::interval),
                          Col("effects", &T::effects)};
    }
};

// Boss challenges; row n = challenge level n.
struct ChallengeBossCfg : ConfigRecord<ChallengeBossCfg> {
    static constexpr std::string_view kTypeName = "ChallengeBossCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/ChallengeBossCfg"};
    std::string name;
    int bossDropID = 0;
    int bossID = 0;
    std::string bossRes;
    static constexpr auto Columns() {
        using T = ChallengeBossCfg;
        return std::tuple{Col("name", &T::name), Col("bossDropID", &T::bossDropID), Col("bossID", &T::bossID),
                          Col("bossRes", &T::bossRes)};
    }
};

// Stages; row n = stage n.
struct CheckpointConfig : ConfigRecord<CheckpointConfig> {
    static constexpr std::string_view kTypeName = "CheckpointConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/CheckpointConfig"};
    std::vector<int> monsterGroup;     // wave-group positions of the stage, in order
    std::vector<float> groupInterval;  // seconds before each wave group
    int monsterDropProbability = 0;    // out of 1000
    std::vector<int> monsterDropID;
    std::vector<int> monsterDropNum;
    std::vector<int> monsterDropProb;
    static constexpr auto Columns() {
        using T = CheckpointConfig;
        return std::tuple{Col("monsterGroup", &T::monsterGroup),
                          Col("groupInterval", &T::groupInterval),
                          Col("monsterDropProbability", &T::monsterDropProbability),
                          Col("monsterDropID", &T::monsterDropID),
                          Col("monsterDropNum", &T::monsterDropNum),
                          Col("monsterDropProb", &T::monsterDropProb)};
    }
};

// Sign-in rewards, read by id.
struct DayRewardConfig : ConfigRecord<DayRewardConfig> {
    static constexpr std::string_view kTypeName = "DayRewardConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/DayRewardConfig"};
    int itemId = 0;
    int num = 0;
    static constexpr auto Columns() {
        using T = DayRewardConfig;
        return std::tuple{Col("itemId", &T::itemId), Col("num", &T::num)};
    }
};

// Hero growth; one group per hero, row n = hero level n.
struct GrowthConfig : ConfigRecord<GrowthConfig> {
    static constexpr std::string_view kTypeName = "GrowthConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/GrowthConfig"};
    double gold = 0;  // gold paid to raise the hero from this level to the next
    int skillID = 0;
    float factor = 0;  // multiplier of the hero's base attack and hit points
    static constexpr auto Columns() {
        using T = GrowthConfig;
        return std::tuple{Col("gold", &T::gold), Col("skillID", &T::skillID), Col("factor", &T::factor)};
    }
};

// Hero stars; one group per hero, row n = star n.
struct StarConfig : ConfigRecord<StarConfig> {
    static constexpr std::string_view kTypeName = "StarConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/StarConfig"};
    int item = 0;
    int itemNum = 0;     // fragments paid for the next star
    int levelLimit = 0;  // highest hero level at this star
    int diamod = 0;      // diamonds shown for the next star
    static constexpr auto Columns() {
        using T = StarConfig;
        return std::tuple{Col("item", &T::item), Col("itemNum", &T::itemNum),
                          Col("levelLimit", &T::levelLimit), Col("diamod", &T::diamod)};
    }
};

// Heroes; row n = hero id n.
struct HeroConfig : ConfigRecord<HeroConfig> {
    static constexpr std::string_view kTypeName = "HeroConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/HeroConfig"};
    HeroType type{};
    int quality = 0;
    std::vector<std::string> res;  // world models, index star - 1
    std::vector<std::string> uiRes;
    std::string name;
    std::vector<std::string> icon;
    std::vector<std::string> battle_icon;
    std::string info;
    int baseHp = 0;
    int baseAttack = 0;
    float baseSpeed = 0;
    int baseStar = 0;
    int itemID = 0;
    int itemNum = 0;  // fragments needed to unlock the hero
    Group<StarConfig> starConfig;
    Group<GrowthConfig> growthConfig;  // its size is the hero's highest level
    static constexpr auto Columns() {
        using T = HeroConfig;
        return std::tuple{Col("type", &T::type),
                          Col("quality", &T::quality),
                          Col("res", &T::res),
                          Col("uiRes", &T::uiRes),
                          Col("name", &T::name),
                          Col("icon", &T::icon),
                          Col("battle_icon", &T::battle_icon),
                          Col("info", &T::info),
                          Col("baseHp", &T::baseHp),
                          Col("baseAttack", &T::baseAttack),
                          Col("baseSpeed", &T::baseSpeed),
                          Col("baseStar", &T::baseStar),
                          Col("itemID", &T::itemID),
                          Col("itemNum", &T::itemNum),
                          Col("starConfig", &T::starConfig),
                          Col("growthConfig", &T::growthConfig)};
    }
};

// Items; row n = item id n.
struct ItemConfig : ConfigRecord<ItemConfig> {
    static constexpr std::string_view kTypeName = "ItemConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/ItemConfig"};
    ItemType type{};
    int num = 0;
    std::string icon;
    std::string tips;
    int gold = 0;
    int diamond = 0;  // price on the skill bar
    int value = 0;    // the buff id of a Buff item, the hero id of a HeroDebris item
    int unlockLV = 0;
    std::vector<int> values;  // a Chest's (item id, count) pairs
    static constexpr auto Columns() {
        using T = ItemConfig;
        return std::tuple{Col("type", &T::type),   Col("num", &T::num),           Col("icon", &T::icon),
                          Col("tips", &T::tips),   Col("gold", &T::gold),         Col("diamond", &T::diamond),
                          Col("value", &T::value), Col("unlockLV", &T::unlockLV), Col("values", &T::values)};
    }
};

// Player levels; row n = player level n.
struct LevelConfig : ConfigRecord<LevelConfig> {
    static constexpr std::string_view kTypeName = "LevelConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/LevelConfig"};
    int exp = 0;  // experience needed to leave this level
    double awardGold = 0;
    static constexpr auto Columns() {
        using T = LevelConfig;
        return std::tuple{Col("exp", &T::exp), Col("awardGold", &T::awardGold)};
    }
};

// Miners; row n = miner id n.
struct MinerCfg : ConfigRecord<MinerCfg> {
    static constexpr std::string_view kTypeName = "MinerCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/MinerCfg"};
    std::string res;
    float speed = 0;
    float life = 0;
    float workSpeed = 0;
    std::string icon;
    static constexpr auto Columns() {
        using T = MinerCfg;
        return std::tuple{Col("res", &T::res), Col("speed", &T::speed), Col("life", &T::life),
                          Col("workSpeed", &T::workSpeed), Col("icon", &T::icon)};
    }
};

// Monsters; row n = monster id n.
struct MonsterCfg : ConfigRecord<MonsterCfg> {
    static constexpr std::string_view kTypeName = "MonsterCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/MonsterCfg"};
    int baseHP = 0;
    float baseSpeed = 0;
    int baseAtk = 0;
    std::vector<int> skillIDs;
    int type = 0;  // 1: a boss
    std::string res;
    static constexpr auto Columns() {
        using T = MonsterCfg;
        return std::tuple{Col("baseHP", &T::baseHP),   Col("baseSpeed", &T::baseSpeed),
                          Col("baseAtk", &T::baseAtk), Col("skillIDs", &T::skillIDs),
                          Col("type", &T::type),       Col("res", &T::res)};
    }
};

// Wave groups; row n = group n.
struct MonsterCreateCfg : ConfigRecord<MonsterCreateCfg> {
    static constexpr std::string_view kTypeName = "MonsterCreateCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/MonsterCreateCfg"};
    std::vector<int> monsterIds;
    std::vector<int> monsterNums;
    float speed = 0;
    int formationID = 0;  // a grid of GameOtherConfig.formation, from 1
    static constexpr auto Columns() {
        using T = MonsterCreateCfg;
        return std::tuple{Col("monsterIds", &T::monsterIds), Col("monsterNums", &T::monsterNums),
                          Col("speed", &T::speed), Col("formationID", &T::formationID)};
    }
};

// Summoner levels; one group per shaft, row n = level n.
struct SummonerCfg : ConfigRecord<SummonerCfg> {
    static constexpr std::string_view kTypeName = "SummonerCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/SummonerCfg"};
    int lv = 0;
    std::string res;
    double upgradeGold = 0;
    int upgradeAd = 0;  // non-zero: the level is bought with videos, not gold
    float cd = 0;       // seconds between two miners
    int maxNum = 0;
    int minerID = 0;
    double minerOutput = 0;
    int capaciity = 0;
    std::string icon;
    static constexpr auto Columns() {
        using T = SummonerCfg;
        return std::tuple{Col("lv", &T::lv),
                          Col("res", &T::res),
                          Col("upgradeGold", &T::upgradeGold),
                          Col("upgradeAd", &T::upgradeAd),
                          Col("cd", &T::cd),
                          Col("maxNum", &T::maxNum),
                          Col("minerID", &T::minerID),
                          Col("minerOutput", &T::minerOutput),
                          Col("capaciity", &T::capaciity),
                          Col("icon", &T::icon)};
    }
};

// Mine shafts; row n = shaft lineID n.
struct ProduceLineCfg : ConfigRecord<ProduceLineCfg> {
    static constexpr std::string_view kTypeName = "ProduceLineCfg";
    static constexpr ConfigInfo kConfigInfo{"Configs/ProduceLineCfg"};
    int unlockLV = 0;
    int unlockBattleLV = 0;
    double unlockGold = 0;
    int unlockAd = 0;
    float addDiamod = 0;
    std::vector<int> turbo;       // [min, max] of the time to the next turbo
    Group<SummonerCfg> summoner;  // its size is the shaft's highest level
    std::string res;
    double capaciity = 0;
    std::string barrel;
    static constexpr auto Columns() {
        using T = ProduceLineCfg;
        return std::tuple{Col("unlockLV", &T::unlockLV),     Col("unlockBattleLV", &T::unlockBattleLV),
                          Col("unlockGold", &T::unlockGold), Col("unlockAd", &T::unlockAd),
                          Col("addDiamod", &T::addDiamod),   Col("turbo", &T::turbo),
                          Col("summoner", &T::summoner),     Col("res", &T::res),
                          Col("capaciity", &T::capaciity),   Col("barrel", &T::barrel)};
    }
};

// Rebirth attributes; row n = attribute id n.
struct RebornConfig : ConfigRecord<RebornConfig> {
    static constexpr std::string_view kTypeName = "RebornConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/RebornConfig"};
    std::vector<int> diamond;    // price of each level
    std::vector<int> attribute;  // value at each level
    std::string tips;
    std::string icon;
    std::string title;
    static constexpr auto Columns() {
        using T = RebornConfig;
        return std::tuple{Col("diamond", &T::diamond), Col("attribute", &T::attribute), Col("tips", &T::tips),
                          Col("icon", &T::icon), Col("title", &T::title)};
    }
};

// Skills; row n = skill id n.
struct SkillConfig : ConfigRecord<SkillConfig> {
    static constexpr std::string_view kTypeName = "SkillConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/SkillConfig"};
    int atk = 0;
    float cd = 0;
    float range = 0;
    float minDistance = 0;
    float distance = 0;
    float speed = 0;
    int num = 0;
    std::string res;  // the skill's data asset
    static constexpr auto Columns() {
        using T = SkillConfig;
        return std::tuple{Col("atk", &T::atk),           Col("cd", &T::cd),
                          Col("range", &T::range),       Col("minDistance", &T::minDistance),
                          Col("distance", &T::distance), Col("speed", &T::speed),
                          Col("num", &T::num),           Col("res", &T::res)};
    }
};

// Shop offers, read by id 1 to 6.
struct StoreConfig : ConfigRecord<StoreConfig> {
    static constexpr std::string_view kTypeName = "StoreConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/StoreConfig"};
    int type = 0;
    std::vector<int> quality;
    std::vector<int> num;
    float money = 0;
    int extra = 0;
    std::string icon;
    static constexpr auto Columns() {
        using T = StoreConfig;
        return std::tuple{Col("type", &T::type),   Col("quality", &T::quality), Col("num", &T::num),
                          Col("money", &T::money), Col("extra", &T::extra),     Col("icon", &T::icon)};
    }
};

// Summoner speech bubbles, read by id. No sub_id column: every row's group key stays 0.
struct TalkConfig : ConfigRecord<TalkConfig, false> {
    static constexpr std::string_view kTypeName = "TalkConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/TalkConfig"};
    std::string tips;
    static constexpr auto Columns() { return std::tuple{Col("tips", &TalkConfig::tips)}; }
};

// Daily tasks and achievements.
struct TaskConfig : ConfigRecord<TaskConfig> {
    static constexpr std::string_view kTypeName = "TaskConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/TaskConfig"};
    std::string icon;
    int type = 0;  // 1 daily task, 2 achievement
    std::string tips;
    int tasktype = 0;
    std::vector<int> num;  // thresholds
    int reward_type = 0;
    std::vector<int> reward_num;
    static constexpr auto Columns() {
        using T = TaskConfig;
        return std::tuple{Col("icon", &T::icon),
                          Col("type", &T::type),
                          Col("tips", &T::tips),
                          Col("tasktype", &T::tasktype),
                          Col("num", &T::num),
                          Col("reward_type", &T::reward_type),
                          Col("reward_num", &T::reward_num)};
    }
};

// The root record (the game uses id 1): its group keys tie the tables together. Reading it reads every
// grouped table, depth first in column order.
struct GameConfig : ConfigRecord<GameConfig, false> {
    static constexpr std::string_view kTypeName = "GameConfig";
    static constexpr ConfigInfo kConfigInfo{"Configs/GameConfig"};
    Group<BattlefieldCfg> battlefield;
    Group<BattleFiledPosCfg> battleFiledPos;
    Group<MonsterCreateCfg> monsterCreate;
    Group<ProduceLineCfg> produceLine;
    Group<MinerCfg> miner;
    Group<MonsterCfg> monster;
    Group<SkillConfig> skillConfig;
    Group<BuffConfig> buffConfig;
    Group<ItemConfig> itemConfig;
    Group<RebornConfig> rebornConfig;
    Group<LevelConfig> levelConfig;
    Group<StoreConfig> storeConfig;
    Group<TaskConfig> taskConfig;
    Group<TalkConfig> talkConfig;  // only key 0 matches: talk rows have no sub_id
    Group<HeroConfig> heroConfig;
    Group<CheckpointConfig> checkpointConfig;
    Group<ChallengeBossCfg> challengeBossCfg;
    static constexpr auto Columns() {
        using T = GameConfig;
        return std::tuple{Col("battlefield", &T::battlefield),
                          Col("battleFiledPos", &T::battleFiledPos),
                          Col("monsterCreate", &T::monsterCreate),
                          Col("produceLine", &T::produceLine),
                          Col("miner", &T::miner),
                          Col("monster", &T::monster),
                          Col("skillConfig", &T::skillConfig),
                          Col("buffConfig", &T::buffConfig),
                          Col("itemConfig", &T::itemConfig),
                          Col("rebornConfig", &T::rebornConfig),
                          Col("levelConfig", &T::levelConfig),
                          Col("storeConfig", &T::storeConfig),
                          Col("taskConfig", &T::taskConfig),
                          Col("talkConfig", &T::talkConfig),
                          Col("heroConfig", &T::heroConfig),
                          Col("checkpointConfig", &T::checkpointConfig),
                          Col("challengeBossCfg", &T::challengeBossCfg)};
    }
};

}  // namespace game
