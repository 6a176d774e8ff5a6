// Sessions: the game played in processes that end as a phone ends a backgrounded app (paused, then killed),
// with time away between them. Runs of the executable for what the parent does; sessions forked from this
// test and killed for the restarts in the middle of something.
#include "app/sim/sessions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/sim/sim_run.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/files.h"
#include "engine/time/wall_clock.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"
#include "tests/support/game_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/resurrection_panel.h"
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"

namespace {

using game::PlayerData;
using nlohmann::json;

TEST(AwayListTest, UnitsAndFaults) {
    std::string error;
    auto list = game::sim::ParseAwayList("30m,3h,26h,45s,2d", &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(*list, (std::vector<double>{1800, 10800, 93600, 45, 172800}));
    for (const char* bad : {"", "m", "30", "30m,", "-5m", "3h30m", "1e3s", "31d"}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(game::sim::ParseAwayList(bad, &error));
        EXPECT_NE(error.find("--away entry"), std::string::npos) << error;
    }
}

TEST(SessionArgumentsTest, TheParentsOwnOptionsAreLeftOut) {
    const std::vector<std::string> args{"sim",
                                        "--seconds",
                                        "900",
                                        "--sessions=4",
                                        "--away",
                                        "30m,3h",
                                        "--seed",
                                        "3",
                                        "--summary",
                                        "s.json",
                                        "--data-dir",
                                        "d",
                                        "--start=2027-01-04 09:00:00",
                                        "--timeline",
                                        "t.jsonl"};
    EXPECT_EQ(game::sim::SessionArguments(args),
              (std::vector<std::string>{"sim", "--seconds", "900", "--seed", "3"}));
}

// The parent's side with stand-in children (a shell that becomes the process killed): a silent one is
// killed and reported, one that ends by itself passes its status on (a clean exit is no finished session),
// one that pauses without a summary fails, and no later session starts after any of them.
TEST(SessionsParentTest, SilentOrFailingSessionsStopTheRun) {
    testing_support::TempDir dir("minecastle-sessions-parent");
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"exec sleep 30", 1, "session 1 (seed 9) made no frame for 1 wall seconds; it was killed"},
        {"echo @alive; sleep 0.5; echo @alive; exec sleep 30", 1, "made no frame for 1 wall seconds"},
        {"exit 2", 2, "session 1 (seed 9) ended with status 2"},
        {"exit 0", 1, "ended with status 0"},
        {"kill -9 $$", 1, "died of signal 9"},
        {"echo @paused; exec sleep 30", 1, "session 1 left no summary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        game::sim::SessionsOptions o;
        o.sessions = 3;
        o.away = {60};
        o.executable = "/bin/sh";
        o.arguments = {"-c", c.script};
        o.dataDir = dir.path();
        o.seed = 9;
        o.silentFor = 1;
        std::ostringstream out, err;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(game::sim::RunSessions(o, out, err), c.status) << err.str();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str().find("session 2 of 3"), std::string::npos) << out.str();
    }
}

// The executable's sessions, with the joined summary.
class SessionsRunTest : public testing_support::GameTest {
protected:
    json Sessions(const std::string& name, const std::vector<std::string>& args) {
        const auto dir = dir_.path() / name;
        std::string command = std::string("'") + MINECASTLE_PATH + "' sim";
        for (const auto& a : args)
            command += " '" + a + "'";
        command += " --data-dir '" + (dir / "data").string() + "' --summary '" +
                   (dir / "summary.json").string() + "' > '" + (dir_.path() / (name + ".out")).string() +
                   "' 2>&1 < /dev/null";
        std::filesystem::create_directories(dir);
        const int status = std::system(command.c_str());
        const std::string out = engine::ReadTextFile(dir_.path() / (name + ".out")).value_or("");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        auto text = engine::ReadTextFile(dir / "summary.json");
        EXPECT_TRUE(text) << out;
        return text ? json::parse(*text) : json();
    }
    std::filesystem::path Data(const std::string& name) const { return dir_.path() / name / "data"; }
    testing_support::TempDir dir_{"minecastle-sessions"};
};

// 30 minutes away: the next session starts 1800 s (plus the last second's stamp) later and the offline panel
// pays the shaft's output for 30 whole minutes.
TEST_F(SessionsRunTest, ThirtyMinutesAwayOpensTheOfflinePanelWithItsGold) {
    const json all = Sessions("offline", {"--sessions", "2", "--away", "30m", "--seconds", "240", "--seed",
                                          "3", "--save", "tests/fixtures/saves/early.kvs"});
    ASSERT_EQ(all["session"].size(), 2u);
    const json& second = all["session"][1]["session"];
    EXPECT_EQ(second["number"], 2);
    const int away = second["offlineSeconds"];
    EXPECT_GE(away, 1800);
    EXPECT_LE(away, 1803);
    ASSERT_TRUE(second["offlinePanelGold"].is_number()) << second.dump(2);
    // The shaft's output a minute, from the tables, for the shaft and summoner level the session found.
    const game::GameDataHelp& tables = game::GameDataHelp::Instance();
    const int line = second["start"]["highestShaft"];
    const int level = second["start"]["highestShaftSummoner"];
    const game::SummonerCfg* cfg = tables.GetSummonerConfig(line, level);
    ASSERT_NE(cfg, nullptr);
    const game::MinerData m = tables.GetSummonerMinerData(line, level);
    const double perMinute = cfg->minerOutput / (6.4 / m.speed + m.workSpeed) * cfg->maxNum;
    EXPECT_GT(perMinute, 0);
    const int wholeMinutes = away / 60;  // the panel pays whole minutes only
    EXPECT_DOUBLE_EQ(second["offlinePanelGold"].get<double>(), perMinute * wholeMinutes);
}

// 26 hours away rolls the day over once: the sign-in opens for the next day, the daily tasks are drawn
// anew, the wheel's free spin is back; 30 minutes later, the same day, nothing is reset again.
TEST_F(SessionsRunTest, TwentySixHoursAwayRunsTheDaysResetOnce) {
    const json all = Sessions("day", {"--sessions", "3", "--away", "26h,30m", "--seconds", "240", "--seed",
                                      "5", "--save", "tests/fixtures/saves/mid.kvs"});
    ASSERT_EQ(all["session"].size(), 3u);
    const json& s1 = all["session"][0]["session"];
    const json& s2 = all["session"][1]["session"];
    const json& s3 = all["session"][2]["session"];
    EXPECT_FALSE(s1["firstLogin"].get<bool>());
    EXPECT_GT(s1["end"]["spinsToday"].get<int>(), 0) << "the player spent the day's free spin";
    EXPECT_FALSE(s1["end"]["signOpen"].get<bool>());
    bool progressed = false;
    for (const auto& t : s1["end"]["dailyTasks"])
        progressed = progressed || t[1].get<int>() > 0;
    EXPECT_TRUE(progressed) << s1["end"].dump();

    EXPECT_TRUE(s2["firstLogin"].get<bool>());
    EXPECT_EQ(s2["start"]["spinsToday"], 0);
    EXPECT_TRUE(s2["start"]["signOpen"].get<bool>());
    EXPECT_EQ(s2["start"]["signNum"], s1["end"]["signNum"]);
    ASSERT_FALSE(s2["start"]["dailyTasks"].empty());
    for (const auto& t : s2["start"]["dailyTasks"]) {
        EXPECT_EQ(t[1], 0) << t;
        EXPECT_EQ(t[2], 0) << t;
    }
    EXPECT_EQ(s2["end"]["signNum"].get<int>(), s1["end"]["signNum"].get<int>() + 1) << "the next day signed";

    EXPECT_FALSE(s3["firstLogin"].get<bool>());
    EXPECT_EQ(s3["start"]["spinsToday"], s2["end"]["spinsToday"]);
    EXPECT_EQ(s3["start"]["signNum"], s2["end"]["signNum"]);
    EXPECT_EQ(s3["start"]["dailyTasks"], s2["end"]["dailyTasks"]);
}

// The same command twice: the same summaries (wall figures aside), timelines and save file, byte for byte.
TEST_F(SessionsRunTest, TheSameCommandGivesTheSameFiles) {
    auto args = [&](const char* run) {
        return std::vector<std::string>{
            "--sessions", "2",      "--away", "3h",         "--seconds",
            "180",        "--seed", "11",     "--timeline", (dir_.path() / run / "timeline.jsonl").string()};
    };
    json a = Sessions("a", args("a"));
    json b = Sessions("b", args("b"));
    ASSERT_EQ(a["session"].size(), 2u);
    for (json* j : {&a, &b}) {
        for (auto& s : (*j)["session"])
            s.erase("wall");
    }
    EXPECT_EQ(a.dump(1), b.dump(1));
    const auto timeline = engine::ReadTextFile(dir_.path() / "a" / "timeline.jsonl");
    ASSERT_TRUE(timeline);
    EXPECT_GE(std::count(timeline->begin(), timeline->end(), '\n'), 6) << "both sessions' minutes";
    EXPECT_EQ(timeline, engine::ReadTextFile(dir_.path() / "b" / "timeline.jsonl"));
    const auto saveA = engine::ReadTextFile(Data("a") / "adult.kvs");
    ASSERT_TRUE(saveA);
    EXPECT_EQ(saveA, engine::ReadTextFile(Data("b") / "adult.kvs"));
}

// A session forked from this test, ended as the parent of a --sessions run ends one: once it has paused
// (and saved), at its end or on the first frame `now` answers true, it writes what `report` gives to a
// pipe, and this test kills it.
class KilledSessionTest : public testing_support::BootTest {
protected:
    std::string RunKilled(game::sim::SimOptions o, std::function<std::string()> report,
                          std::function<bool(engine::Runtime&)> now = {}) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            auto paused = [fd = fds[1], report] {
                const std::string line = report() + "\n";
                (void)!::write(fd, line.data(), line.size());
                for (;;)
                    ::pause();
            };
            o.session = 1;
            o.whenPaused = paused;
            if (now) {
                o.afterFrame = [now, paused](engine::Runtime& rt) {
                    if (!now(rt)) return;
                    rt.SetPaused(true);  // sent to the background here
                    paused();
                };
            }
            std::ostringstream out, err;
            const int status = game::sim::RunSim(o, out, err);
            std::fputs(err.str().c_str(), stderr);
            ::_exit(status == 0 ? 3 : status);  // it should have been killed
        }
        ::close(fds[1]);
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the session ended by itself: " << status;
        return line;
    }
    game::sim::SimOptions Session(double seconds) const {
        game::sim::SimOptions o;
        o.boot = Options();
        o.boot.save = "tests/fixtures/saves/mid.kvs";
        o.seconds = seconds;
        o.reportEvery = 3600;
        return o;
    }
    // The next session, in this process, 10 minutes later.
    void NextSession(double after) {
        game::sim::BootOptions o = Options();
        engine::FakeWallClock clock(*o.start);
        clock.Advance(after + 600);
        o.start = clock.Now();
        Boot(o);
        for (int i = 0; i < 30 * 12 && !Vessmark::UIManager::Instance()->HasShow("HUDPanel"); ++i)
            Step(1);
        Step(30 * 3);
    }
};

TEST_F(KilledSessionTest, KilledInTheRebirthWaitItRestartsWithTheOldRunAndTheSameRebirthOffered) {
    // The rebirth is confirmed as soon as the display shows; the app goes to the background in its wait.
    const std::string before = RunKilled(
        Session(60),
        [] {
            const PlayerData& pd = PlayerData::Instance();
            return std::to_string(game::GameWorld::Instance()->IsReborning()) + " " +
                   std::to_string(game::RebornPanel::GetRebornDiamond()) + " " +
                   std::to_string(pd.GetRebornTimes()) + " " + std::to_string(pd.GetHighestUnlockLevel()) +
                   " " + std::to_string(pd.GetDiamond());
        },
        [](engine::Runtime&) {
            if (!game::GameWorld::HasInstance() || !Vessmark::UIManager::Instance()->HasShow("HUDPanel"))
                return false;
            if (game::GameWorld::Instance()->IsReborning()) return true;
            auto* panel =
                dynamic_cast<game::RebornPanel*>(Vessmark::UIManager::Instance()->Show("RebornPanel"));
            if (panel) panel->OnReborn();
            return game::GameWorld::Instance()->IsReborning();
        });
    int waiting = 0, reward = 0, rebirths = 0, highest = 0, diamonds = 0;
    std::istringstream(before) >> waiting >> reward >> rebirths >> highest >> diamonds;
    ASSERT_EQ(waiting, 1) << "killed while the rebirth waited: " << before;
    ASSERT_GT(highest, 1);
    NextSession(20);
    const PlayerData& pd = PlayerData::Instance();
    EXPECT_FALSE(game::GameWorld::Instance()->IsReborning());
    EXPECT_EQ(pd.GetRebornTimes(), rebirths) << "the old run goes on";
    EXPECT_GE(pd.GetHighestUnlockLevel(), highest);
    EXPECT_EQ(pd.GetDiamond(), diamonds) << "no reward without the rebirth";
    EXPECT_EQ(game::RebornPanel::GetRebornDiamond(), reward) << "the same rebirth offered";
}

TEST_F(KilledSessionTest, KilledWhileFallenItRestartsWithTheRevivePanel) {
    game::sim::SimOptions o = Session(20);
    o.afterFrame = [](engine::Runtime& rt) {
        if (rt.time() + 1e-9 >= 18 && PlayerData::Instance().GetPlayerState() == 0)
            game::GameWorld::Instance()->Battlefield()->OnInjured(PlayerData::kFullHp);
    };
    const std::string state =
        RunKilled(o, [] { return std::to_string(PlayerData::Instance().GetPlayerState()); });
    ASSERT_EQ(state, "-1") << "killed while fallen";
    NextSession(20);
    EXPECT_EQ(PlayerData::Instance().GetPlayerState(), -1);
    auto* revive = Vessmark::UIManager::Instance()->FindUI<game::ResurrectionPanel>();
    ASSERT_NE(revive, nullptr);
    EXPECT_TRUE(revive->gameObject()->activeInHierarchy());
}

}  // namespace
