// The headless runs as the executable starts them, in this process: progress, summary, exit statuses.
#include "app/sim/sim_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/app/sim/boot_fixture.h"

namespace {

using game::sim::RunSim;
using game::sim::SimOptions;

class SimRunTest : public testing_support::BootTest {
protected:
    SimOptions Sim(double seconds) const {
        SimOptions o;
        o.boot = Options();
        o.seconds = seconds;
        return o;
    }
    std::ostringstream out_, err_;
};

TEST_F(SimRunTest, AProgressLineEveryReportAndASummaryWithTheWallFiguresApart) {
    SimOptions o = Sim(12);
    o.reportEvery = 5;
    o.summary = Folder() / "summary.json";
    ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
    const std::string text = out_.str();
    EXPECT_NE(text.find("[0:00:05] frame 150 gold "), std::string::npos) << text;
    EXPECT_NE(text.find("[0:00:10] frame 300 gold "), std::string::npos) << text;
    EXPECT_EQ(text.find("[0:00:15]"), std::string::npos) << text;
    EXPECT_NE(text.find(" shafts "), std::string::npos);
    EXPECT_NE(text.find("sim: seed 7, 12 s of game time (0:00:12), 360 frames, "), std::string::npos) << text;
    const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
    EXPECT_EQ(json["seed"], 7);
    EXPECT_EQ(json["frames"], 360);
    EXPECT_DOUBLE_EQ(json["gameSeconds"].get<double>(), 12);
    for (const char* key : {"gold", "goldShown", "diamonds", "stage", "bossLevel", "shaftsUnlocked",
                            "playerLevel", "rebirths", "castleFalls"}) {
        EXPECT_TRUE(json["final"].contains(key)) << key;
    }
    for (const char* key : {"unlocked", "placed", "levelsBought", "castleLevelsBought"})
        EXPECT_TRUE(json["heroes"].contains(key)) << key;
    EXPECT_TRUE(json["actions"].is_object());
    EXPECT_TRUE(json["missingPanels"].is_object());
    EXPECT_TRUE(json["log"].contains("warnings"));
    EXPECT_TRUE(json["log"].contains("errors"));
    EXPECT_TRUE(json["wall"].contains("seconds"));
    EXPECT_TRUE(json["wall"].contains("framesPerSecond"));
    for (const char* key : {"rebirthRewards", "attributes", "spins"}) {
        EXPECT_TRUE(json["progression"].contains(key)) << key;
    }
    EXPECT_TRUE(json["progress"].contains("tasksClaimed"));
    EXPECT_TRUE(json["progress"].contains("signInDays"));
    for (const char* key : {"shaft2", "firstBossWon", "firstRebirth", "firstFall", "shafts"})
        EXPECT_TRUE(json["milestones"].contains(key)) << key;
    // The boot's own show counts as opened.
    EXPECT_GE(json["panelsOpened"].value("HUDPanel", 0), 1) << json.dump(2);
    EXPECT_TRUE(json["events"].contains("panel-opened"));
    EXPECT_TRUE(json["toasts"].is_object());
    for (const char* key : {"bits", "longestCoverSeconds", "runningSince"})
        EXPECT_TRUE(json["guide"].contains(key)) << key;
    // A new player's prologue starts once the display shows, 5 s in, and lasts longer than the run.
    EXPECT_EQ(json["prologue"]["end"], "not ended");
    EXPECT_EQ(json.size(), 18u) << json.dump(2);
}

// A new player's prologue, played through or skipped by the player, as the summary tells it.
TEST_F(SimRunTest, TheSummaryTellsHowThePrologueEnded) {
    struct Case {
        double skipRate;
        const char* end;
        int guideBit;
    };
    // Played through, the tutorial's fight sequence records the beaten monster; skipped, the skip does.
    for (const Case& c : {Case{0, "played", 1}, Case{1, "skipped", 1}}) {
        SCOPED_TRACE(c.end);
        SimOptions o = Sim(45);
        o.boot.dataDir = Folder() / c.end;
        o.storySkipRate = c.skipRate;
        o.summary = Folder() / (std::string(c.end) + ".json");
        out_.str("");
        ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
        const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
        EXPECT_EQ(json["prologue"]["end"], c.end) << json.dump(2);
        EXPECT_GT(json["prologue"]["at"].get<double>(), 5.0);
        EXPECT_NE(out_.str().find(std::string("sim: prologue ") + c.end + " at 0:00:"), std::string::npos)
            << out_.str();
        EXPECT_EQ(json["actions"].contains("tap:story-skip"), c.skipRate > 0) << json["actions"].dump();
        EXPECT_EQ(json["actions"].contains("swipe:story"), c.skipRate == 0) << json["actions"].dump();
        // The save the run left.
        const auto save =
            nlohmann::json::parse(engine::ReadTextFile(o.boot.dataDir / "adult.kvs").value_or("{}"));
        const auto& values = save["values"];
        EXPECT_EQ(values["key_story"]["value"], 1);
        EXPECT_EQ(values.contains("key_guides") ? values["key_guides"]["value"].get<int>() & 1 : 0,
                  c.guideBit);
    }
}

// An Exception line nobody expects ends the run at once with status 1, the breach on the error stream.
TEST_F(SimRunTest, AnInjectedExceptionLineExitsOneWithTheBreachPrinted) {
    SimOptions o = Sim(60);
    o.afterFrame = [](engine::Runtime& runtime) {
        if (runtime.frameCount() == 30) {
            engine::Debug::LogException(std::make_exception_ptr(std::runtime_error("injected fault")),
                                        "Update of Test");
        }
    };
    EXPECT_EQ(RunSim(o, out_, err_), 1);
    const std::string err = err_.str();
    EXPECT_NE(
        err.find(
            "minecastle: run rule broken: no Exception line but the expected ones at frame 30, game time "
            "1.000 s, seed 7: "),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("injected fault"), std::string::npos) << err;
    EXPECT_NE(out_.str().find(", 30 frames, "), std::string::npos) << "the run stopped there:\n"
                                                                   << out_.str();
}

TEST_F(SimRunTest, AMissingSaveExitsTwoNamingItAndAnUnreadableOneIsSaidInTheSummary) {
    SimOptions o = Sim(1);
    o.boot.save = Folder() / "absent.kvs";
    EXPECT_EQ(RunSim(o, out_, err_), 2);
    EXPECT_NE(err_.str().find("--save " + (Folder() / "absent.kvs").string() + ": no such file"),
              std::string::npos)
        << err_.str();

    std::ofstream(Folder() / "broken.kvs") << "{\"values\": 3}";
    o = Sim(1);
    o.boot.save = Folder() / "broken.kvs";
    o.summary = Folder() / "summary.json";
    EXPECT_EQ(RunSim(o, out_, err_), 0) << err_.str();
    const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
    ASSERT_EQ(json["notes"].size(), 1u) << json.dump(2);
    EXPECT_NE(json["notes"][0].get<std::string>().find("the save file could not be read"), std::string::npos);
    EXPECT_NE(out_.str().find("sim: note: the save file could not be read"), std::string::npos);
}

TEST_F(SimRunTest, TheHeadlessRealTimeGameSaysAtOnceThatNobodyPlaysItAndHowToPlay) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(game::sim::RunHeadless(Options(), stop, out_, err_), 0);
    const std::string text = out_.str();
    EXPECT_EQ(text.rfind(
                  "minecastle: no display, so the game runs headless in real time, and nobody plays a "
                  "headless real-time game. `minecastle sim --seconds 3600` lets the scripted player play an "
                  "hour in seconds.",
                  0),
              0u)
        << text;
}

// The mid-game save holds 1.25 M gold and three placed heroes whose levels it pays: the player buys them
// with held presses before the rebirth takes the gold, and the display's hero dot, lit all along by the
// cheap unplaced hero 4, does not keep it from the castle.
TEST_F(SimRunTest, FromTheMidGameSaveThePlayerLevelsItsHeroesThenRebirthsSpinsAndTakesAnAttribute) {
    SimOptions o = Sim(240);
    o.boot.save = std::filesystem::path("tests/fixtures/saves/mid.kvs");
    o.player.rebornMinReward = 60;  // the mid save's reward: the rebirth comes within the run
    o.summary = Folder() / "summary.json";
    ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
    const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
    EXPECT_EQ(json["final"]["rebirths"], 1);
    EXPECT_EQ(json["progression"]["spins"], 1);
    EXPECT_GE(json["progression"]["rebirthRewards"].get<int>(), 93);
    EXPECT_FALSE(json["progression"]["attributes"].empty());
    EXPECT_GE(json["actions"].value("tap:choose-attribute", 0), 1);
    EXPECT_NE(out_.str().find("sim: rebirth rewards "), std::string::npos) << out_.str();
    const auto& heroes = json["heroes"];
    EXPECT_GE(heroes["holds"].get<int>(), 1);
    EXPECT_GE(heroes["levelsByHold"].get<int>(), 4) << "a held press buys four levels";
    EXPECT_LE(heroes["levelsByHold"].get<int>(), heroes["levelsBought"].get<int>());
    EXPECT_GE(heroes["castleLevelsBought"].get<int>(), 1);
    EXPECT_GE(heroes["placed"].get<int>(), 1);
    EXPECT_NE(out_.str().find("sim: hero levels gained by "), std::string::npos) << out_.str();
}

// The tutorial opens the rebirth confirmation once the first gate is met; the player answers it by its own
// rule: with the reward short of what it waits for it closes the confirmation and plays on, else it is
// reborn. The mid save with the rebirth guide not played yet (its bit cleared) meets the gate at once.
TEST_F(SimRunTest, TheTutorialsRebirthConfirmationIsClosedWhileNoRebirthIsWanted) {
    auto save = nlohmann::json::parse(engine::ReadTextFile("tests/fixtures/saves/mid.kvs").value_or("null"));
    ASSERT_TRUE(save["values"].contains("key_guides"));
    save["values"]["key_guides"]["value"] = save["values"]["key_guides"]["value"].get<int>() & ~64;
    const std::filesystem::path file = Folder() / "mid-reborn-guide.kvs";
    std::ofstream(file) << save.dump(1);
    struct Case {
        int minReward;
        int rebirths;
        int closedTips;
    };
    for (const Case& c : {Case{1000000, 0, 1}, Case{60, 1, 0}}) {
        SCOPED_TRACE(c.minReward);
        SimOptions o = Sim(120);
        o.boot.dataDir = Folder() / ("data-" + std::to_string(c.minReward));
        o.boot.save = file;
        o.player.rebornMinReward = c.minReward;
        o.player.stallSeconds = 1e7;
        o.player.rebornFalls = 0;
        o.summary = o.boot.dataDir / "summary.json";
        ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
        const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
        EXPECT_TRUE(json["guide"]["bits"].contains("Reborn")) << json["guide"].dump();
        EXPECT_EQ(json["final"]["rebirths"], c.rebirths);
        EXPECT_EQ(json["actions"].value("tap:close-reborn-tips", 0) > 0, c.closedTips > 0)
            << json["actions"].dump();
    }
}

// The timeline: a line each game minute with every figure, a line for each event as it happened, and the
// same events counted in the summary.
TEST_F(SimRunTest, TheTimelineHasAMinuteLineEachMinuteAndALineForEachEvent) {
    SimOptions o = Sim(240);
    o.boot.save = std::filesystem::path("tests/fixtures/saves/mid.kvs");
    o.player.rebornMinReward = 60;  // a rebirth within the run
    o.summary = Folder() / "summary.json";
    o.timeline = Folder() / "timeline.jsonl";
    ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
    const auto summary = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
    std::ifstream in(o.timeline);
    std::vector<nlohmann::json> minutes;
    std::map<std::string, int> events;
    double last = 0;
    int rebirthsSeen = 0;
    // The placed heroes' attack (none stand in the moments between a rebirth and the new run's start).
    int64_t attack = 0;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_GE(j["t"].get<double>(), last) << line;
        last = j["t"].get<double>();
        if (j.contains("event")) {
            ++events[j["event"].get<std::string>()];
            continue;
        }
        for (const char* key : {"gold", "income", "diamonds", "level", "castle", "stage", "difficulty",
                                "attack", "running", "highest", "rebirths", "falls"}) {
            EXPECT_TRUE(j.contains(key)) << key << " in " << line;
        }
        EXPECT_GE(j["income"].get<double>(), 0) << line;
        EXPECT_GT(j["difficulty"].get<double>(), 0) << line;
        EXPECT_GE(j["attack"].get<int64_t>(), 0) << line;
        attack = std::max(attack, j["attack"].get<int64_t>());
        rebirthsSeen = std::max(rebirthsSeen, j["rebirths"].get<int>());
        minutes.push_back(j);
    }
    ASSERT_EQ(minutes.size(), 4u);
    EXPECT_GT(attack, 0);
    EXPECT_EQ(minutes[0]["t"], 60);
    EXPECT_EQ(minutes[3]["t"], 240);
    // The rebirth shows in the figures and as its event, at the summary's time.
    EXPECT_EQ(rebirthsSeen, summary["final"]["rebirths"].get<int>());
    EXPECT_EQ(events["rebirth"], 1);
    EXPECT_FALSE(summary["milestones"]["firstRebirth"].is_null());
    for (const auto& [kind, count] : summary["events"].items())
        EXPECT_EQ(events[kind], count.get<int>()) << kind;
    // Some income came in over the run.
    double income = 0;
    for (const auto& m : minutes)
        income += m["income"].get<double>();
    EXPECT_GT(income, 0);
}

TEST_F(SimRunTest, FromTheSignInSaveThePlayerTakesTheSeventhDaySpinsAndClaimsItsTask) {
    SimOptions o = Sim(120);
    o.boot.save = std::filesystem::path("tests/fixtures/saves/signin.kvs");
    o.summary = Folder() / "summary.json";
    ASSERT_EQ(RunSim(o, out_, err_), 0) << err_.str();
    const auto json = nlohmann::json::parse(engine::ReadTextFile(o.summary).value_or("null"));
    EXPECT_EQ(json["progress"]["signInDays"], 7);
    EXPECT_EQ(json["progression"]["spins"], 1);
    // The spin's daily task at least, claimed once the task dot shows.
    EXPECT_GE(json["progress"]["tasksClaimed"].get<int>(), 1) << json.dump(2);
}

}  // namespace
