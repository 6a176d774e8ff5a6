// Writing the whole save of a late game: every shaft, every hero, every task.
#include <benchmark/benchmark.h>

#include "data/roster/task_data.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace {

// One PlayerData is filled through its own setters, and the benchmark argument then picks what is
// timed: 0 runs the whole SaveAllData, 1 only turns the cache into its serialized form. The
// difference between the two is the cost of saving beyond serialization. The label gives the
// number of keys, so runs can be compared at equal save size.
void BM_SaveAllDataLateGame(benchmark::State& state) {
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-save-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    engine::Runtime runtime(options);
    auto& pd = game::PlayerData::Instance();
    pd.SetKvsSetting("adult.kvs");
    // Gold is stored as text: these 29 digits would not fit a 64-bit integer.
    pd.Save("key_gold_num", std::string("98765432109876543210987654321"));
    pd.SetPlayerLevel(187);
    pd.SetBattlefieldLevel(28);
    const int lines = game::GameDataHelp::Instance().LineCount();
    pd.SetHighestUnlockLevel(lines);
    for (int line = 1; line <= lines; ++line) {
        pd.SetSummonerLevel(line, 90 + line % 10);
        pd.SetDiamodLevel(line, 0.37f * static_cast<float>(line));
    }
    std::vector<game::HeroData> heroes(12);
    for (int i = 0; i < 12; ++i) {
        heroes[static_cast<size_t>(i)] = {true, i + 1, 100, 5, 123456, 0, 777, 0};
    }
    pd.SaveHeroList(heroes);
    std::vector<game::TaskData> daily, achievements;
    for (int i = 1; i <= 4; ++i)
        daily.push_back(game::TaskData(i));
    // Achievement ids start at 5, after the daily ones, so no id is in both lists.
    for (int i = 5; i <= 14; ++i)
        achievements.push_back(game::TaskData(i));
    pd.SaveTasks("DailyTask", daily);
    pd.SaveTasks("AchievementTask", achievements);
    for (int id = 1; id <= 5; ++id)
        pd.SetRebornLevel(id, 20);
    pd.SaveRebornBuffList({1, 2, 3, 4, 5});
    pd.SetPlayerBuffs("3#120#5#300#");
    if (state.range(0) == 0) {
        for (auto _ : state)
            pd.SaveAllData();
    } else {
        for (auto _ : state)
            benchmark::DoNotOptimize(pd.cache().Serialize());
    }
    state.SetLabel(std::to_string(pd.cache().Keys().size()) + " keys");
}
BENCHMARK(BM_SaveAllDataLateGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
