// The creature registry and the wave director, a scene singleton: every live hero and monster of the
// field, the monster waves of the current stage, the boss challenge, the heroes of the castle's slots.
//
//   CreatureManager::Instance()->Play();      // waves of the saved stage from now on
//   manager->CreateBoss();                    // the boss challenge of the saved level
//
// Each frame (Update), in this order:
//   1. spawning on: the next group when due (monsterCreateTime < now, groups left); then with no monster and
//      no boss alive and every group spawned, the stage passes: stage + 1 saved, its row, next group 1, due
//      after groupInterval[0], TaskEvent [PassLevel], PassLevel.
//   2. the registry pass, by index: a creature with IsDestroy leaves at once (the walk continues at the same
//      index): its count falls (bossCount for a Boss, monsterCount for any other Monster), Injured cleared,
//      its skills destroyed, its skeleton keeps no handler of this life, its object back to its pool,
//      CreatureDead raised; every other creature gets OnUpdate. Creatures added during the pass are stepped
//      from the next frame.
// A group (group row, formation grid GameOtherConfig::GetFormation) puts its monsters on one running place
// index over all its kinds: place k at (startPoint x + spacing x * column, ground height, startPoint z +
// spacing y * row); a place past the grid (or no grid) is cell (0, 0). Spawned monsters are at the current
// stage's level with the group's speed added (a boss keeps its base speed), figures from the facade.
// A monster id without a row or a model that does not load is skipped (logged), the counts stay true.
// A missing groupInterval entry counts as 0 s, logged once a stage. Stages past the table replay the last.
// CreateBoss: the challenge row of min(saved level, rows); the group of the row's bossID at the stage's
// level, then the boss at formation 1's place 0 at the challenge level. It needs no spawning.
// Drops: GetMonsterDrop draws r in [0, 1000), no drop when r > monsterDropProbability, else the weighted
// entry of w in [0, sum of weights) (a sum of 0 gives none, logged); GetBossDrop: the bossDropID of the
// challenge row of min(level, rows), count 1.
// CreateHero(id, slot, post): skipped (logged, the saved slot left alone) for an id without a hero row or a
// roster record; the model of the record's star (one outside 1..res takes the nearest, logged); an archer
// at the slot, a warrior on the ground below it (GameHelp::ConvertCoord2To3). RemoveHero marks every hero
// of that id for removal (it leaves without dying).
// Observes UpHeroLevel [id] (priority 0, while enabled): the live hero's OnUpgrade.
// CreatureCreate, CreatureInjured and CreatureDead have one listener each (assigned, not added).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/math.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"

namespace game {

class Creature;
class Hero;
class Monster;

class CreatureManager : public MonoSingleton<CreatureManager> {
public:
    using CreatureEvent = std::function<void(Creature*)>;

    engine::Handle<engine::Transform> startPoint;
    engine::Vector2 spacing{0.2f, 0.2f};
    engine::Vector2 fightRange;
    int nextMonsterGroup = 1;
    float monsterCreateTime = 0;
    bool monsterCreate = false;
    int monsterCount = 0;
    int bossCount = 0;
    int reborn = 0;
    std::vector<engine::Handle<Creature>> creatures;
    const CheckpointConfig* cfg = nullptr;
    int currentCheckpoint = 1;
    CreatureEvent CreatureCreate;
    CreatureEvent CreatureInjured;
    CreatureEvent CreatureDead;

    void Play();
    void Pause() { monsterCreate = false; }
    void MonsterWin();
    void Reborn();
    void CreateBoss();
    Hero* CreateHero(int heroId, engine::Transform* slot, HeroType post);
    void RemoveHero(int heroId);
    Hero* FindHero(int heroId) const;
    Monster* FindMonster(int index) const;

    int CurrentGourp() const { return nextMonsterGroup - 1; }
    int CurrentCheckpoint() const { return currentCheckpoint; }
    int Count() const { return static_cast<int>(creatures.size()); }
    int MonsterCount() const { return monsterCount; }
    int BossCount() const { return bossCount; }

    engine::Vector3 GetMonsterHomePos(engine::Vector3 position) const;
    void GetMonsterDrop(int& id, int& count) const;
    void GetBossDrop(int& id, int& count) const;

    // One monster of the table at `position`; null (logged) when its row or model is missing.
    Monster* CreateMonster(int monsterId, float extraSpeed, engine::Vector3 position, int level);
    void CreateGroup(int groupId, int level);

protected:
    void Init() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUpHeroLevel(MsgType type, const MsgArgs& args);
    void SpawnNextGroup();
    void PassStage();
    void StartStage();
    // groupInterval[index], or 0 (logged once a stage) where the row has none.
    float Interval(int index);
    void Remove(size_t index);
    engine::Vector3 Origin() const;
    // The challenge row of min(saved level, rows); null without rows.
    const ChallengeBossCfg* ChallengeRow() const;

    bool intervalNamed_ = false;
};

}  // namespace game
