// The whole game at late-game scale, through the headless run's own boot.
//
// BM_LateGameFrame  one world frame at the game's step (1/30 s) on the bench overlay (world_bench_tables.h):
//                   40 running shafts with 300 miners, 150 monsters, 6 heroes placed, 20 castle buffs, from
//                   the late-game save, after a warm-up until the field and the mine are full.
// BM_LateGameFrameEveryPanelHidden  the same with every panel of the game built and hidden.
// BM_SimLateGame    the sim's loop (the scripted player, then a frame) from the late-game save on our tables;
//                   frames per wall second.
// BM_SimFreshHour   the same loop from a fresh save over its first game hour; frames per wall second.
// Heap allocations are counted by a replaced global operator new (allocs_per_frame of BM_LateGameFrame).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>

#include "app/sim/game_boot.h"
#include "app/sim/scripted_player.h"
#include "bench/counting_new.h"
#include "bench/every_panel.h"
#include "bench/profile_window.h"
#include "bench/world_bench_tables.h"
#include "data/save/player_data.h"
#include "engine/core/runtime.h"
#include "foundation/utility/singleton.h"
#include "mine/base_summoner.h"
#include "mine/produce_line.h"
#include "tools/savegen/late_game_save.h"
#include "world/battle/creature_manager.h"

namespace {

constexpr double kDt = 1.0 / 30;

struct Folder {
    explicit Folder(const char* name)
        : path(std::filesystem::temp_directory_path() /
               (std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A seeded headless boot in a folder of its own; the late-game save when asked.
std::unique_ptr<game::sim::GameBoot> Boot(const std::filesystem::path& dataDir, bool lateGame,
                                          const std::filesystem::path& overlay = {}) {
    game::SingletonRegistry::ResetAllForTests();
    game::sim::BootOptions o;
    o.dataDir = dataDir;
    o.seed = 1;
    o.start = game::sim::kDefaultStart;
    o.lockstepAdverts = true;
    o.debugCommandService = false;
    o.overlay = overlay;
    game::sim::BootError error;
    auto boot = game::sim::GameBoot::Start(o, &error);
    if (!boot) throw std::runtime_error(error.message);
    // The boot scene chose the file; the world scene starts in the first frame.
    if (lateGame) savegen::WriteLateGameSave();
    return boot;
}

int Miners() {
    int n = 0;
    for (const game::ProduceLine* line :
         engine::Runtime::Current().FindObjectsOfType<game::ProduceLine>(true)) {
        if (const game::BaseSummoner* s = line->Summoner()) n += static_cast<int>(s->Miners().size());
    }
    return n;
}

void LateGameFrame(benchmark::State& state, bool everyPanel) {
    static const bench::WorldBenchTables tables;
    Folder data("minecastle-world-bench-data");
    auto boot = Boot(data.path, true, tables.overlay);
    game::PlayerData& save = game::PlayerData::Instance();
    save.SetHighestUnlockLevel(bench::WorldBenchTables::kShafts, true);
    for (int shaft = savegen::kShafts + 1; shaft <= bench::WorldBenchTables::kShafts; ++shaft)
        save.SetSummonerLevel(shaft, savegen::SummonerLevel(shaft - savegen::kShafts));
    save.SetPlayerBuffs(tables.BuffText());
    engine::Runtime& runtime = boot->runtime();
    // Until the mine and the field are full, and ten seconds more.
    for (int i = 0; i < 30 * 600; ++i) {
        runtime.Step(kDt);
        const bool full =
            game::CreatureManager::HasInstance() &&
            game::CreatureManager::Instance()->MonsterCount() >= bench::WorldBenchTables::kMonsters &&
            Miners() >= bench::WorldBenchTables::kMiners;
        if (full) break;
    }
    if (everyPanel) state.counters["panels"] = bench::BuildEveryPanelHidden();
    for (int i = 0; i < 30 * 10; ++i)
        runtime.Step(kDt);
    const long before = bench::allocations.load();
    {
        bench::ProfileWindow profile;
        for (auto _ : state)
            runtime.Step(kDt);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["monsters"] =
        game::CreatureManager::HasInstance() ? game::CreatureManager::Instance()->MonsterCount() : 0;
    state.counters["miners"] = Miners();
}

void BM_LateGameFrame(benchmark::State& state) {
    LateGameFrame(state, false);
}
BENCHMARK(BM_LateGameFrame)->Unit(benchmark::kMicrosecond);

// The same frame with every panel of the game built and hidden beside the display.
void BM_LateGameFrameEveryPanelHidden(benchmark::State& state) {
    LateGameFrame(state, true);
}
BENCHMARK(BM_LateGameFrameEveryPanelHidden)->Unit(benchmark::kMicrosecond);

// Steps the sim's loop `frames` times; frames per wall second.
double SimLoop(engine::Runtime& runtime, game::sim::ScriptedPlayer& player, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        player.BeforeFrame();
        runtime.Step(kDt);
    }
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SimLateGame(benchmark::State& state) {
    Folder data("minecastle-sim-bench-data");
    auto boot = Boot(data.path, true);
    game::sim::PlayerOptions options;
    options.seed = game::sim::DerivePlayerSeed(1);
    game::sim::ScriptedPlayer player(options);
    SimLoop(boot->runtime(), player, 30 * 30);  // the world loads, play starts
    double fps = 0;
    for (auto _ : state)
        fps = SimLoop(boot->runtime(), player, 30 * 60);
    state.counters["frames_per_wall_second"] = fps;
}
BENCHMARK(BM_SimLateGame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SimFreshHour(benchmark::State& state) {
    double fps = 0;
    for (auto _ : state) {
        Folder data("minecastle-sim-bench-fresh");
        auto boot = Boot(data.path, false);
        game::sim::PlayerOptions options;
        options.seed = game::sim::DerivePlayerSeed(1);
        game::sim::ScriptedPlayer player(options);
        fps = SimLoop(boot->runtime(), player, 30 * 3600);
    }
    state.counters["frames_per_wall_second"] = fps;
}
BENCHMARK(BM_SimFreshHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
