// The game's executable: boots the first scene and steps it, in a window when a display is there and
// --headless is not given, else headless.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/sim/game_boot.h"
#include "app/sim/sessions.h"
#include "app/sim/sim_policy.h"
#include "app/sim/sim_run.h"
#include "engine/core/driver.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/framework/debug_client.h"
#include "foundation/framework/toast.h"
#ifdef MINECASTLE_HAS_WINDOW
#include "engine/window/window.h"
#endif

namespace {
// Shared stop flag for the loops in this file, also handed to RunRealTime and RunHeadless, which
// outlive a single call here. It is atomic because a signal can arrive in the middle of any
// statement.
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    // Storing the flag is all the handler does, since very little is allowed inside a signal
    // handler. The loops see it at their next turn and return normally, so destructors and the
    // closing output still run.
    g_stop = true;
}

// Connects to the game's debug command service, sends the given commands (and every line typed on the
// standard input), and prints the log lines it receives until the game closes the service, the time is up
// or Ctrl-C.
int RunDebugClient(const std::string& host, int port, const std::vector<std::string>& commands,
                   double seconds) {
    Vessmark::DebugClient client;
    std::string error;
    // A failed connection is status 1, a fault at run time, while status 2 is kept for a refused
    // command line.
    if (!client.Connect(host, port, &error)) {
        std::fprintf(stderr, "debug-client: %s\n", error.c_str());
        return 1;
    }
    // Commands from the command line go out before the typed ones are collected, so they are sent
    // first and in the order given.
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
    // With seconds at 0 this moment has passed as soon as it is computed. The loop below therefore
    // tests seconds <= 0 first and then never looks at the end time.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!g_stop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
        {
            // Typed lines are handed over through the list and sent from this loop, so only this
            // thread uses the client. The mutex guards the list alone.
            std::lock_guard lock(typedMutex);
            for (const auto& c : typed)
                client.Send(c);
            typed.clear();
        }
        auto record = client.Receive(100);
        if (!record) {
            // No record can mean that nothing has come yet or that the connection is gone, and
            // only connected() tells the two apart. A lost connection ends the client with status
            // 0, as an orderly close does.
            if (!client.connected()) {
                std::printf("debug-client: connection closed\n");
                return 0;
            }
            continue;
        }
        // A record without an id reads as -1, which matches neither branch below, so it is skipped
        // like any other id that is not 0 or 1.
        int id = record->GetInt("id", -1);
        if (id == 0) {
            std::printf("debug-client: the game closed the service\n");
            return 0;
        }
        if (id == 1) {
            // The content is written as it stands: fputs does not interpret percent signs and adds
            // no line end. The flush makes it appear at once when the output is a pipe.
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
    // The caller tells the results apart by sign: -1 means no window came up and the runtime has
    // not been stepped here, while 0 or more is the exit status of a finished run.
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
        // After a stall the game moves on by a third of a second at most. A pause of 2 s steps it
        // by 0.333 s, so game time falls behind the real clock instead of leaping in one step.
        double dt = std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0);
        last = now;
        // Events are pumped before the step and the picture is drawn after it, so each frame shows
        // the state that already includes its own input.
        runtime.Step(dt);
        window.Present();
        ++frames;
        // Paced to about 60 frames a second when the renderer does not wait for the display.
        auto spent = Clock::now() - now;
        // The time spent is counted from the clock reading above, so it covers the step and the
        // drawing. A frame that took 5 ms sleeps about 11.7 ms, and one that took 20 ms does not
        // sleep.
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
    // The first scene runs for a tenth of a second before the toast is asked for. The requested
    // seconds count from there, so the default 0.5 takes the picture about 0.6 s into the game.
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

// Parses and checks the whole command line before anything is started, so a refused option leaves
// no folder or file behind. Then the first matching branch runs: debug client, sim, window,
// screenshot, headless. Each branch returns the exit status of the process, so code added after
// one is reached only by the modes below it.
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
    std::string playSave;
    // The sim and screenshot subcommands have a --save of their own with a variable of their own.
    // This one counts only for plain play, in a window or headless.
    app.add_option(
        "--save", playSave,
        "Play from this save file (copied in as adult.kvs; a fresh data folder unless --data-dir)");

    auto* shot = app.add_subcommand("screenshot", "Render one frame to a PNG file (no display needed)");
    std::string shotOut;
    std::string shotToast;
    double shotSeconds = 0.5;
    std::string shotSave;
    std::string shotStart;
    shot->add_option("--out", shotOut, "The PNG file to write")->required();
    shot->add_option("--toast", shotToast, "Show this toast message first");
    shot->add_option("--seconds", shotSeconds, "Seconds of play before the frame is taken")
        ->capture_default_str();
    shot->add_option("--save", shotSave, "Start from this save file (copied in as adult.kvs)");
    shot->add_option("--start", shotStart,
                     "Local date and time the wall clock starts at (else the real one)");

    auto* sim =
        app.add_subcommand("sim", "The scripted player plays on a fixed time step; progress and summary");
    double seconds = 60;
    uint32_t seed = 1;
    double dt = 1.0 / 30.0;
    std::string simSave;
    // Because this default is not empty, a sim given no --start still runs on a simulated clock.
    // The screenshot's start is empty by default and leaves the real clock in place.
    std::string simStart = "2027-01-04 09:00:00";
    double reportEvery = 60;
    double videoRate = 0.3;
    int diamondReserve = 30;
    std::string summaryFile;
    std::string timelineFile;
    std::string policyFile;
    game::sim::PlayerOptions player;
    sim->add_option("--seconds", seconds, "Game seconds to play")->capture_default_str();
    sim->add_option("--seed", seed, "Seed of the game's and the player's random sources")
        ->capture_default_str();
    sim->add_option("--dt", dt, "Fixed time step in seconds")->capture_default_str();
    sim->add_option("--save", simSave, "Start from this save file (copied in as adult.kvs)");
    sim->add_option("--start", simStart, "Local date and time the simulated wall clock starts at")
        ->capture_default_str();
    sim->add_option("--report-every", reportEvery, "Game seconds between progress lines")
        ->capture_default_str();
    sim->add_option("--video-rate", videoRate, "Share of video unlock offers the player takes")
        ->capture_default_str();
    sim->add_option("--diamond-reserve", diamondReserve,
                    "Diamonds the player keeps back when it upgrades the castle")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sim->add_option("--summary", summaryFile, "Write the summary to this file as one JSON object");
    sim->add_option("--timeline", timelineFile,
                    "Write one JSON line per game minute and per run event to this file");
    sim->add_option("--policy", policyFile,
                    "The scripted player's parameters as one JSON object (app/sim/policy.json holds the "
                    "defaults); --video-rate and --diamond-reserve, when given, win");
    int sessions = 0;
    std::string awayText = "30m,3h,26h";
    int sessionNumber = 0;
    std::vector<std::string> allowLog{"Line MAX"};
    sim->add_option("--sessions", sessions,
                    "Play this many sessions, each a process of its own on one data folder, ended as a "
                    "phone ends a backgrounded app")
        ->check(CLI::PositiveNumber);
    sim->add_option("--away", awayText, "Time away between sessions, cycled (s, m, h or d)")
        ->capture_default_str();
    // An empty group keeps the option out of the help text.
    sim->add_option("--session", sessionNumber, "")->group("");  // set by the parent of a --sessions run
    sim->add_option(
           "--allow-log", allowLog,
           "A log line at Error, Assert or Exception that starts with this is no breach (repeatable; "
           "replaces the default)")
        ->capture_default_str();

    // The data folder may also stand among a run's own options.
    for (CLI::App* command : {sim, shot})
        command->add_option("--data-dir", dataDir, "Folder for the save file, preferences and logs");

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
        // CLI11 throws for a help request as well as for a fault, so both leave through the catch
        // below, where exit() prints the text and gives the code.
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
    // The values are copied in here, after parsing, so the table holds what the user gave or else
    // the defaults.
    for (const SecondsOption& o : {SecondsOption{sim, "sim --seconds", seconds},
                                   SecondsOption{shot, "screenshot --seconds", shotSeconds},
                                   SecondsOption{debug, "debug-client --seconds", debugSeconds}}) {
        if (!o.command->parsed()) continue;
        if (auto error = engine::FixedSecondsError(o.value))
            return Refuse(std::string(o.name) + " " + *error);
    }
    if (sim->parsed()) {
        if (auto error = engine::FixedStepError(dt)) return Refuse("sim --dt " + *error);
        // NaN is false in every ordered comparison and would slip past both range tests, so
        // finiteness is tested first.
        if (!std::isfinite(reportEvery) || reportEvery <= 0 || reportEvery > engine::kMaxFixedSeconds) {
            return Refuse(fmt::format("sim --report-every must be a number of game seconds above 0, not {}",
                                      reportEvery));
        }
        // Written as "not inside the range" so that NaN is refused too: both comparisons are false
        // for it and the negation makes the test true.
        if (!(videoRate >= 0 && videoRate <= 1)) {
            return Refuse(fmt::format("sim --video-rate must be a share from 0 to 1, not {}", videoRate));
        }
        // The policy file replaces the player's parameters as a whole, so it has to be read before
        // the two single options below are laid over it.
        if (!policyFile.empty()) {
            std::string error;
            auto read = game::sim::ReadPolicyFile(policyFile, player, &error);
            if (!read) return Refuse(fmt::format("sim --policy {}: {}", policyFile, error));
            player = *read;
        }
        // Presence is tested, not the value, because videoRate holds 0.3 even when the option was
        // left out. With 0.5 in the policy file and no option the player keeps 0.5; with
        // --video-rate 0.3 it gets 0.3.
        if (sim->count("--video-rate") > 0) player.videoRate = videoRate;
        if (sim->count("--diamond-reserve") > 0) player.diamondReserve = diamondReserve;
        // The away text has a default, so only the count shows that the user gave one. Without
        // --sessions it would have no effect, and it is refused instead of being ignored.
        if (sim->count("--away") > 0 && sessions == 0) return Refuse("sim --away needs --sessions");
    }
    std::vector<double> away;
    if (sim->parsed() && sessions > 0) {
        std::string error;
        auto list = game::sim::ParseAwayList(awayText, &error);
        if (!list) return Refuse("sim " + error);
        away = *list;
    }
    // Stays empty when no start text applies, and the boot then uses the real clock. A subcommand
    // that was not given is skipped below, so the sim's default start does not reach a screenshot
    // or a window run.
    std::optional<engine::LocalDateTime> start;
    for (const auto& [command, name, text] :
         {std::tuple{sim, "sim --start", simStart}, std::tuple{shot, "screenshot --start", shotStart}}) {
        if (!command->parsed() || text.empty()) continue;
        start = game::sim::ParseStartTime(text);
        if (!start) {
            return Refuse(fmt::format("{} must be a local date and time such as 2027-01-04 09:00:00, not {}",
                                      name, text));
        }
    }
    // The count tells an empty value that was given, as by an unset shell variable, from an option
    // left out. Both leave the string empty, and the first would otherwise quietly play in the
    // default folder.
    if ((app.count("--data-dir") + sim->count("--data-dir") + shot->count("--data-dir")) > 0 &&
        dataDir.empty()) {
        return Refuse("--data-dir is empty: name a folder, or leave the option out for the default one");
    }

    // The client leaves before the log echo is turned on and before any boot options are made: it
    // talks to another process and opens no data folder.
    if (debug->parsed()) {
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        return RunDebugClient(debugHost, debugPort, debugSend, debugSeconds);
    }
    engine::LogStream::SetEcho(true);

    game::sim::BootOptions boot;
    boot.dataDir = dataDir;
    boot.firstScene = firstScene;
    boot.start = start;
    if (sim->parsed()) {
        // A run of its own: a new folder unless one is named, a seed that repeats, no debug port taken.
        game::sim::SimOptions o;
        // This matters only while dataDir is empty, because GameBoot::Start takes a named folder
        // first.
        boot.temporaryDataDir = true;
        boot.save = simSave;
        boot.seed = seed;
        boot.lockstepAdverts = true;
        boot.debugCommandService = false;
        // This copies the boot options, so every field the sim changes has to be set above this
        // line.
        o.boot = boot;
        o.seconds = seconds;
        o.dt = dt;
        o.reportEvery = reportEvery;
        o.player = player;
        // These come from the player and not from the local variables, which still hold the
        // command line defaults when a policy file set other values.
        o.videoRate = player.videoRate;
        o.diamondReserve = player.diamondReserve;
        o.storySkipRate = player.storySkipRate;
        o.summary = summaryFile;
        o.timeline = timelineFile;
        o.allowLog = allowLog;
        // With --sessions this process plays nothing itself: it hands the settings to RunSessions
        // and returns its status. The settings come partly as fields and partly as the command
        // line for the child processes.
        if (sessions > 0) {
            game::sim::SessionsOptions s;
            s.sessions = sessions;
            s.away = away;
            // On Linux this link leads to the running executable, so the children are the same
            // program whatever the working directory or the name it was started by.
            s.executable = "/proc/self/exe";
            // The program name in argv[0] is left out, so the list holds arguments only.
            s.arguments = game::sim::SessionArguments(std::vector<std::string>(argv + 1, argv + argc));
            s.dataDir = dataDir;
            // The start is empty here only when --start was given an empty text, since the option
            // has a default.
            s.start = start.value_or(game::sim::kDefaultStart);
            s.seconds = seconds;
            s.seed = seed;
            s.summary = summaryFile;
            s.timeline = timelineFile;
            return game::sim::RunSessions(s, std::cout, std::cerr);
        }
        if (sessionNumber > 0) {
            // One session of a --sessions run: signs of life for the parent, and killed at the end.
            o.session = sessionNumber;
            // The callback holds the object through a shared pointer, so copies of the options
            // share one object and it lives as long as the last of them.
            auto life = std::make_shared<game::sim::SignOfLife>();
            o.afterFrame = [life](engine::Runtime&) { life->Frame(); };
            o.whenPaused = [] { game::sim::SignOfLife::PausedAndWait(); };
        }
        return game::sim::RunSim(o, std::cout, std::cerr);
    }
    // Playing from a given save uses a folder of its own unless --data-dir names one, so the
    // player's usual save is not overwritten. In a named folder the copy does replace the
    // adult.kvs found there.
    if (!sim->parsed() && !shot->parsed() && !playSave.empty()) {
        boot.save = playSave;
        boot.temporaryDataDir = true;
    }
    if (shot->parsed()) {
        boot.save = shotSave;
        // A save to start from is copied into a fresh folder, never over the player's own.
        boot.temporaryDataDir = !shotSave.empty();
        boot.seed = 0;  // the same picture every time
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#ifdef MINECASTLE_HAS_WINDOW
    // The display is asked for last, only when a window is wanted at all. Without one, control
    // falls through to RunHeadless at the end, which is given the same boot options.
    if (!shot->parsed() && !headless && engine::DisplayAvailable()) {
        game::sim::BootError error;
        auto game = game::sim::GameBoot::Start(boot, &error);
        if (!game) {
            std::fprintf(stderr, "minecastle: %s\n", error.message.c_str());
            return error.status;
        }
        int rc = RunWindowed(game->runtime());
        // RunHeadless takes boot options, not a running game, so after a failed window the runtime
        // that is already booted is stepped here instead.
        if (rc >= 0) return rc;
        // No window after all: the same game goes on headless.
        std::cout << "minecastle: running headless (Ctrl-C to stop)" << std::endl;
        auto r = engine::RunRealTime(game->runtime(), g_stop);
        std::printf("%s\n",
                    fmt::format("minecastle: {} frames in {:.1f} s", r.frames, r.wallSeconds).c_str());
        return 0;
    }
#endif
    if (shot->parsed()) {
        game::sim::BootError error;
        auto game = game::sim::GameBoot::Start(boot, &error);
        if (!game) {
            std::fprintf(stderr, "minecastle: %s\n", error.message.c_str());
            return error.status;
        }
        // The runtime is passed by reference and belongs to the boot object, which has to stay
        // alive until the picture is written.
        return RunScreenshot(game->runtime(), shotOut, shotToast, shotSeconds);
    }
    return game::sim::RunHeadless(boot, g_stop, std::cout, std::cerr);
}
