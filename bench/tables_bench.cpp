// Loading our 22 tables from their binary form against parsing the same sources as JSON. Both start from
// bytes in memory: the binary tables stay in the resource cache, the JSON texts are read once.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_runtime.h"
#include "data/tables/config_mgr.h"
#include "data/tables/config_records.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "foundation/utility/singleton.h"

namespace {

const char* const kTables[] = {"BattlefieldCfg",   "BattleFiledPosCfg", "BuffConfig",     "ChallengeBossCfg",
                               "CheckpointConfig", "DayRewardConfig",   "GameConfig",     "GrowthConfig",
                               "HeroConfig",       "ItemConfig",        "LevelConfig",    "MinerCfg",
                               "MonsterCfg",       "MonsterCreateCfg",  "ProduceLineCfg", "RebornConfig",
                               "SkillConfig",      "StarConfig",        "StoreConfig",    "SummonerCfg",
                               "TalkConfig",       "TaskConfig"};

// What the game reads: the root record with every grouped table, and the sign-in table.
size_t LoadAll() {
    auto& store = Vessmark::ConfigMgr::Instance();
    const game::GameConfig* root = store.GetConfig<game::GameConfig>(1);
    const int days = store.GetConfigSize<game::DayRewardConfig>();
    return (root ? root->produceLine.size() : 0) + static_cast<size_t>(days);
}

void BM_LoadTablesFromBytes(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    if (LoadAll() == 0) {
        state.SkipWithError("the compiled tables are missing (build the game_tables target)");
        return;
    }
    size_t bytes = 0;
    for (const char* t : kTables)
        bytes += engine::Resources::Load<engine::TextAsset>(std::string("Configs/") + t)->bytes().size();
    for (auto _ : state) {
        // A new, empty table store; freeing the last one is not part of a load.
        state.PauseTiming();
        game::SingletonRegistry::ResetAllForTests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LoadAll());
    }
    game::SingletonRegistry::ResetAllForTests();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadTablesFromBytes)->Unit(benchmark::kMillisecond);

void BM_ParseTableSourcesAsJson(benchmark::State& state) {
    std::vector<std::string> texts;
    size_t bytes = 0;
    for (const char* t : kTables) {
        std::ifstream in(std::string(MINECASTLE_CONTENT_DIR) + "/tables/" + t + ".json");
        std::stringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
        bytes += texts.back().size();
    }
    for (auto _ : state) {
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseTableSourcesAsJson)->Unit(benchmark::kMillisecond);

}  // namespace
