/*
 * Keeps the field's creatures in one list of handles and steps them each frame, while a timer
 * releases the stage's monster groups one after another. Play loads the saved stage and turns
 * spawning on; Update then spawns due groups, passes the stage once the field is clear, and walks
 * the list. Both create methods take a model from the pooled builder, wire its callbacks and add
 * it to the list. Removal is deferred: other code only sets IsDestroy, and the walk in Update
 * takes the creature out. The monster and boss counts must match the list, because stage passing
 * relies on them.
 */
#include "world/battle/creature_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "foundation/messaging/task_type.h"
#include "foundation/utility/resources_builder.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"

namespace game {

using engine::Vector3;

namespace {

// The skeleton of a creature leaving the field starts its next life with no handler of this one.
void ForgetAnimationHandlers(Creature* creature) {
    engine::SkeletonAnimation* skeleton = creature->Animation();
    if (skeleton && skeleton->valid()) skeleton->Initialize(true);
}

// Monster and Hero are tried separately because each is asked for its own ReleaseSkills; a Boss is
// caught by the Monster cast, being derived from it.
void ReleaseSkillsOf(Creature* creature) {
    if (auto* monster = dynamic_cast<Monster*>(creature)) {
        monster->ReleaseSkills();
    } else if (auto* hero = dynamic_cast<Hero*>(creature)) {
        hero->ReleaseSkills();
    }
}

}  // namespace

// Spawning stays off and cfg stays null until Play, so Update can run before then and only walk
// the list.
void CreatureManager::Init() {
    nextMonsterGroup = 1;
    currentCheckpoint = 1;
    monsterCreate = false;
}

void CreatureManager::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::UpHeroLevel,
                                           EventListenerDelegate(this, &CreatureManager::OnUpHeroLevel), 0);
}

// The delegate has to name the same object and method as the one registered in OnEnable, so change
// the two together.
void CreatureManager::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::UpHeroLevel,
                                         EventListenerDelegate(this, &CreatureManager::OnUpHeroLevel));
}

// The first argument is the hero id. A message without arguments, or for a hero who is not on the
// field, changes nothing here.
void CreatureManager::OnUpHeroLevel(MsgType /*type*/, const MsgArgs& args) {
    if (args.empty()) return;
    if (Hero* hero = FindHero(args[0].AsInt())) hero->OnUpgrade();
}

Vector3 CreatureManager::Origin() const {
    const engine::Transform* node = startPoint.get();
    return node ? node->position() : transform()->position();
}

// Needs currentCheckpoint set beforehand, since it picks the row. The row and the cleared log flag
// must in turn come before Interval(0), which reads both. With a first wait of 3 s at time 10,
// group 1 becomes due once the clock is past 13.
void CreatureManager::StartStage() {
    cfg = GameDataHelp::Instance().GetCheckpointConfig(currentCheckpoint);
    nextMonsterGroup = 1;
    intervalNamed_ = false;
    monsterCreateTime = engine::Time::time() + Interval(0);
}

void CreatureManager::Play() {
    // Must be current before any monster is made, because CreateMonster feeds it into the
    // experience figures.
    reborn = PlayerData::Instance().GetRebornTimes();
    currentCheckpoint = PlayerData::Instance().GetCheckpoint();
    StartStage();
    monsterCreate = true;
}

// Ends spawning and tells the living monsters they have won. They stay in the list and Update goes
// on stepping them; monsters at 0 HP or below are left out.
void CreatureManager::MonsterWin() {
    monsterCreate = false;
    for (const auto& h : creatures) {
        auto* monster = dynamic_cast<Monster*>(h.get());
        if (monster && monster->HP() > 0) monster->Win();
    }
}

// Only marks the creatures, and the next walk in Update recycles them, so the list is not changed
// under this loop. Spawning goes off as well, otherwise the emptied field could count as a passed
// stage.
void CreatureManager::Reborn() {
    monsterCreate = false;
    for (const auto& h : creatures)
        if (Creature* c = h.get()) c->IsDestroy = true;
}

// The index is zero-based while the log counts groups from 1, so index 2 is reported as group 3.
// The flag keeps a short row from logging at every spawn, and StartStage clears it.
float CreatureManager::Interval(int index) {
    if (cfg && index >= 0 && index < static_cast<int>(cfg->groupInterval.size()))
        return cfg->groupInterval[static_cast<size_t>(index)];
    if (!intervalNamed_) {
        intervalNamed_ = true;
        engine::Debug::LogError(
            fmt::format("CreatureManager: stage {} has no wait before group {}; it waits 0 s",
                        currentCheckpoint, index + 1));
    }
    return 0;
}

void CreatureManager::Update() {
    if (monsterCreate && cfg) {
        const int groups = static_cast<int>(cfg->monsterGroup.size());
        // At most one group appears per frame, and the comparison is strict, so even a wait of 0 s
        // puts the next group in a later frame. Spawning comes before the pass check so that a
        // last group placed in this frame is already counted there.
        if (monsterCreateTime < engine::Time::time() && nextMonsterGroup <= groups) SpawnNextGroup();
        if (monsterCount == 0 && bossCount == 0 && nextMonsterGroup > groups) PassStage();
    }
    // Creatures added by this pass are stepped from the next frame on.
    size_t end = creatures.size();
    // After a removal the index stays put and end shrinks by one. With three creatures and the
    // middle one marked, index 1 is erased, end becomes 2, and index 1 now holds the former third.
    // The second bound covers a list that gets shorter during OnUpdate.
    for (size_t i = 0; i < end && i < creatures.size();) {
        Creature* c = creatures[i].get();
        if (!c || c->IsDestroy) {
            Remove(i);
            --end;
            continue;
        }
        c->OnUpdate();
        ++i;
    }
}

void CreatureManager::Remove(size_t index) {
    // Copied out first, because the erase below destroys the list's own handle.
    engine::Handle<Creature> handle = creatures[index];
    creatures.erase(creatures.begin() + static_cast<std::ptrdiff_t>(index));
    Creature* c = handle.get();
    if (!c) return;  // destroyed from outside: nothing left to count or hand back
    // Boss is tested before Monster because a Boss also passes the Monster cast and would lower
    // the wrong count.
    if (dynamic_cast<Boss*>(c)) {
        --bossCount;
    } else if (dynamic_cast<Monster*>(c)) {
        --monsterCount;
    }
    // The callback captures this manager, and the object goes on to a pool. CreateMonster and
    // CreateHero assign a new one for the next life.
    c->Injured = nullptr;
    ReleaseSkillsOf(c);
    ForgetAnimationHandlers(c);
    ResourcesBuilder::Instance()->Recycle(c->gameObject());
    // Raised last, when the list and the counts no longer include the creature. The object has
    // already gone back to its pool, so the listener receives a creature whose life here is over.
    if (CreatureDead) CreatureDead(c);
}

// Requires cfg and at least one group, which Update checks. With 5 groups and g = 2, it creates
// entry 1 and waits by interval entry 2. With g = 5, the wait index is held at 4, and that time
// goes unused because nextMonsterGroup is then 6.
void CreatureManager::SpawnNextGroup() {
    const int g = nextMonsterGroup;
    const int n = static_cast<int>(cfg->monsterGroup.size());
    // Advanced before the monsters are made, so a CreatureCreate listener that asks CurrentGourp
    // gets the group now being spawned.
    nextMonsterGroup = g + 1;
    CreateGroup(cfg->monsterGroup[static_cast<size_t>(std::min(g, n) - 1)], currentCheckpoint);
    monsterCreateTime = engine::Time::time() + Interval(std::min(g + 1, n) - 1);
}

void CreatureManager::PassStage() {
    // The stage that SetCheckpoint returns becomes current, not the number asked for. StartStage
    // runs before the messages, so their observers already see the new stage and its row.
    currentCheckpoint = PlayerData::Instance().SetCheckpoint(currentCheckpoint + 1);
    StartStage();
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::PassLevel)});
    MsgCenter::Instance().SendMsg(MsgType::PassLevel);
}

void CreatureManager::CreateGroup(int groupId, int level) {
    const MonsterCreateCfg* group = GameDataHelp::Instance().GetCreateConfig(groupId);
    if (!group) return;  // the facade names the missing group
    const GridData* grid = GameOtherConfig::Instance()->GetFormation(group->formationID);
    const Vector3 origin = Origin();
    const float ground = GameHelp::GroundHeight();
    // The shorter of the two lists decides, so an id without a number, or a number without an id,
    // is ignored.
    const size_t kinds = std::min(group->monsterIds.size(), group->monsterNums.size());
    int place = 0;
    for (size_t i = 0; i < kinds; ++i) {
        // The place counter runs on across kinds: with numbers 3 and 2, the first kind takes
        // places 0 to 2 and the second 3 and 4. A monster that cannot be created still uses up its
        // place, leaving a gap.
        for (int j = 0; j < group->monsterNums[i]; ++j, ++place) {
            int column = 0, row = 0;
            if (grid) grid->GetPos(place, column, row);
            const Vector3 at{origin.x + spacing.x * static_cast<float>(column), ground,
                             origin.z + spacing.y * static_cast<float>(row)};
            CreateMonster(group->monsterIds[i], group->speed, at, level);
        }
    }
}

Monster* CreatureManager::CreateMonster(int monsterId, float extraSpeed, Vector3 position, int level) {
    const MonsterCfg* row = GameDataHelp::Instance().GetMonsterConfig(monsterId);
    if (!row) return nullptr;  // the facade names the missing row
    engine::GameObject* go = ResourcesBuilder::Instance()->GetGameObject(row->res);
    if (!go) {
        engine::Debug::LogError(
            fmt::format("CreatureManager: monster {} has no model at {}", monsterId, row->res));
        return nullptr;
    }
    go->transform()->SetPosition(position);
    const bool boss = row->type == 1;
    Monster* monster = nullptr;
    // Pooled objects may still carry the component from an earlier life, so one is added only when
    // none is found.
    if (boss) {
        monster = go->GetComponent<Boss>();
        if (!monster) monster = go->AddComponent<Boss>();
    } else {
        monster = go->GetComponent<Monster>();
        if (!monster) monster = go->AddComponent<Monster>();
    }
    creatures.emplace_back(monster);
    monster->Injured = [this](Creature* c) {
        if (CreatureInjured) CreatureInjured(c);
    };
    monster->FightRange = fightRange;
    int hp = 0, atk = 0, exp = 0;
    float speedValue = row->baseSpeed;
    if (boss) {
        // Runs when the monster asks for its drop, not now, so the row used is the one that
        // applies at that moment. The same holds for ordinary monsters below, which read the cfg
        // of that time.
        monster->DropProc = [this](int& id, int& count) { GetBossDrop(id, count); };
        exp = GameDataHelp::GetBossExp(level, reborn);
        atk = GameDataHelp::GetBossAtk(row->baseAtk, level);
        hp = GameDataHelp::GetBossHp(row->baseHP, level);
        ++bossCount;
    } else {
        monster->DropProc = [this](int& id, int& count) { GetMonsterDrop(id, count); };
        speedValue += extraSpeed;
        exp = GameDataHelp::GetExp(level, reborn);
        atk = GameDataHelp::GetAtk(row->baseAtk, level);
        hp = GameDataHelp::GetHp(row->baseHP, level);
        ++monsterCount;
    }
    monster->Init(hp, atk, speedValue, row->skillIDs, exp);
    monster->Play();
    go->SetActive(true);
    if (CreatureCreate) CreatureCreate(monster);
    return monster;
}

// The row count is checked first because clamp needs its lower bound to be no greater than its
// upper one. With 20 rows, a saved level of 25 reads row 20.
const ChallengeBossCfg* CreatureManager::ChallengeRow() const {
    const GameDataHelp& tables = GameDataHelp::Instance();
    const int level = PlayerData::Instance().GetChallengeBossLevel();
    const int rows = tables.GetBossLevelNum(level);
    if (rows <= 0) {
        engine::Debug::LogError("CreatureManager: the boss table has no rows");
        return nullptr;
    }
    // Levels past the table replay its last row; the stored level keeps counting and scaling the boss.
    return tables.GetBossLevelCfg(std::clamp(level, 1, rows));
}

void CreatureManager::CreateBoss() {
    const ChallengeBossCfg* row = ChallengeRow();
    if (!row) return;
    const int level = PlayerData::Instance().GetChallengeBossLevel();
    CreateGroup(row->bossID, currentCheckpoint);
    int column = 0, cell = 0;
    if (const GridData* grid = GameOtherConfig::Instance()->GetFormation(1)) grid->GetPos(0, column, cell);
    const Vector3 origin = Origin();
    const Vector3 at{origin.x + spacing.x * static_cast<float>(column), GameHelp::GroundHeight(),
                     origin.z + spacing.y * static_cast<float>(cell)};
    CreateMonster(row->bossID, 0, at, level);
}

void CreatureManager::GetMonsterDrop(int& id, int& count) const {
    // An id of -1 means no drop, and every early return leaves it so; DropManager ignores ids of 0
    // or less.
    id = -1;
    count = 0;
    if (!cfg) return;
    const int r = engine::Random::Range(0, 1000);
    if (r > cfg->monsterDropProbability) return;
    const size_t entries =
        std::min({cfg->monsterDropID.size(), cfg->monsterDropNum.size(), cfg->monsterDropProb.size()});
    // Added up in 64 bits so that large weights cannot overflow, then capped to fit the int range
    // of the draw. Negative weights count as 0.
    int64_t sum = 0;
    for (size_t i = 0; i < entries; ++i)
        sum += std::max(cfg->monsterDropProb[i], 0);
    if (sum <= 0) {
        engine::Debug::LogError(
            fmt::format("CreatureManager: the drop weights of stage {} sum to 0", currentCheckpoint));
        return;
    }
    const int w = engine::Random::Range(0, static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
    int64_t running = 0;
    for (size_t i = 0; i < entries; ++i) {
        running += std::max(cfg->monsterDropProb[i], 0);
        // Weights 50, 30 and 20 give w from 0 to 99: 0 to 49 picks the first entry, 50 to 79 the
        // second, 80 to 99 the third. An entry of weight 0 does not move the running sum and so is
        // never picked.
        if (running > w) {
            id = cfg->monsterDropID[i];
            count = cfg->monsterDropNum[i];
            return;
        }
    }
}

void CreatureManager::GetBossDrop(int& id, int& count) const {
    const ChallengeBossCfg* row = ChallengeRow();
    id = row ? row->bossDropID : -1;
    count = row ? 1 : 0;
}

// Keeps the height and depth of the given position and replaces only x with that of the spawn
// origin.
Vector3 CreatureManager::GetMonsterHomePos(Vector3 position) const {
    return {Origin().x, position.y, position.z};
}

Hero* CreatureManager::CreateHero(int heroId, engine::Transform* slot, HeroType post) {
    const HeroConfig* row = GameDataHelp::Instance().GetHeroConfig(heroId);
    HeroData* record = row ? HeroDataManager::Instance().GetHero(heroId) : nullptr;
    if (!row || !record || !slot) {
        engine::Debug::LogError(fmt::format("CreatureManager.CreateHero: hero {} has no {}; it is not placed",
                                            heroId,
                                            !row      ? "hero row"
                                            : !record ? "roster record"
                                                      : "slot"));
        return nullptr;
    }
    const int models = static_cast<int>(row->res.size());
    if (models == 0) {
        engine::Debug::LogError(fmt::format("CreatureManager.CreateHero: hero {} has no models", heroId));
        return nullptr;
    }
    // Stars count from 1 and the model list from 0. With 3 models, star 5 becomes 3 and takes
    // index 2; the roster record itself is not altered.
    const int star = std::clamp(record->star, 1, models);
    if (star != record->star)
        engine::Debug::LogError(
            fmt::format("CreatureManager.CreateHero: hero {} has star {}, outside 1..{}; it takes model {}",
                        heroId, record->star, models, star));
    engine::GameObject* go =
        ResourcesBuilder::Instance()->GetGameObject(row->res[static_cast<size_t>(star - 1)]);
    if (!go) return nullptr;  // the builder names the missing model
    const Vector3 slotAt = slot->position();
    go->transform()->SetPosition(post == HeroType::Archer ? slotAt
                                                          : GameHelp::ConvertCoord2To3(slotAt.x, slotAt.y));
    Hero* hero = go->GetComponent<Hero>();
    if (!hero) hero = go->AddComponent<Hero>();
    hero->Injured = [this](Creature* c) {
        if (CreatureInjured) CreatureInjured(c);
    };
    hero->FightRange = fightRange;
    hero->Init(heroId, static_cast<int>(row->type), post);
    go->SetActive(true);
    creatures.emplace_back(hero);
    if (CreatureCreate) CreatureCreate(hero);
    return hero;
}

// The hero stays in the list until Update reaches it, so FindHero can still return it for the rest
// of the frame.
void CreatureManager::RemoveHero(int heroId) {
    for (const auto& h : creatures) {
        auto* hero = dynamic_cast<Hero*>(h.get());
        if (hero && hero->ID() == heroId) hero->IsDestroy = true;
    }
}

Hero* CreatureManager::FindHero(int heroId) const {
    for (const auto& h : creatures) {
        auto* hero = dynamic_cast<Hero*>(h.get());
        if (hero && hero->ID() == heroId) return hero;
    }
    return nullptr;
}

// The index counts monsters and bosses in list order and skips heroes: in a list of hero, monster,
// boss, index 1 is the boss. An index out of range gives null, and the same index can mean another
// monster after a removal.
Monster* CreatureManager::FindMonster(int index) const {
    int seen = 0;
    for (const auto& h : creatures) {
        if (auto* monster = dynamic_cast<Monster*>(h.get())) {
            if (seen == index) return monster;
            ++seen;
        }
    }
    return nullptr;
}

}  // namespace game
