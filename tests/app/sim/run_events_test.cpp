// The run's event record: the last-N view, the tallies behind the milestones, the line form.
#include "app/sim/run_events.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using game::sim::EventsSummary;
using game::sim::RunEvent;
using game::sim::RunEventKind;
using game::sim::RunEvents;

// Five events go into a record that keeps three, so the first two fall out of the window while the
// tallies must still count them.
TEST(RunEventsTest, KeepsTheLastInOrderAndTalliesEverything) {
    RunEvents events(3);
    std::vector<std::string> heard;
    // Registered before the first Record, so it hears all five events in order, including those
    // that later leave the window.
    events.Listen([&](const RunEvent& e) { heard.push_back(e.detail); });
    events.Record(1, RunEventKind::PanelOpened, "HUDPanel");
    events.Record(2, RunEventKind::ShaftOpened, "2");
    events.Record(3, RunEventKind::PanelOpened, "UpgradePanel");
    events.Record(4, RunEventKind::PanelOpened, "HUDPanel");
    events.Record(5, RunEventKind::ShaftOpened, "3");

    EXPECT_EQ(heard, (std::vector<std::string>{"HUDPanel", "2", "UpgradePanel", "HUDPanel", "3"}));
    // The window holds times 3, 4 and 5, oldest first. Asking for one event gives the newest, time
    // 5.
    const auto last = events.Last();
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].time, 3);
    EXPECT_EQ(last[2].detail, "3");
    ASSERT_EQ(events.Last(1).size(), 1u);
    EXPECT_EQ(events.Last(1)[0].time, 5);

    // The tallies outlive the kept window.
    EXPECT_EQ(events.Count(RunEventKind::PanelOpened), 3);
    EXPECT_EQ(events.Count(RunEventKind::PanelOpened, "HUDPanel"), 2);
    EXPECT_EQ(events.Count(RunEventKind::Fall), 0);
    // The first shaft was opened at time 2, which the window no longer holds, so First cannot be
    // answered from Last.
    EXPECT_EQ(events.First(RunEventKind::ShaftOpened), 2);
    EXPECT_EQ(events.First(RunEventKind::ShaftOpened, "3"), 5);
    // An event that never happened gives an empty result instead of a time of 0; the same goes for
    // a known kind with an unknown detail.
    EXPECT_FALSE(events.First(RunEventKind::Rebirth));
    EXPECT_FALSE(events.First(RunEventKind::ShaftOpened, "4"));
    EXPECT_EQ(events.Details(RunEventKind::PanelOpened),
              (std::map<std::string, int>{{"HUDPanel", 2}, {"UpgradePanel", 1}}));
}

TEST(RunEventsTest, TheLineFormRoundsToTheMillisecondAndSurvivesABrokenText) {
    const RunEvent shaft{161.23456, RunEventKind::ShaftOpened, "2"};
    // The line rounds 161.23456 to 161.235, while the text form shows whole seconds: 161 s is 2
    // min 41 s.
    EXPECT_EQ(shaft.ToLine(), R"({"detail":"2","event":"shaft-opened","t":161.235})");
    EXPECT_EQ(shaft.ToText(), "0:02:41 shaft-opened 2");
    // A text cut inside a character still gives a line that parses.
    const RunEvent toast{1, RunEventKind::Toast, std::string("\xe9\xad", 2)};
    nlohmann::json parsed;
    // The JSON library by default throws when it writes text that is not valid UTF-8, so ToLine
    // has to deal with the cut character itself. The test asks only for some string, not for exact
    // content.
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(toast.ToLine()));
    EXPECT_EQ(parsed["event"], "toast");
    EXPECT_TRUE(parsed["detail"].is_string());
}

TEST(RunEventsTest, EveryKindHasANameThatReadsBack) {
    // The kinds are listed by hand, so a new kind must be added here to be covered.
    for (RunEventKind kind :
         {RunEventKind::ShaftOpened, RunEventKind::BossWon, RunEventKind::Rebirth, RunEventKind::Fall,
          RunEventKind::Revive, RunEventKind::GuideBit, RunEventKind::PanelOpened, RunEventKind::Toast}) {
        EXPECT_NE(game::sim::KindName(kind), "?");
        EXPECT_EQ(game::sim::KindNamed(game::sim::KindName(kind)), kind);
    }
    // Part of a name, here of "shaft-opened", must not match.
    EXPECT_FALSE(game::sim::KindNamed("shaft"));
}

TEST(RunEventsTest, TheSummaryGivesEachMilestoneOrNull) {
    RunEvents events;
    EXPECT_TRUE(EventsSummary(events)["milestones"]["shaft2"].is_null());
    events.Record(30, RunEventKind::ShaftOpened, "2");
    events.Record(400.5, RunEventKind::BossWon, "1");
    events.Record(500, RunEventKind::BossWon, "2");
    events.Record(600, RunEventKind::PanelOpened, "SettingPanel");
    // The boss milestone takes the earlier win, 400.5, though both are counted. A rebirth that
    // never came is null as a milestone but 0 as a count.
    const nlohmann::json j = EventsSummary(events);
    EXPECT_EQ(j["milestones"]["shaft2"], 30);
    EXPECT_EQ(j["milestones"]["firstBossWon"], 400.5);
    EXPECT_TRUE(j["milestones"]["firstRebirth"].is_null());
    EXPECT_EQ(j["milestones"]["shafts"]["2"], 30);
    EXPECT_EQ(j["events"]["boss-won"], 2);
    EXPECT_EQ(j["events"]["rebirth"], 0);
    EXPECT_EQ(j["panelsOpened"]["SettingPanel"], 1);
}

}  // namespace
