// The game's executable: boots the first scene and steps it, headless or (later) in a window.
#include <csignal>
#include <cstdio>
#include <memory>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/core/driver.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Mine & Castle: an idle mining-and-defence game"};
    app.fallthrough();  // --data-dir may follow a subcommand
    std::string dataDir;
    std::string firstScene = "Boot";
    app.add_option("--data-dir", dataDir, "Folder for the save file, preferences and logs")
        ->capture_default_str();
    app.add_option("--scene", firstScene, "The first scene")->capture_default_str();

    auto* sim = app.add_subcommand("sim", "Run headless on a fixed time step and print a summary");
    double seconds = 60;
    uint32_t seed = 1;
    double dt = 1.0 / 60.0;
    sim->add_option("--seconds", seconds, "Simulated seconds")->capture_default_str();
    sim->add_option("--seed", seed, "Seed of the random source")->capture_default_str();
    sim->add_option("--dt", dt, "Fixed time step in seconds")->capture_default_str();

    CLI11_PARSE(app, argc, argv);

    engine::RuntimeOptions options;
    if (!dataDir.empty()) options.dataDir = dataDir;
    if (sim->parsed()) {
        options.seed = seed;
        // The simulated wall clock starts now and runs with the frames.
        auto clock = std::make_shared<engine::FakeWallClock>(engine::SystemWallClock().Now());
        clock->SetFollowFrames(true);
        options.wallClock = clock;
    }
    engine::Runtime runtime(options);
    engine::LogStream::SetEcho(true);
    if (!engine::SceneManager::LoadSceneNow(firstScene)) return 1;

    if (sim->parsed()) {
        auto r = engine::RunFixed(runtime, seconds, dt);
        std::printf("%s\n", fmt::format("sim: {} frames, {:.2f} s simulated, {:.3f} s wall, seed {}",
                                        r.frames, r.simulatedSeconds, r.wallSeconds, seed)
                                .c_str());
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("minecastle: running headless (Ctrl-C to stop)\n");
    auto r = engine::RunRealTime(runtime, g_stop);
    std::printf("%s\n", fmt::format("minecastle: {} frames in {:.1f} s", r.frames, r.wallSeconds).c_str());
    return 0;
}
