// The progression panels on their real templates and the real data set.
//
// BM_TaskPanelRebuild: the task panel's rebuild (rows back to the pool, the list collected, sorted, rows
// handed out and filled, red points and tabs) on the Achievement tab of a bench task table of 40
// achievements, a third claimable, a third in progress, a third with no progress yet.
// BM_RankPanelShow: the leaderboard's show: 100 generated names and scores formatted into its 100 rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_folder.h"
#include "bench/bench_runtime.h"
#include "bench/profile_window.h"
#include "data/roster/task_manager.h"
#include "data/save/player_data.h"
#include "engine/core/runtime.h"
#include "foundation/utility/singleton.h"
#include "tests/support/table_files.h"
#include "ui/panels/rank_panel.h"
#include "ui/panels/task_panel.h"
#include "world/run/panels.h"

namespace {

using nlohmann::json;
using testing_support::TableFiles;

// Both cases open a real panel through game::Panels::Show over a Panels fixture, then time one
// method of that panel called directly, with no frame stepped inside the loop. The fixture writes
// the task table to an overlay folder, starts a runtime that reads it, and stores the task
// progress in PlayerData. Each case builds its own fixture, so nothing saved by one reaches the
// other. The row counts are reported beside the times to show how much was filled.
constexpr int kTasks = 40;
constexpr double kFrame = 1.0 / 60.0;

using bench::Folder;

// The folders are declared before the runtime, so they are destroyed after it and outlast whatever
// still uses their paths.
struct Panels {
    Folder overlay{"minecastle-progress-bench"};
    Folder data{"minecastle-progress-bench-data"};
    std::unique_ptr<engine::Runtime> runtime;

    Panels() {
        json tasks = json::array();
        std::vector<game::TaskData> progress;
        for (int id = 1; id <= kTasks; ++id) {
            tasks.push_back(TableFiles::Row("TaskConfig", {{"id", id},
                                                           {"type", 2},
                                                           {"icon", "UI/Icon/Task/Task_UpMine"},
                                                           {"tips", "累计升级矿道{0}次"},
                                                           {"tasktype", 9},
                                                           {"num", {10, 50, 200}},
                                                           {"reward_type", 4},
                                                           {"reward_num", {10, 20, 40}}}));
            // Ids divisible by 3 get no saved record at all. The others are saved with 12, past
            // the first goal of 10 but short of 50, or with 4, below the first goal. Task 7 gets
            // 12, task 8 gets 4 and task 9 nothing, which makes 27 records for 40 tasks.
            if (id % 3 != 0) {
                game::TaskData d(id);
                d.task_count = id % 3 == 1 ? 12 : 4;
                progress.push_back(d);
            }
        }
        // The table has to be on disk before the runtime is created with this folder as its
        // overlay.
        TableFiles(overlay.path()).Put("TaskConfig", tasks);
        engine::RuntimeOptions options = bench::RuntimeOptions();
        options.overlay = overlay.path();
        options.dataDir = data.path();
        // Singletons left by an earlier case are dropped before the new runtime and its save are
        // set up.
        game::SingletonRegistry::ResetAllForTests();
        runtime = std::make_unique<engine::Runtime>(options);
        // The save file is chosen before the progress is stored, so the records go into that one.
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        game::PlayerData::Instance().SaveTasks("AchievementTask", progress);
        runtime->Step(kFrame);
    }
    ~Panels() {
        // The runtime goes first, while the singletons its objects may use still exist.
        runtime.reset();
        game::SingletonRegistry::ResetAllForTests();
    }
};

void BM_TaskPanelRebuild(benchmark::State& state) {
    Panels panels;
    // The cast gives null both when no panel opened and when it is of another type, and the case
    // then ends with an error.
    auto* panel = dynamic_cast<game::TaskPanel*>(game::Panels::Show("TaskPanel", 4, true, true));
    if (!panel) {
        state.SkipWithError("no task panel");
        return;
    }
    panel->OnAchievenment();
    panels.runtime->Step(kFrame);
    {
        // The inner scope closes the profile window right after the loop, which keeps the counter
        // below out of the profile.
        bench::ProfileWindow profile;
        for (auto _ : state) {
            panel->Refresh();
            benchmark::DoNotOptimize(panel->items().data());
        }
    }
    state.counters["rows"] = static_cast<double>(panel->items().size());
}
BENCHMARK(BM_TaskPanelRebuild)->Unit(benchmark::kMicrosecond);

void BM_RankPanelShow(benchmark::State& state) {
    Panels panels;
    auto* panel = dynamic_cast<game::RankPanel*>(game::Panels::Show("RankPanel", 4, true, true));
    if (!panel) {
        state.SkipWithError("no leaderboard");
        return;
    }
    panels.runtime->Step(kFrame);
    for (auto _ : state) {
        // The panel is already open, so this repeats only its show handler, with an empty
        // argument.
        panel->OnShow(std::any{});
        benchmark::DoNotOptimize(panel->item_list.data());
    }
    state.counters["rows"] = static_cast<double>(panel->item_list.size());
}
BENCHMARK(BM_RankPanelShow)->Unit(benchmark::kMicrosecond);

}  // namespace
