// The tutorial's sequences while they wait: fourteen trees built in code in the shape the guide's trees take
// (story done, no guide running, then the trigger that does not hold yet), each ticked once a frame. Every
// trigger is evaluated each tick (the story is done and no guide runs), so this is the waiting cost at its
// worst. Allocations are counted by the shared replaced operator new.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runtime.h"
#include "bench/counting_new.h"
#include "data/save/player_data.h"
#include "engine/bt/basic_tasks.h"
#include "engine/bt/composites.h"
#include "engine/bt/tree.h"
#include "engine/core/game_object.h"
#include "foundation/utility/singleton.h"
#include "ui/guide/game_guide_tasks.h"

namespace {

namespace bt = engine::bt;
namespace guide = game::GameGuide;

// Returns the concrete type rather than a bt::Task pointer, so the caller can still set the task's
// own fields before moving it into a tree.
template <class T>
std::unique_ptr<T> Make() {
    return std::make_unique<T>();
}

// UntilSuccess over Sequence[StoryCondition, guideRunning false, triggers...].
std::unique_ptr<bt::Tree> Waiting(std::vector<std::unique_ptr<bt::Task>> triggers, bool story = true) {
    auto sequence = Make<bt::Sequence>();
    // The story gate is left out for the one tree built with story false, so its sequence starts
    // at the guideRunning test.
    if (story) {
        auto done = Make<guide::StoryCondition>();
        done->isComplate = true;
        sequence->AddChild(std::move(done));
    }
    auto free = Make<bt::CompareBool>();
    // Binds the comparison to the global variable itself, adding it if absent, so all the trees
    // test the same guideRunning flag and not copies of it.
    free->variable.Bind(bt::GlobalVariables::Get().variables().FindOrAdd<bool>("guideRunning"),
                        "guideRunning", true);
    free->compareTo = false;
    sequence->AddChild(std::move(free));
    // The triggers go in last, because a sequence runs its children in order and stops at the
    // first that fails: they are reached only after the gates have passed.
    for (auto& t : triggers)
        sequence->AddChild(std::move(t));
    // The loop is what keeps a tree waiting: a failed pass of the sequence leaves it running to
    // try again on a later tick, and only a pass in which every child succeeds ends it.
    auto loop = Make<bt::UntilSuccess>();
    loop->AddChild(std::move(sequence));
    auto tree = std::make_unique<bt::Tree>();
    tree->SetRoot(std::move(loop));
    tree->Start();
    return tree;
}

// An initializer list can't hold the move-only pointers, so the fold pushes them one by one. It
// runs left to right, which keeps the argument order as the order of evaluation in the sequence.
template <class... T>
std::vector<std::unique_ptr<bt::Task>> List(std::unique_ptr<T>... tasks) {
    std::vector<std::unique_ptr<bt::Task>> out;
    (out.push_back(std::move(tasks)), ...);
    return out;
}

void BM_GuidesWaiting(benchmark::State& state) {
    // Drops singleton state that another benchmark in this process may have left, before the
    // runtime and the save are set up.
    game::SingletonRegistry::ResetAllForTests();
    engine::Runtime runtime(bench::RuntimeOptions());
    game::PlayerData& pd = game::PlayerData::Instance();
    pd.SetStory(1);
    pd.SetPlayerLevel(1);
    pd.SetHighestUnlockLevel(1, true);
    pd.SetBattlefieldLevel(2);
    pd.SetDollarGet(10);
    // The HUD's buttons and the drop icons the triggers look for, all off.
    auto* hud = engine::GameObject::Create("HUD");
    auto* off = engine::GameObject::Create("upgradeBtn", hud->transform());
    off->SetActive(false);
    auto* drops = engine::GameObject::Create("drops");
    for (int i = 0; i < 8; ++i)
        engine::GameObject::Create("icon", drops->transform())->SetActive(false);
    // One handle to the inactive button, shared by every tree that waits for it to appear.
    engine::Handle<engine::GameObject> offHandle(off);

    // The save's player level is 1, so the minimums used below, 4 and 10, are both out of reach.
    auto level = [](int min) {
        auto t = Make<guide::LevelCondition>();
        t->playerMinLevel = min;
        t->playerMaxLevel = 1000;
        return t;
    };
    auto shown = [&] {
        auto t = Make<bt::IsActive>();
        t->gameObject = offHandle;
        return t;
    };
    auto icon = [&] {
        auto t = Make<bt::FindChild>();
        t->parent = engine::Handle<engine::Transform>(drops->transform());
        t->path = std::string("icon");
        t->activeOnly = true;
        return t;
    };
    auto highest = [](int line) {
        auto t = Make<guide::HighestUnlockLevelCondition>();
        t->line = line;
        return t;
    };
    auto gold = [] {
        auto t = Make<guide::GoldCondition>();
        t->gold = 1e30;
        return t;
    };
    // 1 << 30 is 1,073,741,824, which still fits a 32-bit int; this save is given no diamonds.
    auto diamonds = [] {
        auto t = Make<guide::DiamondCondition>();
        t->diamond = 1 << 30;
        return t;
    };
    auto castle = [] {
        auto t = Make<guide::CastleLevelCondition>();
        t->castleMinLevel = 1;
        t->castleMaxLevel = 2;
        return t;
    };
    auto hero = [] {
        auto t = Make<guide::HeroSynthesizeCondition>();
        t->heroID = 1;
        return t;
    };
    auto dollar = [] {
        auto t = Make<guide::DollarCondition>();
        t->dollar = 0;
        return t;
    };

    std::vector<std::unique_ptr<bt::Tree>> trees;
    trees.push_back(Waiting(List(Make<guide::FindStoryMonter>()), false));  // AttackMonster
    trees.push_back(Waiting(List(highest(0))));                             // UnlockLine
    trees.push_back(Waiting(List(highest(1), gold())));                     // LineUpgrade
    trees.push_back(Waiting(List(shown())));                                // PlayerUpgrade
    trees.push_back(Waiting(List(level(4))));                               // UnlockTurnTable
    trees.push_back(Waiting(List(castle(), diamonds())));                   // CastleUpgrade
    trees.push_back(Waiting(List(hero())));                                 // Hero
    trees.push_back(Waiting(List(shown(), diamonds())));                    // Skill
    trees.push_back(Waiting(List(shown())));                                // Boss
    trees.push_back(Waiting(List(Make<guide::CastleDeadCondition>())));     // CastleDead
    trees.push_back(Waiting(List(level(10))));                              // Reborn
    trees.push_back(Waiting(List(dollar(), shown())));                      // Dollar
    trees.push_back(Waiting(List(icon())));                                 // MonsterDrop
    trees.push_back(Waiting(List(icon())));                                 // Chest
    // One tick before the count starts, so that what a tree allocates on its first pass isn't
    // charged to the frames.
    for (auto& t : trees)
        t->Tick();

    const long before = bench::allocations.load();
    // One iteration stands for one frame: each of the fourteen trees is ticked once.
    for (auto _ : state) {
        for (auto& t : trees)
            t->Tick();
    }
    // A tree that ended would no longer do its waiting work and would make the result look too
    // cheap, so the run is reported as an error instead.
    for (auto& t : trees) {
        if (!t->running()) state.SkipWithError("a waiting tree ended");
    }
    // The average over the timed loop: 3,000 allocations in 1,000 iterations read as 3.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GuidesWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace
