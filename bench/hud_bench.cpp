// The battle overlays at wave scale, on the world scene and the compiled tables.
//
// BM_OverlayFrame: one game frame with the overlay running: 150 monster bars and 6 hero bars following
// their creatures, the slot buttons laid out, the red dots evaluated (flagged and due every frame, the
// worst case) and 1,000 GoldChange sent. BM_OverlayIdleFrame: the same scene and creatures with the overlay
// not started and no dots, so the difference is the overlays' own cost. The creatures are bare units
// outside the registry (their behaviour is the battle benchmark's), so the frame is the scene's and the
// overlays'. Allocations are counted by the shared replaced operator new.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_runtime.h"
#include "bench/counting_new.h"
#include "data/save/player_data.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_red_dot.h"
#include "world/battle/battlefield.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMonsters = 150;
constexpr int kHeroes = 6;
constexpr int kGoldMessages = 1000;

// A unit with a HUD node, as the overlay sees one.
template <class T>
T* Unit(float x, float y) {
    GameObject* go = GameObject::Create("Unit");
    go->transform()->SetPosition({x, y, 0});
    auto* unit = go->AddComponent<T>();
    unit->hud = GameObject::Create("hud", go->transform())->transform();
    unit->hud->SetLocalPosition({0, 1, 0});
    unit->maxHp = 1000;
    unit->hp = 700;
    return unit;
}

struct Field {
    game::HUDManager* hud = nullptr;
    game::HUDRedDot* dots = nullptr;
};

Field Build(engine::Runtime& runtime, bool running) {
    game::GameHelp::SetGround({}, 0);
    engine::SceneManager::LoadSceneNow("World");
    runtime.Step(kFrame);
    game::PlayerData& pd = game::PlayerData::Instance();
    pd.SetStory(1);
    pd.SetPlayerState(0);
    pd.SetPlayerLevel(60);
    game::GameWorld::Instance()->Battlefield()->Init();
    Field f;
    f.hud = engine::FindObjectOfType<game::HUDManager>();
    const float ground = game::GameHelp::GroundHeight();
    std::vector<game::Monster*> monsters;
    for (int i = 0; i < kMonsters; ++i)
        monsters.push_back(Unit<game::Monster>(-2.f + 0.04f * static_cast<float>(i), ground));
    std::vector<game::Hero*> heroes;
    for (int i = 0; i < kHeroes; ++i)
        heroes.push_back(Unit<game::Hero>(-4.f + 0.2f * static_cast<float>(i), ground));
    if (!running) return f;
    game::MsgCenter::Instance().SendMsg(game::MsgType::GameStart, {});
    for (game::Monster* m : monsters)
        f.hud->OnMonsterInjured(m);
    for (game::Hero* h : heroes)
        f.hud->OnMonsterCreate(h);
    GameObject* root = GameObject::Create("HUDPanel");
    f.dots = root->AddComponent<game::HUDRedDot>();
    for (auto* dot : {&f.dots->battlefieldRedDot, &f.dots->turntableRedDot, &f.dots->rebornRedDot,
                      &f.dots->tastRedDot, &f.dots->heroRedDot})
        *dot = GameObject::Create("dot", root->transform());
    return f;
}

void Run(benchmark::State& state, bool running) {
    game::SingletonRegistry::ResetAllForTests();
    engine::Runtime runtime(bench::RuntimeOptions());
    Field f = Build(runtime, running);
    for (int i = 0; i < 10; ++i)
        runtime.Step(kFrame);
    const long before = bench::allocations.load();
    for (auto _ : state) {
        if (running) {
            for (int i = 0; i < kGoldMessages; ++i)
                game::MsgCenter::Instance().SendMsg(game::MsgType::GoldChange, {});
            f.dots->lastTime = 0;
        }
        runtime.Step(kFrame);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - before) / frames;
    if (running) {
        state.counters["bars"] = static_cast<double>(f.hud->BarCount());
        state.counters["evaluations_per_frame"] = static_cast<double>(f.dots->evaluations()) / frames;
        if (f.hud->BarCount() != kMonsters + kHeroes) state.SkipWithError("every unit should have its bar");
    }
}

void BM_OverlayFrame(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMicrosecond);

void BM_OverlayIdleFrame(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_OverlayIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
