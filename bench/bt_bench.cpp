// Behaviour trees: one frame with 200 running trees, each a loop over a sequence of three small tasks
// (five tasks run a tick), as a guide with several sequences waiting on conditions would be.
#include <benchmark/benchmark.h>

#include "engine/bt/behavior_tree.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace {

constexpr const char* kTree = R"({
  "variables": [{"name": "Level", "type": "SharedInt", "value": 3}],
  "root": {"type": "Repeater", "fields": {"repeatForever": true}, "children": [
    {"type": "Sequence", "children": [
      {"type": "CompareInt", "fields": {"variable": {"var": "Level"}, "compareTo": 3}},
      {"type": "CompareBool", "fields": {"variable": {"global": "guideRunning"}, "compareTo": false}},
      {"type": "SetInt", "fields": {"variable": {"var": "Seen"}, "value": {"var": "Level"}}}]}]}})";

void BM_FrameWithRunningTrees(benchmark::State& state) {
    const int trees = static_cast<int>(state.range(0));
    engine::RuntimeOptions options;
    options.dataDir = std::filesystem::temp_directory_path() / "minecastle-bench";
    options.wallClock = std::make_shared<engine::FakeWallClock>();
    engine::Runtime runtime(options);
    auto data = engine::Json::parse(kTree);
    for (int i = 0; i < trees; ++i) {
        auto* bt = engine::GameObject::Create("guide")->AddComponent<engine::bt::BehaviorTree>();
        if (!bt->LoadTree(data)) state.SkipWithError("tree did not load");
        bt->EnableBehavior();
    }
    runtime.Step(1.0 / 60.0);
    for (auto _ : state)
        runtime.Step(1.0 / 60.0);
    state.counters["per_tree"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * trees,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithRunningTrees)->Arg(200);

}  // namespace
