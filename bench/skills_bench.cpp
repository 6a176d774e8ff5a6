// The skills at wave scale: a swipe frame and a box selection over 150 monsters on three depths.
//
// BM_SwipeFrame: one game frame in which the swipe component samples its 10 points across the field (the
// finger crosses the screen's 640 pixels each frame, back and forth), each point a HandleSkill.Hit over
// the monsters' drawn rectangles; BM_SwipeSampling: that sampling alone. BM_BoxSelect: one selection of a
// skill whose box holds all 150 monsters, taking 5. Allocations are counted by a replaced global operator
// new; the audio recording's list of played sounds is emptied each frame (its growth is the recording's, not
// the game's) and reported as sounds_per_frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/bench_runtime.h"
#include "bench/counting_new.h"
#include "bench/profile_window.h"
#include "engine/audio/audio_output.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "foundation/utility/resources_builder.h"
#include "world/battle/creature.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_help.h"
#include "world/skills/skill_handle.h"
#include "world/skills/skill_manager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::ObjectGroup;

constexpr double kFrame = 1.0 / 60.0;
constexpr Vector3 kGround{0, 0, 0};
constexpr int kMonsters = 150;
constexpr int kSwipeSkill = 25;  // the game's swipe row

class Target : public game::Creature {
public:
    int hits = 0;
    ObjectGroup Group() const override { return ObjectGroup::Monster; }
    bool CanBeAttacked() const override { return true; }
    void OnInjured(int damage) override {
        ++hits;
        hp -= BuffControl()->OnDamage(damage);
    }
};

std::filesystem::path Overlay() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "minecastle-skills-bench-assets";
        std::filesystem::create_directories(d / "Battle");
        std::ofstream(d / "Battle/SkillsBenchUnit.json") << R"({"name": "SkillsBenchUnit", "children": [
  {"name": "body", "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [0.6, 1.0, 0.2]}}]}]})";
        return d;
    }();
    return dir;
}

// 150 monsters 0.2 apart from x 0 over three depths (the battle benchmark's field); the screen shows x 0.4
// .. 7.6 at 100 pixels a unit, y 0 at its middle row.
struct Field {
    std::vector<Target*> monsters;
    Field() {
        game::GameHelp::SetGround(kGround, 0.45f);
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({4, 0, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
        for (int i = 0; i < kMonsters; ++i) {
            GameObject* go = game::ResourcesBuilder::Instance()->GetGameObject("Battle/SkillsBenchUnit");
            go->transform()->SetPosition({0.2f * static_cast<float>(i), 0, 0.3f * static_cast<float>(i % 3)});
            go->SetActive(true);
            auto* t = go->AddComponent<Target>();
            t->maxHp = t->hp = 1000000000;
            t->Init();
            t->collider->gameObject()->SetLayer(static_cast<int>(ObjectGroup::Monster));
            monsters.push_back(t);
        }
    }
    long Hits() const {
        long n = 0;
        for (const Target* t : monsters)
            n += t->hits;
        return n;
    }
};

engine::RuntimeOptions Options() {
    engine::RuntimeOptions options = bench::RuntimeOptions();
    options.overlay = Overlay();
    return options;
}

// The swipe component over the field, its finger crossing the screen through the monsters' drawn
// rectangles (y 0.6 above the ground), back and forth.
struct Swipe {
    engine::Runtime runtime{Options()};
    Field field;
    game::SkillHandle* handle = GameObject::Create("SwipeArea")->AddComponent<game::SkillHandle>();
    engine::EventSystem& events = engine::EventSystem::Get();
    engine::RecordingAudioBackend* recording = engine::AudioOutput::Get().recording();
    engine::Vector2 left{40, 700}, right{680, 700};
    bool toRight = true;
    int tests = 0;
    long sounds = 0;

    Swipe() {
        handle->skillID = kSwipeSkill;
        handle->isDrag = 1;
        handle->SetOnHit([this] { ++tests; });
        events.PointerMove(left);
    }
    // The pointer to the other side; with `sampleOnly` the swipe's sampling runs at once, else a frame.
    void Cross(bool sampleOnly) {
        handle->isDrag = 1;
        if (sampleOnly) handle->lastPos = toRight ? left : right;
        events.PointerMove(toRight ? right : left);
        toRight = !toRight;
        if (sampleOnly) {
            handle->Sample();
        } else {
            runtime.Step(kFrame);
        }
        sounds += static_cast<long>(recording->played.size());
        recording->played.clear();
    }
    void Run(benchmark::State& state, bool sampleOnly) {
        for (int i = 0; i < 30; ++i)
            Cross(sampleOnly);
        const long hitsBefore = field.Hits();
        const long before = bench::allocations.load();
        tests = 0;
        sounds = 0;
        {
            bench::ProfileWindow profile;
            for (auto _ : state)
                Cross(sampleOnly);
        }
        const auto frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - before) / frames;
        state.counters["hits_per_frame"] = static_cast<double>(field.Hits() - hitsBefore) / frames;
        state.counters["sounds_per_frame"] = static_cast<double>(sounds) / frames;
        if (tests != 10 * static_cast<int>(state.iterations())) state.SkipWithError("not 10 tests a frame");
        if (field.Hits() == hitsBefore) state.SkipWithError("the swipe hit nothing");
    }
};

void BM_SwipeFrame(benchmark::State& state) {
    Swipe().Run(state, false);
}
BENCHMARK(BM_SwipeFrame)->Unit(benchmark::kMicrosecond);

// The swipe's own work of one frame: the sampling of 10 points, each a HandleSkill.Hit.
void BM_SwipeSampling(benchmark::State& state) {
    Swipe().Run(state, true);
}
BENCHMARK(BM_SwipeSampling)->Unit(benchmark::kMicrosecond);

void BM_BoxSelect(benchmark::State& state) {
    engine::Runtime runtime(Options());
    Field field;
    game::SkillConfig row;
    row.num = 5;
    game::SkillData asset;
    asset.range = {16, 2, 2};
    auto* skill = GameObject::Create("skill")->AddComponent<game::SkillBase>();
    skill->transform()->SetPosition({15, 0, 0.3f});
    skill->Init(&row, &asset, ObjectGroup::Hero);
    runtime.Step(kFrame);
    std::vector<game::BaseObject*> list;
    list.reserve(game::SkillBase::kResultCount);
    skill->BoxSelect(list);
    const long before = bench::allocations.load();
    for (auto _ : state) {
        skill->BoxSelect(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["allocs"] = static_cast<double>(bench::allocations.load() - before);
    const int inBox = engine::Physics::OverlapBoxNonAlloc(
        {15, 0, 0.3f}, asset.range, game::SkillBase::selectResultArray, skill->GetMask());
    if (inBox != 99) state.SkipWithError("the box should overflow the 99 results");
    if (list.size() != 5 || list.front() != field.monsters.front()) state.SkipWithError("not the first 5");
}
BENCHMARK(BM_BoxSelect)->Unit(benchmark::kNanosecond);

}  // namespace
