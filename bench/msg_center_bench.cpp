// One send to 8 listeners, each of which only counts the message: the cost of delivery per listener.
#include <benchmark/benchmark.h>

#include "foundation/messaging/msg_center.h"

namespace {

struct Counter {
    int64_t seen = 0;
    void On(game::MsgType, const game::MsgArgs& args) { seen += static_cast<int64_t>(args.size()) + 1; }
};

void BM_SendMsgToListeners(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    game::SingletonRegistry::ResetAllForTests();
    auto& mc = game::MsgCenter::Instance();
    std::vector<Counter> counters(static_cast<size_t>(listeners));
    for (auto& c : counters)
        mc.RegisterObserver(game::MsgType::HpChange, game::EventListenerDelegate(&c, &Counter::On), 0);
    const game::MsgArgs args = {game::MsgArg(50), game::MsgArg(100)};
    for (auto _ : state) {
        mc.SendMsg(game::MsgType::HpChange, args);
    }
    benchmark::DoNotOptimize(counters.front().seen);
    // Seconds per listener call (shown in ns by the benchmark's unit scaling).
    state.counters["per_listener"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * listeners,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    game::SingletonRegistry::ResetAllForTests();
}
BENCHMARK(BM_SendMsgToListeners)->Arg(8);

}  // namespace
