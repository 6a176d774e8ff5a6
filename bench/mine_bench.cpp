// One whole frame of a full mine: 40 running shafts from the shipped templates (their scripts cycling through
// our 20) with 300 miners mid-script, three shafts on screen, turbo off. Warmed up until every action kind
// has been in use. The counters: heap allocations a frame (a replaced global operator new counts them), and
// the miners stepped.
//
// BM_MineFrame          the shipped scripts
// BM_MineFrameLongWalk  every miner inside one long walk (nothing should allocate)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include <unistd.h>

#include "bench/bench_folder.h"
#include "bench/profile_window.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "foundation/utility/resources_builder.h"
#include "foundation/utility/singleton.h"
#include "mine/base_summoner.h"
#include "mine/miner.h"
#include "mine/produce_line.h"
#include "tests/support/table_files.h"

namespace {
// Counts calls of the replaced operators below from any thread. Memory taken straight from malloc
// doesn't show up here.
std::atomic<int64_t> g_allocations{0};
}  // namespace

// The replaced allocation functions pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // Relaxed order is enough, since only the total matters and no other data is published through
    // the counter.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    // This form of operator new must never return null; callers rely on the exception.
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding means an array is counted once, by the single-object form.
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms ignore the size, as free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using nlohmann::json;
using testing_support::TableFiles;

constexpr int kShafts = 40;
// 300 over 40 shafts is 7 each with 20 left over; the summoner rows below hand out those 20.
constexpr int kMiners = 300;
constexpr double kDt = 1.0 / 60;

// 40 shafts cycling through our templates, 7 or 8 miners each (300 in all), our five miners.
void WriteBenchTables(const std::filesystem::path& dir) {
    json lines = json::array(), summoners = json::array(), miners = json::array();
    for (int i = 1; i <= kShafts; ++i) {
        char res[64];
        // Shafts 1 to 20 take templates 01 to 20, and shaft 21 starts again at 01, since (21 - 1)
        // % 20 + 1 is 1.
        std::snprintf(res, sizeof res, "Prefabs/machine/ProduceLine_%02d", (i - 1) % 20 + 1);
        lines.push_back(TableFiles::G("ProduceLineCfg", {{"id", i},
                                                         {"unlockLV", 1},
                                                         {"unlockBattleLV", 1},
                                                         {"unlockGold", 100.0},
                                                         {"addDiamod", 0.01},
                                                         {"turbo", {60, 120}},
                                                         {"summoner", i},
                                                         {"res", res}}));
        // 300 - 7 * 40 is 20, so shafts 1 to 20 get 8 miners and the others 7: 160 + 140 = 300.
        // The warm-up waits for exactly this total, so the split must keep adding up to kMiners.
        const int count = i <= kMiners - 7 * kShafts ? 8 : 7;
        // The row id is built from the shaft number, 3001 for shaft 3, so it stays unique; sub_id
        // carries the same number as the line's summoner field. The miner kind cycles through 1 to
        // 5.
        summoners.push_back(TableFiles::G("SummonerCfg", {{"id", i * 1000 + 1},
                                                          {"sub_id", i},
                                                          {"lv", 1},
                                                          {"upgradeGold", 100.0},
                                                          {"cd", 0.2},
                                                          {"maxNum", count},
                                                          {"minerID", (i - 1) % 5 + 1},
                                                          {"minerOutput", 1000.0}}));
    }
    const float speeds[] = {1.6f, 1.8f, 2.0f, 2.2f, 2.5f};
    const float works[] = {2.0f, 1.8f, 1.6f, 1.4f, 1.2f};
    // Miner ids start at 1 and the two arrays at 0, hence t - 1. A sixth kind would need a value
    // added to both arrays.
    for (int t = 1; t <= 5; ++t) {
        miners.push_back(TableFiles::G("MinerCfg", {{"id", t},
                                                    {"res", "Prefabs/machine/Miner_T" + std::to_string(t)},
                                                    {"speed", speeds[t - 1]},
                                                    {"life", 100.0},
                                                    {"workSpeed", works[t - 1]}}));
    }
    json talk = json::array();
    for (int i = 1; i <= 4; ++i)
        talk.push_back(TableFiles::Row("TalkConfig", {{"id", i}, {"tips", "…"}}));
    TableFiles(dir).PutWorld(
        {{"ProduceLineCfg", lines},
         {"SummonerCfg", summoners},
         {"MinerCfg", miners},
         {"TalkConfig", talk},
         {"BattlefieldCfg", json::array({TableFiles::G("BattlefieldCfg", {{"id", 1}, {"hp", 1000}})})}});
}

using bench::Folder;

// Owns the whole setup of one benchmark run. The constructor leaves the shafts placed and
// initialised but disabled; Run starts them, and WarmUp must come after it, or no miner would ever
// appear.
struct Mine {
    Folder tables{"minecastle-mine-bench"};
    Folder data{"minecastle-mine-bench-data"};
    // Declared after the two folders, so it is destroyed before them: the runtime is gone by the
    // time its table and data folders are released.
    std::unique_ptr<engine::Runtime> runtime;
    // Plain pointers that own nothing; shaft id sits at index id - 1.
    std::vector<game::ProduceLine*> shafts;

    Mine() {
        // The tables must be on disk before the runtime is made, since its options point at this
        // folder.
        WriteBenchTables(tables.path());
        engine::RuntimeOptions options;
        options.generated = tables.path();
        options.dataDir = data.path();
        options.wallClock = std::make_shared<engine::FakeWallClock>();
        // A fixed seed, together with the fake clock and the fixed step, keeps one run comparable
        // with the next.
        options.seed = 7;
        game::SingletonRegistry::ResetAllForTests();
        runtime = std::make_unique<engine::Runtime>(options);
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        // Marks all 40 shafts as unlocked before any of them is created.
        game::PlayerData::Instance().SetHighestUnlockLevel(kShafts, false);

        auto* cam = engine::GameObject::Create("OreYardCamera");
        // The world's mine-yard camera: the lower 40 % of the screen, 10 units across, over shafts 1 to 3.
        cam->transform()->SetPosition({0.72f, 0.2f, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->rect = {0, 0, 1, 0.4f};
        // The orthographic size is half the view's height. Multiplied by the aspect it gives a
        // half width of 5, so the view is 10 units across whatever the screen's shape.
        camera->orthographicSize = 5 / camera->aspect();
        // A bit mask with only layer 8 set, so this camera draws nothing from other layers.
        camera->cullingMask = 1 << 8;
        engine::Vector3 pos{0.72f, 2.6f, 0};
        for (int id = 1; id <= kShafts; ++id) {
            const auto* row = game::GameDataHelp::Instance().GetLineConfig(id);
            engine::GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject(row->res);
            auto* line = go->GetComponent<game::ProduceLine>();
            line->RootCanvas()->worldCamera = camera;
            // Moves down by half of each neighbour's height, so shafts of different sizes meet
            // without gap or overlap: heights 3 and 2 give a step of 2.5. The first shaft keeps
            // the starting position.
            if (!shafts.empty())
                pos = pos - engine::Vector3{0, (shafts.back()->Size().y + line->Size().y) / 2, 0};
            go->transform()->SetPosition(pos);
            // Disabled before the object goes active, so the shaft doesn't begin updating while
            // the others are still being built; Run enables it.
            line->SetEnabled(false);
            go->SetActive(true);
            shafts.push_back(line);
        }
        // A second pass, so every shaft exists and has its place before the first Init.
        for (int id = 1; id <= kShafts; ++id)
            shafts[id - 1]->Init(id);
    }
    // Separate from the constructor so that a benchmark can still replace the miners' scripts in
    // between.
    void Run() {
        for (game::ProduceLine* s : shafts) {
            s->Run();
            s->SetEnabled(true);
        }
    }
    // Counts the entries of each summoner's list, null ones included.
    int MinerCount() const {
        int n = 0;
        for (game::ProduceLine* s : shafts)
            n += static_cast<int>(s->Summoner()->Miners().size());
        return n;
    }
    int OnScreen() const {
        int n = 0;
        // Adds 1 for each shaft whose background is visible, as true converts to 1.
        for (game::ProduceLine* s : shafts)
            n += s->background->isVisible();
        return n;
    }
    // Steps until every miner is out and every action kind has been current.
    void WarmUp(size_t kinds) {
        std::set<std::string> seen;
        // Both conditions must be met to stop early. The cap is 7,200 steps, 120 s of game time;
        // on reaching it the loop ends without an error, and the miners counter then shows whether
        // the mine was full.
        for (int i = 0; i < 60 * 120 && (seen.size() < kinds || MinerCount() < kMiners); ++i) {
            runtime->Step(kDt);
            for (game::ProduceLine* s : shafts) {
                for (const auto& m : s->Summoner()->Miners()) {
                    // An entry may be null and a miner may be between actions; both are passed
                    // over.
                    if (game::BaseAction* a = m ? m->CurrentAction() : nullptr)
                        seen.insert(std::string(a->Name()));
                }
            }
        }
        // Another 300 steps, 5 s of game time, let the mine settle before anything is measured.
        for (int i = 0; i < 60 * 5; ++i)
            runtime->Step(kDt);
    }
};

// Takes the allocations of the timed loop alone, already a difference. The miner and shaft counts
// are read after the loop, so they describe its last frame and not an average.
void Report(benchmark::State& state, int64_t allocations, const Mine& mine) {
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["miners"] = mine.MinerCount();
    state.counters["shafts_on_screen"] = mine.OnScreen();
}

void BM_MineFrame(benchmark::State& state) {
    Mine mine;
    mine.Run();
    // Waits for as many different action names as the config lists, so that first-use costs fall
    // before the count.
    mine.WarmUp(game::ActionConfig::ActionNames().size());
    const int64_t before = g_allocations.load();
    {
        // The block limits the window to the loop, so it closes before Report runs.
        bench::ProfileWindow profile;
        for (auto _ : state)
            mine.runtime->Step(kDt);
    }
    Report(state, g_allocations.load() - before, mine);
}
BENCHMARK(BM_MineFrame)->Unit(benchmark::kMicrosecond);

void BM_MineFrameLongWalk(benchmark::State& state) {
    Mine mine;
    // One walk far beyond the shaft: nobody arrives while the benchmark runs.
    for (game::ProduceLine* s : mine.shafts) {
        // Parented to its own shaft, so the target lies at the same offset from each shaft
        // wherever that one stands.
        auto* far = engine::GameObject::Create("Far", s->transform());
        // At 2.5 units a second, for example, 100,000 units take 40,000 s, or 2.4 million frames.
        far->transform()->SetLocalPosition({100000, -0.6f, 0});
        game::ActionConfig script;
        game::ActionConfig::Parameter target{"target", {}};
        target.value.transform = far->transform();
        game::ActionConfig::Parameter animation{"moveAni", {}};
        animation.value.stringValue = "walk";
        game::ActionConfig::Parameter control{"aniControl", {}};
        control.value.floatVal = 1.6f;
        // The script's only action, with its three parameters each filling just the value field it
        // uses.
        script.list.push_back({"MinerMoveToTarget", {target, animation, control}});
        // Set before mine.Run, so the miners come out with this script and not with the
        // template's.
        s->Summoner()->minreCfg = script;
    }
    mine.Run();
    // The script has a single action, so one name is enough; the wait is then for all 300 miners.
    mine.WarmUp(1);
    const int64_t before = g_allocations.load();
    for (auto _ : state)
        mine.runtime->Step(kDt);
    Report(state, g_allocations.load() - before, mine);
}
BENCHMARK(BM_MineFrameLongWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
