/*
 * Boots the game and steps it by a fixed time while a scripted player acts, then turns what was
 * observed into a printed and a JSON summary. RunSim makes what must hear the boot before it, and
 * the watches that read the player's data after it. In each frame the player acts, the runtime
 * steps, and then the watches and the checker look at the result. The loop ends at the frame
 * count, a quit request or the first breach. RunHeadless shares the boot and the progress line,
 * but runs in real time with no player and no checker.
 */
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
#include "data/roster/task_data.h"
#include "data/roster/task_manager.h"
#include "data/save/player_data.h"
#include "engine/core/driver.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "ui/guide/guide_manager.h"
#include "ui/panels/offline_panel.h"
#include "ui/story/story_panel.h"

namespace game::sim {

namespace {

// Flushed line by line, because a session process ends by SIGKILL, which would lose whatever is
// still buffered.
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
    // The registered delegate points at this object; a copy would be unregistered by its
    // destructor without ever having been registered.
    PurchaseCount(const PurchaseCount&) = delete;
    PurchaseCount& operator=(const PurchaseCount&) = delete;
    int heroLevels = 0;
    int castleLevels = 0;

private:
    // Registration and removal both build their delegate here, so they name the same object and
    // method.
    EventListenerDelegate Listener() { return EventListenerDelegate(this, &PurchaseCount::On); }
    void On(MsgType type, const MsgArgs& /*args*/) {
        // Relies on just two message types being registered: whatever is not UpHeroLevel counts as
        // a castle level. Each message adds one, whatever its arguments say.
        ++(type == MsgType::UpHeroLevel ? heroLevels : castleLevels);
    }
};

// The tutorial as the run saw it: when each guide bit was saved, and how long the cover stayed up.
class GuideWatch {
public:
    // Starts from the bits already in the save, so that those of an earlier run get no time in
    // this one.
    GuideWatch() : saved_(PlayerData::Instance().GetGuides()) {}
    // Looks once per frame, so times are exact to one step, and a cover that comes and goes within
    // a single step is not seen.
    void AfterFrame(double now) {
        const int guides = PlayerData::Instance().GetGuides();
        for (int i = 0; i < 14; ++i) {
            const int bit = 1 << i;
            // The key is the bit's value, not its index: going from 1 to 5 records bits[4]. A bit
            // cleared and set again keeps the later time.
            if ((guides & bit) && !(saved_ & bit)) bits[bit] = now;
        }
        saved_ = guides;
        const bool up = CoverUp();
        // -1 means the cover is down. Up from 12 and still up at 15.5 gives a longestCover of 3.5;
        // once it goes down the start is reset, but the longest span stays.
        if (up && coverSince_ < 0) coverSince_ = now;
        if (!up) coverSince_ = -1;
        if (coverSince_ >= 0) longestCover = std::max(longestCover, now - coverSince_);
        const bool running = GuideManager::Running();
        // Left at -1 unless a guide is running at the last frame, so after the loop it tells
        // whether one was still under way, and since when.
        if (running && runningSince < 0) runningSince = now;
        if (!running) runningSince = -1;
    }
    std::map<int, double> bits;
    double longestCover = 0;
    double runningSince = -1;

private:
    // A missing panel or cover counts as down, so the watch can run before the panel is made.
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
        // `at` stays -1 here, so a StoryStop heard later in the run still replaces this text.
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
        // `at` doubles as the flag that the end is known: later StoryStops, from other stories,
        // change nothing.
        if (at >= 0) return;
        at = engine::Runtime::Current().time();
        const auto* panel = Vessmark::UIManager::Instance()->FindUI<StoryPanel>();
        // Without a panel, or with an end that is neither Skipped nor CutShort, the prologue
        // counts as played.
        const StoryPanel::End how = panel ? panel->end() : StoryPanel::End::None;
        end = how == StoryPanel::End::Skipped    ? "skipped"
              : how == StoryPanel::End::CutShort ? "cut short"
                                                 : "played";
    }
};
// The task store's daily tasks as [id, count, claims]; null before the store is made (it draws the day's
// set when it is made, so the saved list may be yesterday's until then).
nlohmann::json DailyTasks() {
    if (!TaskManager::HasInstance()) return nullptr;
    nlohmann::json tasks = nlohmann::json::array();
    for (const TaskData& t : TaskManager::Instance().dailyDatas())
        tasks.push_back({t.id, t.task_count, t.completeNum});
    return tasks;
}

// What a session starts and ends with, for the joined summary of a --sessions run.
nlohmann::json DayState() {
    // Gold goes out as text, so that a number beyond 2^53 keeps all its digits. With no shaft
    // unlocked yet, the summoner level asked for is that of shaft 1.
    PlayerData& pd = PlayerData::Instance();
    return {{"signNum", pd.GetSignNum()},
            {"signOpen", pd.IsSign()},
            {"spinsToday", pd.GetTurntabTimes()},
            {"dailyTasks", DailyTasks()},
            {"rebirths", pd.GetRebornTimes()},
            {"playerState", pd.GetPlayerState()},
            {"highestShaft", pd.GetHighestUnlockLevel()},
            {"highestShaftSummoner", pd.GetSummonerLevel(std::max(1, pd.GetHighestUnlockLevel()))},
            {"diamonds", pd.GetDiamond()},
            {"gold", pd.GetGold().get_str()}};
}

// The offline panel's gold, once it shows.
std::optional<double> OfflinePanelGold() {
    auto* panels = engine::Runtime::Current().FindObjectOfType<Vessmark::UIManager>(true);
    if (!panels) return std::nullopt;
    for (OfflinePanel* p : panels->FindUIs<OfflinePanel>()) {
        // A panel that exists but is hidden gives nothing, so the caller can ask again on the next
        // frame.
        if (p->gameObject()->activeInHierarchy()) return p->gold;
    }
    return std::nullopt;
}

}  // namespace

// Returns 2 when the timeline cannot be opened, the boot's own status when that fails, 1 for a
// breach or an output that cannot be written, else 0. The order of the locals matters: those
// declared after `boot` are destroyed before it and unregister while the game still exists, while
// the checker and the events outlive it.
int RunSim(const SimOptions& options, std::ostream& out, std::ostream& err) {
    // Made before the boot, so that they hear the boot's own lines.
    RunReport report;
    std::optional<RunChecker> checker;
    BootError error;
    const uint32_t seed = options.boot.seed.value_or(0);
    // A run outside --sessions has session 0 and is checked as session 1.
    checker.emplace(seed, std::max(1, options.session));
    checker->SetAllowLog(options.allowLog);
    // Before the boot, so that it outlives every log line the checker may hear.
    RunEvents events;
    std::ofstream timelineFile;
    if (!options.timeline.empty()) {
        // Opened before the boot, so that a bad path ends the run before a game is started.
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
        // The save really was unreadable, so the line saying so is expected and is allowed before
        // the checker is armed.
        checker->AllowLine("Save file " + (boot->dataDir() / "adult.kvs").string() + " cannot be read");
        totals.notes.push_back(fmt::format(
            "the save file could not be read: the store kept it aside as {} and the run started from the "
            "defaults",
            boot->saveMovedAside().filename().string()));
    }
    checker->WatchSave(boot->dataDir() / "adult.kvs");
    checker->Arm();
    // Null when no timeline was asked for, which lets the calls in the loop stay unconditional. It
    // listens before the watch starts, so that no event of the start can pass it by.
    RunTimeline timeline(timelineFile.is_open() ? &timelineFile : nullptr);
    timeline.Listen(events);
    RunWatch watch(events);
    watch.Start();
    // The checker looks at each run event too, and a breach shows the last ones.
    events.Listen([&checker](const RunEvent&) { checker->Check(); });
    checker->SetRecentEvents([&events] {
        std::vector<std::string> lines;
        for (const RunEvent& e : events.Last())
            lines.push_back(e.ToText());
        return lines;
    });
    nlohmann::json session;
    if (options.session > 0) {
        const PlayerData& pd = PlayerData::Instance();
        // Taken before the first frame. The panel's gold, and the daily tasks if still null, are
        // filled in by the loop.
        session = {{"number", options.session},
                   {"offlineSeconds", pd.OfflineTime},
                   {"firstLogin", pd.IsFirstLogin},
                   {"offlinePanelGold", nullptr},
                   {"start", DayState()}};
    }

    PlayerOptions playerOptions = options.player;
    // Derived from the seed the boot settled on, the one the totals carry, not from the optional
    // one in the options. The three values below replace whatever `options.player` holds for them.
    playerOptions.seed = DerivePlayerSeed(boot->seed());
    playerOptions.videoRate = options.videoRate;
    playerOptions.diamondReserve = options.diamondReserve;
    playerOptions.storySkipRate = options.storySkipRate;
    ScriptedPlayer player(playerOptions);
    PurchaseCount purchases;
    GuideWatch guides;
    PrologueWatch prologue;
    engine::Runtime& runtime = boot->runtime();
    // The small addition saves a frame when the quotient falls just short: 0.3 / 0.1 is
    // 2.9999999999999996 in doubles and would be cut to 2 instead of 3. A remainder shorter than a
    // step is dropped.
    const auto frames = static_cast<uint64_t>(options.seconds / options.dt + 1e-9);
    double nextReport = options.reportEvery;
    double nextCheck = options.checkEvery;
    double nextMinute = 60;
    const auto start = std::chrono::steady_clock::now();
    while (totals.frames < frames && !runtime.QuitRequested() && !checker->breach()) {
        player.BeforeFrame();
        timeline.BeforeFrame();
        runtime.Step(options.dt);
        ++totals.frames;
        timeline.AfterFrame();
        if (options.afterFrame) options.afterFrame(runtime);
        // Must come before the minute mark, which takes its falls from this watch, so that a fall
        // in this very frame is counted.
        watch.AfterFrame(runtime.time());
        // The tolerance catches a summed time of 59.9999999999. The mark moves on by 60 rather
        // than from the current time, so late frames do not make it drift. The check and report
        // marks below work the same way.
        if (runtime.time() + 1e-9 >= nextMinute) {
            timeline.Minute(runtime.time(), watch.falls());
            nextMinute += 60;
        }
        checker->AfterFrame();
        guides.AfterFrame(runtime.time());
        if (runtime.time() + 1e-9 >= nextCheck) {
            checker->Check();
            nextCheck += options.checkEvery;
        }
        // The session number is tested first because indexing the null JSON of a plain run would
        // turn it into an object.
        if (options.session > 0 && session["start"]["dailyTasks"].is_null()) {
            session["start"]["dailyTasks"] = DailyTasks();
        }
        // The offline panel opens once the display is up, and pays within seconds.
        if (options.session > 0 && runtime.time() < 60 && session["offlinePanelGold"].is_null()) {
            // A panel showing 0 gold also ends the search, as 0 is not null. After 60 game seconds
            // the search is given up and null stays.
            if (auto gold = OfflinePanelGold()) session["offlinePanelGold"] = *gold;
        }
        if (runtime.time() + 1e-9 >= nextReport) {
            Print(out, RunReport::ProgressLine(checker->falls()));
            nextReport += options.reportEvery;
        }
    }
    if (options.session > 0 && !checker->breach()) {
        // Sent to the background: the game saves, then the process is killed.
        runtime.SetPaused(true);
    }
    // Covers the time since the last periodic check, and what the pause above has just saved.
    checker->Check();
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
    // Merges the events' keys into the top level; where both have a key, the events' value wins.
    summary.update(EventsSummary(events));
    if (options.session > 0) {
        // Read after the pause and before any shutdown, so it is the state in which the session is
        // left.
        session["end"] = DayState();
        summary["session"] = std::move(session);
    }
    // The quit hooks save and log too; their lines count. A session is killed instead.
    const bool killed = options.session > 0 && options.whenPaused && !checker->breach();
    if (!killed) runtime.Shutdown();
    for (const auto& line : RunReport::SummaryLines(summary))
        Print(out, line);
    if (timelineFile.is_open()) {
        // Closing flushes the last buffered lines, so an error such as a full disk may only show
        // in the stream's state after it.
        timelineFile.close();
        if (!timelineFile) {
            Print(err, "minecastle: the timeline cannot be written to " + options.timeline.string());
            return 1;
        }
    }
    if (!options.summary.empty()) {
        std::string failure;
        // Written before the breach is reported, so a failed run leaves its summary too.
        if (!engine::WriteFileAtomic(options.summary, summary.dump(2) + "\n", &failure)) {
            Print(err, "minecastle: the summary cannot be written: " + failure);
            return 1;
        }
    }
    // Asked again here, so that a breach heard during the shutdown still gives status 1.
    if (const auto& breach = checker->breach()) {
        Print(err, "minecastle: " + breach->ToString());
        Print(err, "minecastle: the data folder is kept: " + boot->dataDir().string());
        return 1;
    }
    // Comes last because the parent kills the process once it hears of the pause: the output and
    // both files must be complete by now.
    if (killed) options.whenPaused();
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
    // RunRealTime owns the loop, so the progress line hangs on the end of each frame and returns
    // at once until a minute is due.
    const int hook = runtime.AddPhaseHook(engine::Phase::EndOfFrame, [&] {
        if (runtime.time() + 1e-9 < nextReport) return;
        // No checker counts falls here, so the line is given 0.
        Print(out, RunReport::ProgressLine(0));
        nextReport += 60;
    });
    const engine::DriveResult r = engine::RunRealTime(runtime, stop);
    // The hook refers to locals of this function and must be gone before they are.
    runtime.RemovePhaseHook(hook);
    Print(out, fmt::format("minecastle: {} frames in {:.1f} s", r.frames, r.wallSeconds));
    return 0;
}

}  // namespace game::sim
