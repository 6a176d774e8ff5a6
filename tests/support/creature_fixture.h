// The battle fixture with the creature registry: the wave director, the skills' factory and the castle
// around a small table set. Monsters, bosses and heroes use the test units of tests/assets/Battle
// (TestFighter: "idle", "move", "die" and "attack" with a keyed "hit" at 0.25 s of 0.5 s).
//
//   game::Battlefield* castle = SetUpCastle();   // built, set up at level 1 (1000 hit points)
//   Play();                                      // the director plays the saved stage
//   Seconds(3.1);
//
// Tables (ids are rows):
//   skills     kStrike: atk 5, cd 1, reach 1, 3 targets, a box of (1.5, 10, 5); kVolley: atk 7, reach 6, a
//              sub-skill kind (hits its cast's target); kHeavyStrike: kStrike with atk 9; kNoRow is none
//   monsters   kGrunt: 10 hp, atk 1, speed 1, kStrike; kIdler: 10 hp, no skill; kBoss: type 1, 20 hp, atk 2,
//              speed 0.5, kStrike, with a sound source; kNoModel: a model that does not load
//   groups     1: one grunt; 2: 3 grunts and 2 idlers in formation 1; 3 (kBoss's escort): 2 idlers; 4: 3
//              idlers in the two-place formation 2; 5: two idlers; 6: one boss; 7: one idler; 8: one idler in
//              formation 9 (none); 9: a monster without a row (id 50) and one without a model, then an idler
//   stages     1: groups [5, 7], waits [3, 10]; 2: group [1], wait [1]
//   bosses     levels 1..4: bossID kBoss (its escort is group 3), drop item 100 + level
//   heroes     kWarrior (1): type warrior, 300 hp at level 1, atk 10, speed 2, kStrike at levels 1 and 2,
//              kHeavyStrike at 3; kArcher (2): archer, 200 hp, atk 6, kVolley
// Formation 1: places at cells 0..5 (4 columns); formation 2: two places at cells 5 and 6.
#pragma once

#include <map>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_other_config.h"
#include "tests/support/battle_fixture.h"
#include "world/battle/creature_manager.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"

namespace testing_support {

class CreatureTest : public BattleTest {
protected:
    static constexpr const char* kFighterUnit = "Battle/TestFighter";
    static constexpr const char* kBossUnit = "Battle/TestBoss";
    static constexpr engine::Vector3 kStart{10, kGround.y, 0.5f};
    enum SkillId : int { kStrike = 1, kVolley = 2, kHeavyStrike = 3, kNoRow = 99 };
    enum MonsterId : int { kGrunt = 1, kIdler = 2, kBoss = 3, kNoModel = 4 };
    enum HeroId : int { kWarrior = 1, kArcher = 2 };

    CreatureTest() { PutCreatureTables(); }

    static nlohmann::json Skill(int id, int atk, float distance, int num, const char* res) {
        return TableFiles::G(
            "SkillConfig",
            {{"id", id}, {"atk", atk}, {"cd", 1.0}, {"distance", distance}, {"num", num}, {"res", res}});
    }
    static nlohmann::json MonsterRow(int id, int type, int hp, int atk, float speed, nlohmann::json skills,
                                     const char* res) {
        return TableFiles::G("MonsterCfg", {{"id", id},
                                            {"type", type},
                                            {"baseHP", hp},
                                            {"baseAtk", atk},
                                            {"baseSpeed", speed},
                                            {"skillIDs", std::move(skills)},
                                            {"res", res}});
    }
    static nlohmann::json GroupRow(int id, nlohmann::json ids, nlohmann::json nums, int formation = 1,
                                   float speed = 0) {
        return TableFiles::G("MonsterCreateCfg", {{"id", id},
                                                  {"monsterIds", std::move(ids)},
                                                  {"monsterNums", std::move(nums)},
                                                  {"speed", speed},
                                                  {"formationID", formation}});
    }
    static nlohmann::json StageRow(int id, nlohmann::json groups, nlohmann::json waits,
                                   nlohmann::json more = {}) {
        nlohmann::json values = {
            {"id", id}, {"monsterGroup", std::move(groups)}, {"groupInterval", std::move(waits)}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] = it.value();
        return TableFiles::G("CheckpointConfig", values);
    }
    static nlohmann::json HeroRow(int id, int type, int hp, int atk, int growth) {
        nlohmann::json res = nlohmann::json::array();
        for (int i = 0; i < 5; ++i)
            res.push_back(kFighterUnit);
        return TableFiles::G("HeroConfig", {{"id", id},
                                            {"type", type},
                                            {"res", res},
                                            {"baseHp", hp},
                                            {"baseAttack", atk},
                                            {"baseSpeed", 2.0},
                                            {"baseStar", 1},
                                            {"growthConfig", growth}});
    }
    static nlohmann::json Growth(int id, int group, int skill, float factor) {
        return TableFiles::G("GrowthConfig",
                             {{"id", id}, {"sub_id", group}, {"skillID", skill}, {"factor", factor}});
    }

    // The creature tables with `changes` laid over them (before the first table look-up of a test).
    void PutCreatureTables(std::map<std::string, nlohmann::json> changes = {}) {
        using nlohmann::json;
        std::map<std::string, json> t;
        t["SkillConfig"] = {Skill(kStrike, 5, 1, 3, "Skills/TestStrike"),
                            Skill(kVolley, 7, 6, 1, "Skills/TestVolley"),
                            Skill(kHeavyStrike, 9, 1, 3, "Skills/TestStrike")};
        t["MonsterCfg"] = {MonsterRow(kGrunt, 0, 10, 1, 1, {kStrike}, kFighterUnit),
                           MonsterRow(kIdler, 0, 10, 0, 1, json::array(), kFighterUnit),
                           MonsterRow(kBoss, 1, 20, 2, 0.5f, {kStrike}, kBossUnit),
                           MonsterRow(kNoModel, 0, 10, 0, 1, json::array(), "Battle/NoSuchUnit")};
        t["MonsterCreateCfg"] = {GroupRow(1, {kGrunt}, {1}),
                                 GroupRow(2, {kGrunt, kIdler}, {3, 2}),
                                 GroupRow(3, {kIdler}, {2}),
                                 GroupRow(4, {kIdler}, {3}, 2),
                                 GroupRow(5, {kIdler}, {2}),
                                 GroupRow(6, {kBoss}, {1}),
                                 GroupRow(7, {kIdler}, {1}),
                                 GroupRow(8, {kIdler}, {1}, 9),
                                 GroupRow(9, {50, kNoModel, kIdler}, {1, 1, 1})};
        t["CheckpointConfig"] = {StageRow(1, {5, 7}, {3, 10}), StageRow(2, {1}, {1})};
        json bosses = json::array();
        for (int level = 1; level <= 4; ++level)
            bosses.push_back(TableFiles::G("ChallengeBossCfg",
                                           {{"id", level}, {"bossID", kBoss}, {"bossDropID", 100 + level}}));
        t["ChallengeBossCfg"] = bosses;
        t["HeroConfig"] = {HeroRow(kWarrior, 1, 300, 10, 1), HeroRow(kArcher, 2, 200, 6, 2)};
        t["GrowthConfig"] = {Growth(11, 1, kStrike, 1), Growth(12, 1, kStrike, 2),
                             Growth(13, 1, kHeavyStrike, 2), Growth(21, 2, kVolley, 1)};
        for (auto& [type, rows] : changes)
            t[type] = rows;
        creatureTables_ = t;
        PutTables(t);
        game::GameOtherConfig* other = game::GameOtherConfig::Instance();
        game::GridData first;
        first.id = 1;
        first.col = 4;
        first.pos = {0, 1, 2, 3, 4, 5};
        game::GridData second;
        second.id = 2;
        second.col = 4;
        second.pos = {5, 6};
        other->formation = {first, second};
    }

    // The director at kStart with fight range (-100, 100), spacing (0.5, 0.2).
    game::CreatureManager* manager() {
        game::CreatureManager* m = game::CreatureManager::Instance();
        if (!start_) {
            start_ = engine::GameObject::Create("StartPoint")->transform();
            start_->SetPosition(kStart);
            m->startPoint = start_.get();
            m->fightRange = {-100, 100};
            m->spacing = {0.5f, 0.2f};
        }
        return m;
    }
    game::SkillManager* skills() { return game::SkillManager::Instance(); }
    // The castle built and set up at its saved level.
    game::Battlefield* SetUpCastle() {
        game::Battlefield* castle = BuildCastle();
        castle->Init();
        return castle;
    }
    void Play() { manager()->Play(); }

    // The registered monsters (bosses included), in registry order.
    std::vector<game::Monster*> Monsters() {
        std::vector<game::Monster*> out;
        for (int i = 0; game::Monster* m = manager()->FindMonster(i); ++i)
            out.push_back(m);
        return out;
    }
    game::PlayerData& save() { return game::PlayerData::Instance(); }
    game::HeroDataManager& roster() { return game::HeroDataManager::Instance(); }

    std::map<std::string, nlohmann::json> creatureTables_;

private:
    engine::Handle<engine::Transform> start_;
};

}  // namespace testing_support
