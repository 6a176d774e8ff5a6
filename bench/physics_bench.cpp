// Box queries at battle scale: the colliders of a wave, most of them on the layer a skill queries.
#include <benchmark/benchmark.h>

#include <array>

#include "bench/bench_runtime.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace {

// 156 colliders one level under their group: 150 monsters on layer 9 spread along the ground, 6 on
// layer 10; the box holds 5 of the monsters.
void BM_OverlapBoxLayer(benchmark::State& state) {
    engine::Runtime runtime(bench::RuntimeOptions());
    auto* monsters = engine::GameObject::Create("Monsters");
    monsters->transform()->SetPosition({-10, 0, 5});
    for (int i = 0; i < 150; ++i) {
        auto* go = engine::GameObject::Create("Monster", monsters->transform());
        go->SetLayer(9);
        go->transform()->SetLocalPosition({static_cast<float>(i) * 2.0f, 0, static_cast<float>(i % 3)});
        go->AddComponent<engine::BoxCollider>();
    }
    auto* others = engine::GameObject::Create("Heroes");
    for (int i = 0; i < 6; ++i) {
        auto* go = engine::GameObject::Create("Hero", others->transform());
        go->SetLayer(10);
        go->transform()->SetLocalPosition({static_cast<float>(i) * 2.0f, 0, 5});
        go->AddComponent<engine::BoxCollider>();
    }
    runtime.Step(1.0 / 60.0);
    std::array<engine::Collider*, 16> buffer{};
    int found = 0;
    for (auto _ : state) {
        found = engine::Physics::OverlapBoxNonAlloc({0, 0, 6}, {4.6f, 1, 4}, buffer, 1 << 9);
        benchmark::DoNotOptimize(found);
    }
    if (found != 5) state.SkipWithError("the box should hold 5 colliders");
}
BENCHMARK(BM_OverlapBoxLayer)->Unit(benchmark::kNanosecond);

}  // namespace
