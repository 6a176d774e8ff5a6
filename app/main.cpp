// The game's executable: boots the first scene and steps it, in a window when a display is there and
// --headless is not given, else headless.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "data/tables/game_data_help.h"
#include "engine/core/driver.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/android_device.h"
#include "engine/platform/application.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/event_system.h"
#include "foundation/framework/debug_client.h"
#include "foundation/framework/toast.h"
#ifdef MINECASTLE_HAS_WINDOW
#include "engine/window/window.h"
#endif

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}

// Connects to the game's debug command service, sends the given commands (and every line typed on the
// standard input), and prints the log lines it receives until the game closes the service, the time is up
// or Ctrl-C.
int RunDebugClient(const std::string& host, int port, const std::vector<std::string>& commands,
                   double seconds) {
    Vessmark::DebugClient client;
    std::string error;
    if (!client.Connect(host, port, &error)) {
        std::fprintf(stderr, "debug-client: %s\n", error.c_str());
        return 1;
    }
    for (const auto& c : commands)
        client.Send(c);
    std::mutex typedMutex;
    std::vector<std::string> typed;
    std::thread([&typedMutex, &typed] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard lock(typedMutex);
            typed.push_back(line);
        }
    }).detach();
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
        {
            std::lock_guard lock(typedMutex);
            for (const auto& c : typed)
                client.Send(c);
            typed.clear();
        }
        auto record = client.Receive(100);
        if (!record) {
            if (!client.connected()) {
                std::printf("debug-client: connection closed\n");
                return 0;
            }
            continue;
        }
        int id = record->GetInt("id", -1);
        if (id == 0) {
            std::printf("debug-client: the game closed the service\n");
            return 0;
        }
        if (id == 1) {
            std::fputs(record->GetString("content").c_str(), stdout);
            std::fflush(stdout);
        }
    }
    return 0;
}
// A refused command line: the message on stderr and exit status 2.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "minecastle: %s\n", message.c_str());
    return 2;
}

// Steps the runtime in real time, drawing each frame in the window, until it quits or Ctrl-C.
int RunWindowed(engine::Runtime& runtime) {
#ifdef MINECASTLE_HAS_WINDOW
    engine::Window window;
    std::string error;
    if (!window.Open(runtime, {}, &error)) {
        std::fprintf(stderr, "minecastle: no window (%s); running headless\n", error.c_str());
        return -1;
    }
    std::printf("minecastle: running in a window (close it or Ctrl-C to stop)\n");
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    uint64_t frames = 0;
    while (!g_stop && !runtime.QuitRequested()) {
        window.PumpEvents();
        auto now = Clock::now();
        double dt = std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0);
        last = now;
        runtime.Step(dt);
        window.Present();
        ++frames;
        // Paced to about 60 frames a second when the renderer does not wait for the display.
        auto spent = Clock::now() - now;
        auto frame = std::chrono::duration<double>(1.0 / 60.0);
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
    std::printf("minecastle: %llu frames\n", static_cast<unsigned long long>(frames));
    return 0;
#else
    (void)runtime;
    return -1;
#endif
}

// Boots, steps `seconds` on a fixed step (showing a toast first when asked) and draws the frame to a PNG.
int RunScreenshot(engine::Runtime& runtime, const std::string& out, const std::string& toast,
                  double seconds) {
#ifdef MINECASTLE_HAS_WINDOW
    engine::RunFixed(runtime, 0.1);
    if (!toast.empty()) Vessmark::Toast::Show(toast);
    engine::RunFixed(runtime, seconds);
    std::string error;
    if (!engine::RenderToPng(runtime, out, {}, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("screenshot: %s (%dx%d)\n", out.c_str(), runtime.screenWidth(), runtime.screenHeight());
    return 0;
#else
    (void)runtime, (void)out, (void)toast, (void)seconds;
    std::fprintf(stderr, "screenshot: built without the window (MINECASTLE_WINDOW=OFF)\n");
    return 1;
#endif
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
    bool headless = false;
    app.add_flag("--headless", headless, "Never open a window");

    auto* shot = app.add_subcommand("screenshot", "Render one frame to a PNG file (no display needed)");
    std::string shotOut;
    std::string shotToast;
    double shotSeconds = 0.5;
    shot->add_option("--out", shotOut, "The PNG file to write")->required();
    shot->add_option("--toast", shotToast, "Show this toast message first");
    shot->add_option("--seconds", shotSeconds, "Seconds of play before the frame is taken")
        ->capture_default_str();

    auto* sim = app.add_subcommand("sim", "Run headless on a fixed time step and print a summary");
    double seconds = 60;
    uint32_t seed = 1;
    double dt = 1.0 / 60.0;
    sim->add_option("--seconds", seconds, "Simulated seconds")->capture_default_str();
    sim->add_option("--seed", seed, "Seed of the random source")->capture_default_str();
    sim->add_option("--dt", dt, "Fixed time step in seconds")->capture_default_str();

    auto* debug =
        app.add_subcommand("debug-client", "Connect to the debug command service of a running game");
    std::string debugHost = "127.0.0.1";
    int debugPort = 10086;
    std::vector<std::string> debugSend;
    double debugSeconds = 0;
    debug->add_option("--host", debugHost, "Address of the game")->capture_default_str();
    debug->add_option("--port", debugPort, "Port of the service")->capture_default_str();
    debug->add_option("--send", debugSend, "A command to send, e.g. \"lang 1\" (repeatable)");
    debug->add_option("--seconds", debugSeconds, "Stop after this many seconds (0: until the game closes)")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version answer 0; every fault of the command line is a usage error.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Numbers that would run for ever, run nothing, or silently become something else are refused.
    struct SecondsOption {
        CLI::App* command;
        const char* name;
        double value;
    };
    for (const SecondsOption& o : {SecondsOption{sim, "sim --seconds", seconds},
                                   SecondsOption{shot, "screenshot --seconds", shotSeconds},
                                   SecondsOption{debug, "debug-client --seconds", debugSeconds}}) {
        if (!o.command->parsed()) continue;
        if (auto error = engine::FixedSecondsError(o.value))
            return Refuse(std::string(o.name) + " " + *error);
    }
    if (sim->parsed()) {
        if (auto error = engine::FixedStepError(dt)) return Refuse("sim --dt " + *error);
    }
    if (app.count("--data-dir") > 0 && dataDir.empty()) {
        return Refuse("--data-dir is empty: name a folder, or leave the option out for the default one");
    }

    if (debug->parsed()) {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        return RunDebugClient(debugHost, debugPort, debugSend, debugSeconds);
    }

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
    // Said once, here, rather than by every save that fails; a simulation that cannot save is no run.
    std::string folderError;
    if (!engine::CanWriteFolder(engine::Application::persistentDataPath(), &folderError)) {
        std::fprintf(stderr, "minecastle: the data folder cannot be written (%s): nothing will be saved\n",
                     folderError.c_str());
        if (sim->parsed()) return 1;
    }
    // A phone has no hovering pointer: the mouse plays a finger in every mode.
    engine::EventSystem::Get().mouseActsAsTouch = true;
    // Adverts answer from the Android side's own thread with seeded outcomes; the simulation runs it in
    // lockstep with the frames so that a seed repeats.
    engine::AdProfile adverts;
    adverts.seed = sim->parsed() ? seed : std::random_device{}();
    engine::AndroidDevice::Get().adverts().UseProfile(adverts);
    engine::AndroidDevice::Get().adverts().SetThreading(sim->parsed() ? engine::AdThreading::Lockstep
                                                                      : engine::AdThreading::Threaded);
    // The root record ties every table together; without it nothing can be played, so say so and stop.
    try {
        game::GameDataHelp::Instance();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "minecastle: %s\n", e.what());
        return 1;
    }
    if (!engine::SceneManager::LoadSceneNow(firstScene)) return 1;

    if (shot->parsed()) return RunScreenshot(runtime, shotOut, shotToast, shotSeconds);
    if (sim->parsed()) {
        auto r = engine::RunFixed(runtime, seconds, dt);
        std::printf("%s\n", fmt::format("sim: {} frames, {:.2f} s simulated, {:.3f} s wall, seed {}",
                                        r.frames, r.simulatedSeconds, r.wallSeconds, seed)
                                .c_str());
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#ifdef MINECASTLE_HAS_WINDOW
    if (!headless && engine::DisplayAvailable()) {
        int rc = RunWindowed(runtime);
        if (rc >= 0) return rc;
    }
#endif
    std::printf("minecastle: running headless (Ctrl-C to stop)\n");
    auto r = engine::RunRealTime(runtime, g_stop);
    std::printf("%s\n", fmt::format("minecastle: {} frames in {:.1f} s", r.frames, r.wallSeconds).c_str());
    return 0;
}
