// The battle at wave scale.
// BM_BattleFrame: 150 monsters and 6 heroes of the benchmark's own fighter kind around the castle, which
// holds 20 buffs. Monsters look for a hero every 0.5 s (the castle when none is near), walk to their
// approach point and strike once a second; heroes look for a monster every frame and strike once a second;
// every fighter loops an animation with two keyed events. Nobody dies: the castle's first buff makes it
// invincible and the fighters' hit points outlast any run.
// BM_BattleFrameCreatures: the same field through the real registry: the director spawns 150 monsters of
// our models in our formations, the castle places 6 heroes from the use list (warriors and archers), all
// with their main skills, 10 s in.
//
// Allocations are counted by a replaced global operator new; with BATTLE_BENCH_TRACE set, the call stacks
// of one frame's allocations are written to standard error (for finding their sources).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <span>
#include <vector>

#include "bench/bench_runtime.h"
#include "bench/profile_window.h"
#include "data/save/player_data.h"
#include "data/tables/game_other_config.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "foundation/utility/resources_builder.h"
#include "foundation/utility/singleton.h"
#include "tests/support/table_files.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature.h"
#include "world/battle/creature_manager.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/effect_help.h"
#include "world/run/game_help.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"

#include "bench/counting_new.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::BaseObject;
using game::ObjectGroup;
using testing_support::TableFiles;

// The step of each frame here, in game seconds: 180 steps of warm-up are 3 s and 600 are 10 s.
constexpr double kFrame = 1.0 / 60.0;
constexpr Vector3 kGround{0, 28.8f, 0};
// Also the sum of the creature field's groups, 6 x 24 + 6 = 150; change both together, as the
// check at the end of that benchmark compares them.
constexpr int kMonsters = 150;
constexpr int kHeroes = 6;
// Buff ids run from 1 to this number in the tables and in the AddBuff loops, and the checks expect
// that many in the castle's list after the run.
constexpr int kBuffs = 20;

// The castle row both table sets use: level 1 of 1000 hit points on our models.
nlohmann::json CastleRows() {
    return nlohmann::json::array(
        {TableFiles::G("BattlefieldCfg", {{"id", 1},
                                          {"lv", 1},
                                          {"hp", 1000},
                                          {"res", "Prefabs/Castle/Castle_T1"},
                                          {"die", "Prefabs/Castle/CastleRuin_T1"},
                                          {"bgIcon", "Sprites/Battle/BattleBg_T1"}})});
}

// Runtime options over a bench table set, written once per process.
template <class Files>
engine::RuntimeOptions OptionsOver() {
    // Each Files type gets its own static, so the two table sets are written separately, each on
    // first use. The library may call a benchmark function several times while it settles the
    // iteration count; those calls share the written files.
    static const Files files;
    engine::RuntimeOptions options = bench::RuntimeOptions();
    options.overlay = files.overlay;
    options.generated = files.generated;
    return options;
}

// A fighter at real units' rates.
class BenchFighter : public game::Creature {
public:
    ObjectGroup group = ObjectGroup::Monster;
    ObjectGroup enemy = ObjectGroup::Hero;
    engine::Handle<BaseObject> fallback;  // the castle, for monsters
    float refresh = 0.5f;                 // seconds between target searches; 0: every frame
    // When false, Update leaves out the approach and the fighter strikes from where it stands.
    bool walks = true;
    // radius and width go to FindAroundObject, dis to GetTargetPos as the distance of the approach
    // point.
    float radius = 2, width = 2, dis = 1;
    // Seconds since the last search and the last strike. Both go on counting while the fighter
    // walks or has no target.
    float sinceSearch = 0, sinceStrike = 0;
    engine::Handle<BaseObject> target;
    // events and strikes are only counted here; BM_BattleFrame reads them after the run to prove
    // that the animations and the fight really ran.
    int events = 0;
    int strikes = 0;

    ObjectGroup Group() const override { return group; }
    bool CanBeAttacked() const override { return hp > 0; }
    // hp loses what the fighter's own BuffControl answers for the hit, not the raw damage, so
    // buffs have their say before the subtraction.
    void OnInjured(int damage) override {
        Creature::OnInjured(damage);
        hp -= BuffControl()->OnDamage(damage);
    }
    // Loops "walk" on track 0 and counts its keyed events. The callback holds a bare this, so the
    // fighter must live as long as its track entry. The loop lasts 1 s with events at 0.25 and
    // 0.75, two a second for each fighter. Without a skeleton nothing is played.
    void Play() override {
        if (engine::SkeletonAnimation* skeleton = ani.get()) {
            auto entry = skeleton->state()->SetAnimation(0, "walk", true);
            entry->AddEvent([this](engine::TrackEntry&, const engine::SkeletonEvent&) { ++events; });
        }
    }

protected:
    // Runs search, approach and strike in that order, and each stage can end the frame: no target
    // means no walk, and a walk that has not arrived means no strike.
    void Update() override {
        const float dt = engine::Time::deltaTime();
        sinceSearch += dt;
        sinceStrike += dt;
        // An empty handle starts a search at once, whatever the timer says. With refresh 0 the
        // second test holds every frame, which is how the heroes search without a pause.
        if (!target || sinceSearch >= refresh) {
            sinceSearch = 0;
            BaseObject* found = FindAroundObject(radius, width, enemy);
            // A monster that finds no hero turns to the castle. Heroes have no fallback, so their
            // target becomes empty and they wait.
            target = found ? found : fallback.get();
        }
        BaseObject* t = target.get();
        // The strike timer is not reset here, so a fighter that has waited a second or more can
        // strike in the very frame it finds a target.
        if (!t) return;
        if (walks) {
            Vector3 facing;
            // Until MoveToTarget answers true the frame ends here and the strike stays due; it
            // then lands in the frame of arrival if a second has passed. The facing that
            // GetTargetPos fills in is not used.
            if (!MoveToTarget(GetTargetPos(t, dis, 0.4f, facing))) return;
        }
        if (sinceStrike >= 1) {
            // Back to 0 rather than down by 1: time beyond the second is dropped, so a long walk
            // does not earn a burst of strikes.
            sinceStrike = 0;
            ++strikes;
            t->OnInjured(10);
        }
    }
};

// The bench's own resources: the unit template with its skeleton, and the tables.
struct BenchFiles {
    // The folder names differ from those of CreatureBenchFiles, so neither set writes over the
    // other's skeletons, skills or tables.
    std::filesystem::path overlay = std::filesystem::temp_directory_path() / "minecastle-battle-bench-assets";
    std::filesystem::path generated =
        std::filesystem::temp_directory_path() / "minecastle-battle-bench-tables";

    // Everything is on disk when the constructor ends, and OptionsOver hands out the paths only
    // after that, so a Runtime never starts on half a set. Each temporary ofstream closes its file
    // at the end of its own statement.
    BenchFiles() {
        std::filesystem::create_directories(overlay / "Skeleton");
        std::filesystem::create_directories(overlay / "Battle");
        // The template below names this asset as "Skeleton/BenchUnit", without the ".asset.json"
        // ending; rename both together. The animation must stay "walk", the name Play asks for.
        std::ofstream(overlay / "Skeleton/BenchUnit.asset.json") << R"({
  "type": "Anim.SkeletonDataAsset",
  "fields": {"animations": [{"name": "walk", "duration": 1.0,
                             "events": [{"name": "step", "time": 0.25}, {"name": "step", "time": 0.75}]}]}
})";
        // Place loads this as "Battle/BenchUnit". The collider sits on the child "body" and not on
        // the root, which is why Place sets the layer on the collider's own object.
        std::ofstream(overlay / "Battle/BenchUnit.json") << R"({
  "name": "BenchUnit",
  "children": [
    {"name": "root",
     "components": [
       {"type": "Anim.SkeletonAnimation", "fields": {"skeletonDataAsset": {"res": "Skeleton/BenchUnit"}}},
       {"type": "SpriteRenderer", "fields": {"size": [0.6, 1.0], "sortingLayerName": "Units"}}
     ],
     "children": [{"name": "shoot", "transform": {"position": [0.3, 0.6, 0]}},
                  {"name": "hud", "transform": {"position": [0, 1.2, 0]}}]},
    {"name": "hit", "transform": {"position": [0, 0.5, 0]}},
    {"name": "body", "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [0.1, 1.0, 0.2]}}]}
  ]
})";
        TableFiles tables(generated);
        nlohmann::json buffs = nlohmann::json::array();
        for (int id = 1; id <= kBuffs; ++id) {
            // For example, id 2 gives kind 2, id 7 gives 7, id 8 starts again at 2 and id 20 gives
            // 2 + 18 % 6 = 2. Kind 2 thus comes four times and kinds 3 to 7 three times each.
            const int type = id == 1 ? 1 : 2 + (id - 2) % 6;  // invincible first, then kinds 2..7 in turn
            // Each buff has a groupId of its own, so no two share a group, and a duration of 1e9
            // outlasts the run; the check for 20 buffs at the end rests on this.
            buffs.push_back(TableFiles::G("BuffConfig", {{"id", id},
                                                         {"type", type},
                                                         {"groupId", id},
                                                         {"duration", 1e9},
                                                         {"hp", 1000000},
                                                         {"atk", 1.0},
                                                         {"atkSpeed", 0.1}}));
        }
        nlohmann::json slots = nlohmann::json::array();
        // The type alternates: odd slots get 2 - 1 = 1, even slots 2 - 0 = 2. All open at level 1,
        // the level of the castle row.
        for (int i = 1; i <= 6; ++i)
            slots.push_back(
                TableFiles::G("BattleFiledPosCfg", {{"id", i}, {"unlockLV", 1}, {"type", 2 - i % 2}}));
        tables.PutWorld(
            {{"BuffConfig", buffs}, {"BattleFiledPosCfg", slots}, {"BattlefieldCfg", CastleRows()}});
    }
};

engine::RuntimeOptions BattleOptions() {
    return OptionsOver<BenchFiles>();
}

// The field: the castle set up by Init with its 20 buffs, the heroes before it, the monsters 0.2 apart
// from x 0 to the right over three depths.
struct Field {
    // Plain pointers to objects made in the current Runtime. The benchmarks declare the Runtime
    // before the Field, and the pointers are good only while it lives.
    game::Battlefield* castle = nullptr;
    std::vector<BenchFighter*> monsters;
    std::vector<BenchFighter*> heroes;

    // Needs a live Runtime, since it creates game objects and loads the unit template through it.
    // No frame runs in here, so castle, buffs and fighters are all in place before the first Step.
    Field() {
        game::GameHelp::SetGround(kGround, 0.45f);
        GameObject::Create("EffectHelp")->AddComponent<game::EffectHelp>();
        GameObject* go = GameObject::Create("Castle");
        // The castle stands at x -5, the heroes from -3 to -1 and the monsters from 0 on, so
        // monsters that make for the castle have to pass the heroes.
        go->transform()->SetPosition({-5, kGround.y, 0});
        castle = go->AddComponent<game::Battlefield>();
        // The castle root and the background are handed over before Init is called; keep that
        // order.
        castle->castleRoot = GameObject::Create("CastleRoot", go->transform())->transform();
        castle->background =
            GameObject::Create("Background", go->transform())->AddComponent<engine::SpriteRenderer>();
        castle->Init();
        for (int id = 1; id <= kBuffs; ++id)
            castle->BuffControl()->AddBuff(id, castle, nullptr, {});
        for (int i = 0; i < kMonsters; ++i) {
            // Monster 0 stands at x 0 and monster 149 at 29.8; the depths go 0, 0.3, 0.6 and round
            // again.
            BenchFighter* m =
                Place({0.2f * static_cast<float>(i), kGround.y, 0.3f * static_cast<float>(i % 3)},
                      ObjectGroup::Monster);
            m->enemy = ObjectGroup::Hero;
            m->fallback = castle;
            m->speed = 1;
            // Real units search on their own phase.
            m->sinceSearch = 0.5f * static_cast<float>(i % 30) / 30;
            // Strike timers start a sixtieth of a second apart, so that the monsters do not all
            // come due together: monster 0 has a full second to go, monster 59 about one frame,
            // monster 60 a full second again.
            m->sinceStrike = static_cast<float>(i % 60) / 60;
            monsters.push_back(m);
        }
        for (int i = 0; i < kHeroes; ++i) {
            BenchFighter* h =
                Place({-3.0f + 0.4f * static_cast<float>(i), kGround.y, 0.2f * static_cast<float>(i % 3)},
                      ObjectGroup::Hero);
            h->enemy = ObjectGroup::Monster;
            // Heroes stay put and search every frame. Their radius of 4 makes up for not walking:
            // the hero at x -3 reaches to x 1, the one at -1 to x 3.
            h->refresh = 0;
            h->walks = false;
            h->radius = 4;
            heroes.push_back(h);
        }
    }

    // Builds one fighter from the template. The order matters: group and hit points are set before
    // Init, the collider is used only after it, and the animation starts last.
    static BenchFighter* Place(Vector3 at, ObjectGroup group) {
        GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject("Battle/BenchUnit");
        go->transform()->SetPosition(at);
        go->SetActive(true);
        auto* f = go->AddComponent<BenchFighter>();
        // Group() answers from this field, whose default is Monster; a hero must have it set
        // before Init runs.
        f->group = group;
        // At 10 a strike this takes 100 million hits to use up, and it still fits a 32-bit int.
        f->maxHp = f->hp = 1000000000;
        f->FightRange = {-4, 40};
        f->Init();
        // Searches pick colliders by the layer mask of a group, so the collider's layer has to be
        // the group's number; otherwise no enemy would find this fighter.
        f->collider->gameObject()->SetLayer(static_cast<int>(group));
        f->Play();
        return f;
    }
};

// Builds the field, warms it up, times single steps and then checks that the fight was a real one.
// A failed check marks the run as an error, so a figure from an idle or broken field is not taken
// for a result.
void BM_BattleFrame(benchmark::State& state) {
    engine::Runtime runtime(BattleOptions());
    Field field;
    // A few seconds in, so the walks, searches and strikes run at their usual mix.
    for (int i = 0; i < 180; ++i)
        runtime.Step(kFrame);
    // The traced frame runs before the allocation baseline is taken and outside the timed loop, so
    // it touches neither figure.
    if (std::getenv("BATTLE_BENCH_TRACE")) {
        bench::traceAllocations = true;
        runtime.Step(kFrame);
        bench::traceAllocations = false;
    }
    // Taken after the warm-up, so allocations_per_frame leaves out the set-up: a count that goes
    // from 50000 to 53000 over 1000 timed frames gives 3.
    const long before = bench::allocations.load();
    // The set-up allocated: the counter sees the game's allocations.
    if (before == 0) state.SkipWithError("operator new is not counted");
    for (auto _ : state)
        runtime.Step(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - before) / frames;
    // The counts include the 3 s of warm-up, so even a run of a single timed iteration has had
    // time for events and strikes.
    int events = 0, monsterStrikes = 0, heroStrikes = 0;
    for (const BenchFighter* f : field.monsters) {
        events += f->events;
        monsterStrikes += f->strikes;
    }
    for (const BenchFighter* f : field.heroes)
        heroStrikes += f->strikes;
    if (events == 0) state.SkipWithError("the animations sent no events");
    if (monsterStrikes == 0 || heroStrikes == 0) state.SkipWithError("the fighters never struck");
    if (field.castle->BuffControl()->buffList.size() != kBuffs) state.SkipWithError("the castle lost buffs");
    // Monsters fall back on the castle, so full hit points here show that its invincible buff held
    // throughout.
    if (field.castle->HP() != field.castle->MaxHP()) state.SkipWithError("the castle was hurt");
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

// Times the search alone: no Step runs inside the loop, so the fighters stay where they are put
// and each pass searches the same scene.
void BM_FindAroundObject(benchmark::State& state) {
    engine::Runtime runtime(BattleOptions());
    Field field;
    runtime.Step(kFrame);
    // Put the monsters back on their line (the frame walked them), then search around x 10.
    for (size_t i = 0; i < field.monsters.size(); ++i)
        field.monsters[i]->transform()->SetPosition(
            {0.2f * static_cast<float>(i), kGround.y, 0.3f * static_cast<float>(i % 3)});
    // A hero does the searching, so the searcher is not itself on the monster layer it looks
    // through.
    BenchFighter* searcher = field.heroes.front();
    searcher->transform()->SetPosition({10, kGround.y, 0.3f});
    BaseObject* found = nullptr;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        found = searcher->FindAroundObject(0.5f, 2, ObjectGroup::Monster);
        benchmark::DoNotOptimize(found);
    }
    // The total over all iterations, not a figure per search: 0 means that no search allocated.
    state.counters["allocs"] = static_cast<double>(bench::allocations.load() - before);
    // Repeats the search's box by hand, with half sizes: radius 0.5 along x and half of width 2 in
    // depth. It spans x 9.5 to 10.5 and holds monsters 48 to 52 (9.6 to 10.4); number 47 at 9.4 is
    // 0.05 wide to each side and ends at 9.45, just outside. The call refills the shared results
    // buffer, but found was kept before it.
    const int hits = engine::Physics::OverlapBoxNonAlloc({10, kGround.y, 0.3f}, {0.5f, 10, 1},
                                                         std::span(BaseObject::results),
                                                         game::LayerMaskOf(ObjectGroup::Monster));
    if (hits != 5) state.SkipWithError("the box should hold 5 monsters");
    // Monster 50 is level with the searcher in x but 0.3 off in depth, while monster 49 is 0.2 off
    // in x and level in depth. The check therefore expects the search to rank by distance along x.
    if (found != field.monsters[50]) state.SkipWithError("the nearest monster is the one at x 10");
}
BENCHMARK(BM_FindAroundObject)->Unit(benchmark::kNanosecond);

// The castle's buff list: one update pass and ten hits.
void BM_CastleBuffs(benchmark::State& state) {
    engine::Runtime runtime(BattleOptions());
    Field field;
    runtime.Step(kFrame);
    game::BuffControl* buffs = field.castle->BuffControl();
    int passed = 0;
    for (auto _ : state) {
        // Called directly, so the timing holds only the buff work and none of the fighters'
        // updates.
        buffs->UpdatePass();
        for (int i = 0; i < 10; ++i)
            passed += buffs->OnDamage(25);
    }
    benchmark::DoNotOptimize(passed);
    // The invincible buff should turn all ten hits of 25 into 0, and the update passes should
    // leave all 20 buffs in the list.
    if (passed != 0 || buffs->buffList.size() != kBuffs)
        state.SkipWithError("the invincibility let a hit through");
}
BENCHMARK(BM_CastleBuffs)->Unit(benchmark::kNanosecond);

}  // namespace

// ---- the battle through the real registry ----------------------------------------------------------

namespace {

constexpr int kGroups = 7;  // six of 24 in formation 7, one of 6 in formation 2

// The tables of the real fighters: monsters and heroes on our shipped models whose hit points outlast
// any run, one stage whose seven groups come 0.1 s apart, and the castle's 20 buffs.
struct CreatureBenchFiles {
    std::filesystem::path overlay =
        std::filesystem::temp_directory_path() / "minecastle-creature-bench-assets";
    std::filesystem::path generated =
        std::filesystem::temp_directory_path() / "minecastle-creature-bench-tables";

    CreatureBenchFiles() {
        using nlohmann::json;
        std::filesystem::create_directories(overlay / "Skill/Bench");
        // The SkillConfig rows below name these two files by path without the ".asset.json"
        // ending.
        std::ofstream(overlay / "Skill/Bench/Melee.asset.json")
            << R"({"type": "Skill.MainSkillData", "fields": {"range": [0.8, 10, 0.5], "random": false, "aniList": ["attack"]}})";
        std::ofstream(overlay / "Skill/Bench/Arrow.asset.json")
            << R"({"type": "Skill.MainSkillData", "fields": {"type": 3, "aniList": ["attack"]}})";
        TableFiles tables(generated);
        json buffs = json::array();
        for (int id = 1; id <= kBuffs; ++id) {
            // The same cycle as in BenchFiles, so the castle carries the same buffs in both
            // battles.
            const int type = id == 1 ? 1 : 2 + (id - 2) % 6;
            buffs.push_back(TableFiles::G("BuffConfig", {{"id", id},
                                                         {"type", type},
                                                         {"groupId", id},
                                                         {"duration", 1e9},
                                                         {"hp", 1000000},
                                                         {"atk", 1.0},
                                                         {"atkSpeed", 0.1}}));
        }
        json slots = json::array();
        for (int i = 1; i <= 6; ++i)
            slots.push_back(
                TableFiles::G("BattleFiledPosCfg", {{"id", i}, {"unlockLV", 1}, {"type", 2 - i % 2}}));
        // Other rows refer to skills by id: the monsters' skillIDs and the growth row's skillID
        // both name 1, the melee row.
        json skills = {TableFiles::G("SkillConfig", {{"id", 1},
                                                     {"atk", 5},
                                                     {"cd", 1.0},
                                                     {"distance", 0.8},
                                                     {"num", 2},
                                                     {"res", "Skill/Bench/Melee"}}),
                       TableFiles::G("SkillConfig", {{"id", 2},
                                                     {"atk", 5},
                                                     {"cd", 1.2},
                                                     {"distance", 6.0},
                                                     {"num", 1},
                                                     {"res", "Skill/Bench/Arrow"}})};
        json monsters = json::array();
        // Speeds go from 0.8 for id 1 to 1.4 for id 4. The model path puts a fixed 0 before the
        // id, so this pattern fits ids of one digit only.
        for (int id = 1; id <= 4; ++id)
            monsters.push_back(
                TableFiles::G("MonsterCfg", {{"id", id},
                                             {"baseHP", 100000000},
                                             {"baseAtk", 1},
                                             {"baseSpeed", 0.6 + 0.2 * id},
                                             {"skillIDs", {1}},
                                             {"res", fmt::format("Prefabs/Monster/Monster_0{}", id)}}));
        json groups = json::array();
        // The kind is 1 + g % 4: group 1 brings kind 2, group 3 kind 4, group 4 kind 1 and group 7
        // kind 4. All four models are thus on the field.
        for (int g = 1; g <= kGroups; ++g)
            groups.push_back(TableFiles::G("MonsterCreateCfg", {{"id", g},
                                                                {"monsterIds", {1 + g % 4}},
                                                                {"monsterNums", {g < kGroups ? 24 : 6}},
                                                                {"formationID", g < kGroups ? 7 : 2}}));
        // Both lists are written out with one entry for each group; a change of kGroups needs them
        // changed too. Seven intervals of 0.1 s make 0.7 s, well inside the 10 s of warm-up.
        json stage = {
            TableFiles::G("CheckpointConfig", {{"id", 1},
                                               {"monsterGroup", {1, 2, 3, 4, 5, 6, 7}},
                                               {"groupInterval", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}}})};
        json heroes = json::array(), growth = json::array();
        for (int id = 1; id <= 6; ++id) {
            // The same odd and even rule as for the slots: hero 1 and slot 1 are type 1, hero 2
            // and slot 2 type 2. The use list puts hero n in the nth slot, so the types agree.
            const int post = 2 - id % 2;
            json res = json::array();
            // One model path for each star from 1 to 5, in star order; the heroes start at
            // baseStar 1.
            for (int star = 1; star <= 5; ++star)
                res.push_back(fmt::format("Prefabs/Hero/Hero_0{}_S{}", id, star));
            heroes.push_back(TableFiles::G("HeroConfig", {{"id", id},
                                                          {"type", post},
                                                          {"res", res},
                                                          {"baseHp", 1000000000},
                                                          {"baseAttack", 3},
                                                          {"baseSpeed", 1.8},
                                                          {"baseStar", 1},
                                                          {"growthConfig", 1}}));
        }
        // All six heroes point at this one growth row.
        growth.push_back(TableFiles::G("GrowthConfig", {{"id", 1}, {"skillID", 1}, {"factor", 1.0}}));
        tables.PutWorld({{"BuffConfig", buffs},
                         {"BattleFiledPosCfg", slots},
                         {"SkillConfig", skills},
                         {"MonsterCfg", monsters},
                         {"MonsterCreateCfg", groups},
                         {"CheckpointConfig", stage},
                         {"HeroConfig", heroes},
                         {"GrowthConfig", growth},
                         {"BattlefieldCfg", CastleRows()}});
    }
};

engine::RuntimeOptions CreatureOptions() {
    return OptionsOver<CreatureBenchFiles>();
}

// Our formation grids, as the scene's tuning values hold them.
void LoadFormations() {
    // The folder is fixed when the benchmark is built. If the file cannot be read, the parse
    // throws, so the benchmark does not go on without formations.
    std::ifstream in(std::filesystem::path(MINECASTLE_CONTENT_DIR) / "scene/GameOtherConfig.json");
    const nlohmann::json config = nlohmann::json::parse(in)["GameOtherConfig"];
    std::vector<game::GridData> grids;
    for (const auto& f : config["formation"]) {
        game::GridData grid;
        grid.id = f["id"].get<int>();
        grid.row = f["row"].get<int>();
        grid.col = f["col"].get<int>();
        grid.pos = f["pos"].get<std::vector<int>>();
        grids.push_back(grid);
    }
    // Replaces the whole list in a singleton, so this has to come after the registry is reset and
    // before the manager's Play, whose groups use formations 7 and 2.
    game::GameOtherConfig::Instance()->formation = grids;
}

// Sets up castle, use list and spawn point, lets the real director and castle fill the field, and
// times frames once the battle is under way. The singletons are reset first, then the Runtime is
// made, and only then is anything stored in them.
void BM_BattleFrameCreatures(benchmark::State& state) {
    // The tables, the save and the roster of the benchmarks before are not this field's.
    game::SingletonRegistry::ResetAllForTests();
    engine::Runtime runtime(CreatureOptions());
    game::GameHelp::SetGround(kGround, 0.45f);
    GameObject::Create("EffectHelp")->AddComponent<game::EffectHelp>();
    LoadFormations();
    GameObject* go = GameObject::Create("Castle");
    go->transform()->SetPosition({-5, kGround.y, 0});
    auto* castle = go->AddComponent<game::Battlefield>();
    castle->castleRoot = GameObject::Create("CastleRoot", go->transform())->transform();
    castle->background =
        GameObject::Create("Background", go->transform())->AddComponent<engine::SpriteRenderer>();
    game::CreatureManager* manager = game::CreatureManager::Instance();
    engine::Transform* start = GameObject::Create("StartPoint")->transform();
    // The monsters' start is 10.3 to the right of the castle, so they have a way to walk before
    // they reach it.
    start->SetPosition({5.3f, kGround.y, 0.2f});
    manager->startPoint = start;
    manager->spacing = {0.5f, 0.2f};
    manager->fightRange = {-5, 40};
    // Slots count from 0 and hero ids from 1: slot 0 gets hero 1 and slot 5 hero 6. The list must
    // be saved before the castle's Play reads it.
    for (int slot = 0; slot < 6; ++slot)
        game::PlayerData::Instance().SaveHeroUseList(slot, slot + 1);
    castle->Init();
    // The buffs go on before either Play call, so the castle is invincible before the first
    // monster comes.
    for (int id = 1; id <= kBuffs; ++id)
        castle->BuffControl()->AddBuff(id, castle, nullptr, {});
    castle->Play();  // the use list's heroes take their slots
    manager->Play();
    // Ten seconds in: the groups have come, monsters walk, fight and strike the castle.
    for (int i = 0; i < 600; ++i)
        runtime.Step(kFrame);
    if (std::getenv("BATTLE_BENCH_TRACE")) {
        bench::traceAllocations = true;
        runtime.Step(kFrame);
        bench::traceAllocations = false;
    }
    const long before = bench::allocations.load();
    {
        // The inner block ties the profile window to the timed loop: warm-up, counters and checks
        // fall outside it.
        bench::ProfileWindow profile;
        for (auto _ : state)
            runtime.Step(kFrame);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - before) / frames;
    // Counts the main skills that have been played at least once, not the number of casts. An
    // empty handle or another kind of skill makes the dynamic_cast answer null and is passed over.
    int casts = 0;
    for (const auto& h : game::SkillManager::Instance()->skills)
        if (const auto* skill = dynamic_cast<const game::MainSkill*>(h.get()))
            casts += skill->lastPlayTime > 0;
    state.counters["skills_cast"] = casts;
    // Count takes in both sides, 156 in all, while MonsterCount leaves out the heroes; together
    // they show that every group came, every hero was placed and nobody died.
    if (manager->MonsterCount() != kMonsters || manager->Count() != kMonsters + kHeroes)
        state.SkipWithError("the field should hold 150 monsters and 6 heroes");
    // A floor that shows the two sides have met; a field still walking up would give a figure that
    // is too low.
    if (casts < 20) state.SkipWithError("too few skills were cast");
    if (castle->HP() != castle->MaxHP()) state.SkipWithError("the castle was hurt");
}
BENCHMARK(BM_BattleFrameCreatures)->Unit(benchmark::kMicrosecond);

}  // namespace
