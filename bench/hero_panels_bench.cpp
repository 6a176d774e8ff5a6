// The hero and castle panels at scale, on the game's tables with the hero table grown to 60 heroes (our 12
// five times over, new ids), half of them unlocked with stars and levels, one dead.
//
// BM_HeroPanelShow: one show of the built collection (page 0, Refresh of every card, the sort, the card
// order) and the two checks the show asks for (revive buttons, red dots), as its first frame runs them.
// BM_CastlePanelRefresh: one Refresh of the castle panel at castle level 20, four heroes on the slots.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/bench_runtime.h"
#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/core/runtime.h"
#include "foundation/utility/singleton.h"
#include "tests/support/table_files.h"
#include "ui/panels/castle_panel.h"
#include "ui/panels/hero_panel.h"
#include "world/run/panels.h"

namespace {

constexpr int kHeroes = 60;

struct Bench {
    std::filesystem::path tables = std::filesystem::temp_directory_path() / "minecastle-hero-bench-tables";
    std::unique_ptr<engine::Runtime> runtime;

    Bench() {
        using testing_support::ContentDir;
        using testing_support::ReadJsonFile;
        std::filesystem::remove_all(tables);
        testing_support::TableFiles files(tables);
        for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "tables")) {
            const std::string type = entry.path().stem().string();
            if (entry.path().extension() != ".json" || type == "schema") continue;
            nlohmann::json rows = ReadJsonFile(entry.path());
            if (type == "HeroConfig") {
                nlohmann::json out = nlohmann::json::array();
                for (int i = 0; i < kHeroes; ++i) {
                    nlohmann::json r = rows[static_cast<size_t>(i % 12)];
                    r["id"] = i + 1;
                    out.push_back(r);
                }
                rows = out;
            }
            files.Put(type, rows);
        }
        game::SingletonRegistry::ResetAllForTests();
        engine::RuntimeOptions options = bench::RuntimeOptions();
        options.generated = tables;
        runtime = std::make_unique<engine::Runtime>(options);
        auto& pd = game::PlayerData::Instance();
        pd.SetKvsSetting("adult.kvs");
        pd.AddGold(4.2e9);
        pd.AddDiamond(5000);
        pd.SetBattlefieldLevel(20);
        auto& roster = game::HeroDataManager::Instance();
        for (int id = 1; id <= kHeroes; id += 2) {
            roster.UnLockHero(id);
            roster.LoadHeroList()[static_cast<size_t>(id - 1)].hero_level = 1 + id % 30;
            roster.LoadHeroList()[static_cast<size_t>(id - 1)].star = 1 + id % 5;
        }
        roster.SetHeroHP(3, 0);
        for (int slot = 0; slot < 4; ++slot)
            pd.SaveHeroUseList(slot, 1 + 2 * slot);
    }
    ~Bench() {
        runtime.reset();
        game::SingletonRegistry::ResetAllForTests();
        std::filesystem::remove_all(tables);
    }
};

void BM_HeroPanelShow(benchmark::State& state) {
    Bench b;
    auto* panel = dynamic_cast<game::HeroPanel*>(game::Panels::Show("HeroPanel", 4, true));
    if (!panel || panel->item_list.size() != static_cast<size_t>(kHeroes)) {
        state.SkipWithError("no collection of 60 cards");
        return;
    }
    for (auto _ : state) {
        panel->OnShow({});
        panel->RevivalCheck();
        panel->RedHotCheck();
        panel->checkFlag = 0;
    }
    benchmark::DoNotOptimize(panel->item_list.front().get());
}
BENCHMARK(BM_HeroPanelShow)->Unit(benchmark::kMicrosecond);

void BM_CastlePanelRefresh(benchmark::State& state) {
    Bench b;
    auto* panel = dynamic_cast<game::CastlePanel*>(game::Panels::Show("CastlePanel", 4, true));
    if (!panel || panel->item_list.empty()) {
        state.SkipWithError("no castle panel");
        return;
    }
    for (auto _ : state)
        panel->Refresh();
    benchmark::DoNotOptimize(panel->lv->text.data());
}
BENCHMARK(BM_CastlePanelRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
