#include "app/sim/sim_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "app/sim/run_checker.h"
#include "app/sim/run_events.h"
#include "app/sim/run_report.h"
#include "app/sim/run_timeline.h"
#include "app/sim/scripted_player.h"
#include "data/save/player_data.h"
#include "engine/core/driver.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "ui/guide/guide_manager.h"
#include "ui/story/story_panel.h"

namespace game::sim {

namespace {

void Print(std::ostream& out, const std::string& line) {
    out << line << '\n';
    out.flush();
}

// Counts the hero and castle levels the run buys, from the messages that announce them.
class PurchaseCount {
public:
    PurchaseCount() {
        MsgCenter::Instance().RegisterObserver(MsgType::UpHeroLevel, Listener(), 100);
        MsgCenter::Instance().RegisterObserver(MsgType::BattlefieldUpgrade, Listener(), 100);
    }
    ~PurchaseCount() {
        MsgCenter::Instance().RemoveObserver(MsgType::UpHeroLevel, Listener());
        MsgCenter::Instance().RemoveObserver(MsgType::BattlefieldUpgrade, Listener());
    }
    PurchaseCount(const PurchaseCount&) = delete;
    PurchaseCount& operator=(const PurchaseCount&) = delete;
    int heroLevels = 0;
    int castleLevels = 0;

private:
    EventListenerDelegate Listener() { return EventListenerDelegate(this, &PurchaseCount::On); }
    void On(MsgType type, const MsgArgs& /*args*/) {
        ++(type == MsgType::UpHeroLevel ? heroLevels : castleLevels);
    }
};

// The tutorial as the run saw it: when each guide bit was saved, and how long the cover stayed up.
class GuideWatch {
public:
    GuideWatch() : saved_(PlayerData::Instance().GetGuides()) {}
    void AfterFrame(double now) {
        const int guides = PlayerData::Instance().GetGuides();
        for (int i = 0; i < 14; ++i) {
            const int bit = 1 << i;
            if ((guides & bit) && !(saved_ & bit)) bits[bit] = now;
        }
        saved_ = guides;
        const bool up = CoverUp();
        if (up && coverSince_ < 0) coverSince_ = now;
        if (!up) coverSince_ = -1;
        if (coverSince_ >= 0) longestCover = std::max(longestCover, now - coverSince_);
        const bool running = GuideManager::Running();
        if (running && runningSince < 0) runningSince = now;
        if (!running) runningSince = -1;
    }
    std::map<int, double> bits;
    double longestCover = 0;
    double runningSince = -1;

private:
    static bool CoverUp() {
        Vessmark::BaseUI* panel = Vessmark::UIManager::Instance()->FindUI(PlayerPaths::kGuidePanel);
        engine::Transform* cover = panel ? panel->transform()->Find(PlayerPaths::kGuideCover) : nullptr;
        return cover && cover->gameObject()->activeInHierarchy();
    }
    int saved_;
    double coverSince_ = -1;
};

// How and when the prologue ended, from its StoryStop.
class PrologueWatch {
public:
    PrologueWatch() {
        MsgCenter::Instance().RegisterObserver(MsgType::StoryStop, Listener(), 100);
        if (PlayerData::Instance().GetStory() != 0) end = "done before the run";
    }
    ~PrologueWatch() { MsgCenter::Instance().RemoveObserver(MsgType::StoryStop, Listener()); }
    PrologueWatch(const PrologueWatch&) = delete;
    PrologueWatch& operator=(const PrologueWatch&) = delete;
    std::string end = "not ended";
    double at = -1;

private:
    EventListenerDelegate Listener() { return EventListenerDelegate(this, &PrologueWatch::On); }
    void On(MsgType /*type*/, const MsgArgs& /*args*/) {
        if (at >= 0) return;
        at = engine::Runtime::Current().time();
        const auto* panel = Vessmark::UIManager::Instance()->FindUI<StoryPanel>();
        const StoryPanel::End how = panel ? panel->end() : StoryPanel::End::None;
        end = how == StoryPanel::End::Skipped    ? "skipped"
              : how == StoryPanel::End::CutShort ? "cut short"
                                                 : "played";
    }
};

}  // namespace

int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    // Made before the boot, so that they hear the boot's own lines.
    RunReport report;
    std::optional<RunChecker> checker;
    BootError error;
    const uint32_t seed = options.boot.seed.value_or(0);
    checker.emplace(seed);
    std::ofstream timelineFile;
    if (!options.timeline.empty()) {
        timelineFile.open(options.timeline, std::ios::binary | std::ios::trunc);
        if (!timelineFile) {
            Print(err, "minecastle: sim --timeline cannot write " + options.timeline.string());
            return 2;
        }
    }
    BootOptions bootOptions = options.boot;
    bootOptions.requireWritableFolder = true;  // a run that cannot save is no run
    std::unique_ptr<GameBoot> boot = GameBoot::Start(bootOptions, &error);
    if (!boot) {
        if (!error.message.empty()) Print(err, "minecastle: " + error.message);
        return error.status;
    }
    RunTotals totals;
    totals.seed = boot->seed();
    if (!boot->saveMovedAside().empty()) {
        checker->AllowLine("Save file " + (boot->dataDir() / "adult.kvs").string() + " cannot be read");
        totals.notes.push_back(fmt::format(
            "the save file could not be read: the store kept it aside as {} and the run started from the "
            "defaults",
            boot->saveMovedAside().filename().string()));
    }
    checker->Arm();
    RunEvents events;
    RunTimeline timeline(timelineFile.is_open() ? &timelineFile : nullptr);
    timeline.Listen(events);
    RunWatch watch(events);
    watch.Start();

    PlayerOptions playerOptions = options.player;
    playerOptions.seed = DerivePlayerSeed(boot->seed());
    playerOptions.videoRate = options.videoRate;
    playerOptions.diamondReserve = options.diamondReserve;
    playerOptions.storySkipRate = options.storySkipRate;
    ScriptedPlayer player(playerOptions);
    PurchaseCount purchases;
    GuideWatch guides;
    PrologueWatch prologue;
    engine::Runtime& runtime = boot->runtime();
    const auto frames = static_cast<uint64_t>(options.seconds / options.dt + 1e-9);
    double nextReport = options.reportEvery;
    double nextMinute = 60;
    const auto start = std::chrono::steady_clock::now();
    while (totals.frames < frames && !runtime.QuitRequested() && !checker->breach()) {
        player.BeforeFrame();
        timeline.BeforeFrame();
        runtime.Step(options.dt);
        ++totals.frames;
        timeline.AfterFrame();
        if (options.afterFrame) options.afterFrame(runtime);
        watch.AfterFrame(runtime.time());
        if (runtime.time() + 1e-9 >= nextMinute) {
            timeline.Minute(runtime.time(), watch.falls());
            nextMinute += 60;
        }
        checker->AfterFrame();
        guides.AfterFrame(runtime.time());
        if (runtime.time() + 1e-9 >= nextReport) {
            Print(out, RunReport::ProgressLine(checker->falls()));
            nextReport += options.reportEvery;
        }
    }
    totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totals.gameSeconds = runtime.time();
    totals.falls = checker->falls();
    totals.actions = player.actions();
    totals.rebirthRewards = player.progress().rebirthRewards;
    totals.spins = player.progress().spins;
    totals.heroLevelsBought = purchases.heroLevels;
    totals.castleLevelsBought = purchases.castleLevels;
    totals.guideBits = guides.bits;
    totals.longestCover = guides.longestCover;
    totals.guideRunningSince = guides.runningSince;
    totals.prologue = prologue.end;
    totals.prologueAt = prologue.at;
    totals.heroHolds = player.progress().heroHolds;
    totals.heroLevelsByHold = player.progress().heroLevelsByHold;
    if (checker->fallen()) {
        totals.notes.push_back(fmt::format("the castle fell at {} and was not revived by the end of the run",
                                           RunReport::Clock(checker->fellAt())));
    }
    nlohmann::json summary = report.Summary(totals);
    summary.update(EventsSummary(events));
    // The quit hooks save and log too; their lines count.
    runtime.Shutdown();
    for (const auto& line : RunReport::SummaryLines(summary))
        Print(out, line);
    if (timelineFile.is_open()) {
        timelineFile.close();
        if (!timelineFile) {
            Print(err, "minecastle: the timeline cannot be written to " + options.timeline.string());
            return 1;
        }
    }
    if (!options.summary.empty()) {
        std::string failure;
        if (!engine::WriteFileAtomic(options.summary, summary.dump(2) + "\n", &failure)) {
            Print(err, "minecastle: the summary cannot be written: " + failure);
            return 1;
        }
    }
    if (const auto& breach = checker->breach()) {
        Print(err, "minecastle: " + breach->ToString());
        return 1;
    }
    return 0;
}

int RunHeadless(const BootOptions& options, const std::atomic<bool>& stop, std::ostream& out,
                std::ostream& err) {
    Print(out,
          "minecastle: no display, so the game runs headless in real time, and nobody plays a headless "
          "real-time game. `minecastle sim --seconds 3600` lets the scripted player play an hour in seconds. "
          "A progress line follows every game minute (Ctrl-C to stop).");
    BootError error;
    std::unique_ptr<GameBoot> boot = GameBoot::Start(options, &error);
    if (!boot) {
        Print(err, "minecastle: " + error.message);
        return error.status;
    }
    engine::Runtime& runtime = boot->runtime();
    double nextReport = 60;
    const int hook = runtime.AddPhaseHook(engine::Phase::EndOfFrame, [&] {
        if (runtime.time() + 1e-9 < nextReport) return;
        Print(out, RunReport::ProgressLine(0));
        nextReport += 60;
    });
    const engine::DriveResult r = engine::RunRealTime(runtime, stop);
    runtime.RemovePhaseHook(hook);
    Print(out, fmt::format("minecastle: {} frames in {:.1f} s", r.frames, r.wallSeconds));
    return 0;
}

}  // namespace game::sim
