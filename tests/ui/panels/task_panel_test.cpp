// The task panel on its real template over a small task table: rows, order, tabs, claims and red points.
#include "ui/panels/task_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/roster/task_manager.h"
#include "tests/ui/panels/progress_fixture.h"

namespace {

using game::MsgType;
using game::TaskDailyItem;
using game::TaskData;
using game::TaskManager;
using game::TaskPanel;
using game::TaskState;
using game::TaskType;
using nlohmann::json;

// One row of the task table. `type` 1 is a daily task and 2 an achievement; `num` holds the goal
// of each stage and `reward` the diamonds for the same index. The {0} in the tips is replaced by
// the goal, so goal 5 reads 完成5次.
json Task(int id, int type, TaskType counts, std::vector<int> num, std::vector<int> reward) {
    return testing_support::TableFiles::Row("TaskConfig", {{"id", id},
                                                           {"type", type},
                                                           {"icon", "UI/Icon/Task/Task_KillMonster"},
                                                           {"tips", "完成{0}次"},
                                                           {"tasktype", static_cast<int>(counts)},
                                                           {"num", num},
                                                           {"reward_type", 4},
                                                           {"reward_num", reward}});
}

// Stored progress: `count` is what has been done so far, `claims` how many rewards were already
// taken.
TaskData Progress(int id, int count, int claims = 0) {
    TaskData d(id);
    d.task_count = count;
    d.completeNum = claims;
    return d;
}

class TaskPanelTest : public testing_support::ProgressTest {
protected:
    // Daily 1 (goal 5), 2 (goal 30), 3 (goal 1); achievements 10 {10, 50} and 11 {3}; stored progress as
    // given.
    void Tasks(std::vector<TaskData> daily, std::vector<TaskData> achievements) {
        // Goals and rewards pair up by position: achievement 10 pays 15 at a count of 10 and 40 at
        // 50, while 11 has a single stage that pays 5 at 3.
        json rows = json::array(
            {Task(10, 2, TaskType::UpMine, {10, 50}, {15, 40}), Task(11, 2, TaskType::UnlockMine, {3}, {5}),
             Task(1, 1, TaskType::KillEnime, {5}, {20}), Task(2, 1, TaskType::UpPlayer, {30}, {25}),
             Task(3, 1, TaskType::PassLevel, {1}, {30})});
        UseTables({{"TaskConfig", rows}});
        // Saved after the table is in place and before any panel opens. The order of each list
        // matters, because tasks in the same state are shown in the order they were stored.
        player().SaveTasks("DailyTask", daily);
        player().SaveTasks("AchievementTask", achievements);
    }
    TaskPanel* Show() {
        auto* panel = Open<TaskPanel>("TaskPanel", 4, true);
        EXPECT_NE(panel, nullptr);
        Step(1);  // the rows take their places
        return panel;
    }
    // The ids in the order of items(), which is the order the tests expect the panel to sort into.
    static std::vector<int> Ids(const TaskPanel& p) {
        std::vector<int> out;
        for (const auto& h : p.items())
            out.push_back(h->taskId());
        return out;
    }
    static TaskDailyItem* Row(const TaskPanel& p, int id) {
        for (const auto& h : p.items()) {
            if (h->taskId() == id) return h.get();
        }
        // Null means the tab shows no such task, as with an achievement after its last stage.
        return nullptr;
    }
    // Presses the row's real button and tells whether the click landed on it, not whether anything
    // was paid. A claim rebuilds the list, so a row pointer taken earlier must be fetched again
    // with Row.
    bool Claim(TaskPanel& p, int id) {
        TaskDailyItem* row = Row(p, id);
        EXPECT_NE(row, nullptr) << "no row of task " << id;
        if (!row) return false;
        const bool hit = ClickOn(row->btn.get());
        Step(1);
        return hit;
    }
};

TEST_F(TaskPanelTest, ADailyTaskPastItsGoalIsClaimedOnceAndMovesLastWithItsMark) {
    // Stored as 2, 1, 3. Only task 1 has reached its goal, so it moves to the front, and 2 and 3
    // keep their stored order behind it.
    Tasks({Progress(2, 4), Progress(1, 7), Progress(3, 0)}, {});
    testing_support::MessageLog messages{MsgType::TaskComplete, MsgType::DiamondChange};
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tasktag, TaskState::Daily);
    // Claimable first, then the store's order among tasks in progress.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{1, 2, 3}));
    TaskDailyItem* row = Row(*panel, 1);
    // Seven were done, but the shown count stops at the goal.
    EXPECT_EQ(row->all->text, "5 / 5");
    EXPECT_EQ(row->des->text, "完成5次");
    EXPECT_EQ(row->diamond->text, "20");
    EXPECT_NE(row->task_img->sprite, nullptr);
    EXPECT_TRUE(row->btn->interactable());
    EXPECT_FALSE(Shows(row->can_get_img.get()));
    EXPECT_TRUE(Shows(panel->daily_red_point.get()));
    EXPECT_FALSE(Shows(panel->achievement_red_point.get()));
    EXPECT_EQ(Row(*panel, 2)->all->text, "4 / 30");
    EXPECT_FALSE(Row(*panel, 2)->btn->interactable());
    // This image stands on a row that cannot be claimed yet and is hidden on one that can,
    // whatever its name suggests.
    EXPECT_TRUE(Shows(Row(*panel, 2)->can_get_img.get()));

    const int before = player().GetDiamond();
    EXPECT_TRUE(Claim(*panel, 1));
    EXPECT_EQ(player().GetDiamond(), before + 20);
    EXPECT_EQ(messages.Count(MsgType::TaskComplete), 1);
    EXPECT_EQ(messages.Count(MsgType::DiamondChange), 1);
    // A claimed daily task stays listed but sinks below the ones in progress, which makes the full
    // order claimable, in progress, finished.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{2, 3, 1}));
    // Fetched again because the list was rebuilt and the task may now sit in another row object.
    row = Row(*panel, 1);
    EXPECT_TRUE(Shows(row->complete_img.get()));
    EXPECT_FALSE(row->btn->interactable());
    EXPECT_EQ(row->all->text, "5 / 5");
    EXPECT_FALSE(Shows(panel->daily_red_point.get()));
    // A second press on the finished row pays nothing.
    ClickOn(row->btn.get());
    // Called past the disabled button, so the handler has to check the task's state for itself.
    row->OnTaskComplete();
    EXPECT_EQ(player().GetDiamond(), before + 20);
    EXPECT_EQ(messages.Count(MsgType::TaskComplete), 1);
}

TEST_F(TaskPanelTest, AnAchievementPaysStageByStageAndLeavesItsTabAfterTheLast) {
    // Both achievements have reached a goal: 12 of 10 and 3 of 3. The daily task has not, so only
    // the achievement tab has a reason for a red point.
    Tasks({Progress(1, 0)}, {Progress(10, 12), Progress(11, 3)});
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shows(panel->achievement_red_point.get()));
    // The tab buttons show their looks: child 0 selected, child 1 not.
    auto look = [](const engine::Button* b, int child) {
        // Reads one of the two looks under a tab button. Exactly one should be visible at a time,
        // so the checks look at both children.
        return Shows(b->transform()->GetChild(child)->gameObject());
    };
    EXPECT_TRUE(look(panel->daily_btn.get(), 0));
    EXPECT_FALSE(look(panel->daily_btn.get(), 1));
    EXPECT_FALSE(look(panel->achievement_btn.get(), 0));
    EXPECT_TRUE(look(panel->achievement_btn.get(), 1));

    ASSERT_TRUE(ClickOn(panel->achievement_btn.get()));
    Step(1);
    EXPECT_EQ(panel->tasktag, TaskState::Achievement);
    EXPECT_TRUE(look(panel->achievement_btn.get(), 0));
    EXPECT_TRUE(look(panel->daily_btn.get(), 1));
    EXPECT_EQ(Ids(*panel), (std::vector<int>{10, 11}));
    // The total of 12 is cut to the goal of the current stage, 10.
    EXPECT_EQ(Row(*panel, 10)->all->text, "10 / 10");
    EXPECT_EQ(Row(*panel, 10)->diamond->text, "15");

    const int before = player().GetDiamond();
    EXPECT_TRUE(Claim(*panel, 10));
    EXPECT_EQ(player().GetDiamond(), before + 15);
    // The next stage: its goal and reward entry 1, in progress behind the claimable one.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{11, 10}));
    // The count is kept from stage to stage and not reset: the same 12 now counts towards 50.
    EXPECT_EQ(Row(*panel, 10)->all->text, "12 / 50");
    EXPECT_EQ(Row(*panel, 10)->diamond->text, "40");
    EXPECT_EQ(Row(*panel, 10)->des->text, "完成50次");
    EXPECT_FALSE(Row(*panel, 10)->btn->interactable());

    EXPECT_TRUE(Claim(*panel, 11));
    // 15 from stage one of achievement 10 plus 5 from achievement 11.
    EXPECT_EQ(player().GetDiamond(), before + 20);
    // Unlike a finished daily task, an achievement without a further stage is taken off the list.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{10}));
    EXPECT_FALSE(Shows(panel->achievement_red_point.get()));
    // Every row handed back stays in the pool, switched off.
    EXPECT_EQ(panel->pool().UsedCount(), 1u);
}

TEST_F(TaskPanelTest, TheCurrentTabPressedAgainKeepsItsRowsAndAShowOpensOnDaily) {
    Tasks({Progress(1, 7), Progress(2, 0), Progress(3, 0)}, {Progress(10, 1)});
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    // The addresses of the row objects are kept, not their ids: a rebuild would show the same
    // tasks but might deal them out to different rows.
    const std::vector<const TaskDailyItem*> rows{Row(*panel, 1), Row(*panel, 2)};
    ASSERT_TRUE(ClickOn(panel->daily_btn.get()));
    Step(1);
    EXPECT_EQ(Row(*panel, 1), rows[0]);
    EXPECT_EQ(Row(*panel, 2), rows[1]);
    // Three daily tasks and three rows in use, so the second press neither added rows nor lost
    // track of any.
    EXPECT_EQ(panel->pool().UsedCount(), 3u);

    panel->OnAchievenment();
    // Achievement 11 was given no saved progress here and is listed all the same.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{10, 11}));
    panel->Close();
    Step(1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel = Show();
    EXPECT_EQ(panel->tasktag, TaskState::Daily);
    EXPECT_EQ(Ids(*panel), (std::vector<int>{1, 2, 3}));
}

TEST_F(TaskPanelTest, ATaskEventReachesTheRowsAfterTheStoreCountedIt) {
    Tasks({Progress(1, 3), Progress(2, 0), Progress(3, 0)}, {});
    // The world's relay to the store, at its priority.
    struct Relay {
        void On(MsgType, const game::MsgArgs& args) {
            // Adds 1 for each event to the tasks that count the type the event carries.
            TaskManager::Instance().AddTaskData(args.at(0).AsTaskType(), 1);
        }
    } relay;
    auto& msg = game::MsgCenter::Instance();
    // The store has to count before the rows read it. If the rows were told first, they would be
    // one event behind and show 4 / 5 after the second one.
    msg.RegisterObserver(MsgType::TaskEvent, game::EventListenerDelegate(&relay, &Relay::On), 0);
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Shows(panel->daily_red_point.get()));
    // From 3 of 5, two events reach the goal exactly, and the row and the red point must change
    // without the panel being opened again.
    for (int i = 0; i < 2; ++i)
        msg.SendMsg(MsgType::TaskEvent, game::MsgArgs{TaskType::KillEnime});
    TaskDailyItem* row = Row(*panel, 1);
    EXPECT_EQ(row->all->text, "5 / 5");
    EXPECT_TRUE(row->btn->interactable());
    EXPECT_TRUE(Shows(panel->daily_red_point.get()));
    // Shown rows keep their places until a claim rebuilds the list.
    EXPECT_EQ(Ids(*panel), (std::vector<int>{1, 2, 3}));
    // `relay` is a local object, so it has to be taken off the message centre before the test
    // returns, or the next event would call into a dead one.
    msg.RemoveObserver(MsgType::TaskEvent, game::EventListenerDelegate(&relay, &Relay::On));
}

TEST_F(TaskPanelTest, AStaleRowOfATaskNoLongerClaimablePaysNothing) {
    Tasks({Progress(1, 7), Progress(2, 0)}, {});
    testing_support::MessageLog messages{MsgType::TaskComplete, MsgType::DiamondChange};
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    TaskDailyItem* row = Row(*panel, 1);
    ASSERT_TRUE(row->btn->interactable());
    // Claimed elsewhere while the row still offers it.
    TaskManager::Instance().ComplateTask(1);
    // Read after that claim, so the comparison covers only what the press itself pays.
    const int before = player().GetDiamond();
    EXPECT_TRUE(ClickOn(row->btn.get()));
    EXPECT_EQ(player().GetDiamond(), before);
    EXPECT_EQ(messages.Count(MsgType::TaskComplete), 0);
    EXPECT_EQ(messages.Count(MsgType::DiamondChange), 0);
    // The refused press still brings the row up to date, so it stops offering the reward.
    EXPECT_FALSE(row->btn->interactable());
}

TEST_F(TaskPanelTest, ATaskWithoutAGoalIsLeftOutWithOneLine) {
    json rows =
        json::array({Task(1, 1, TaskType::KillEnime, {5}, {20}), Task(2, 1, TaskType::UpPlayer, {}, {}),
                     Task(4, 1, TaskType::PassLevel, {}, {})});
    UseTables({{"TaskConfig", rows}});
    // Tasks 2 and 4 get stored progress like task 1, so their empty goal lists are the only thing
    // that sets them apart.
    player().SaveTasks("DailyTask", std::vector<TaskData>{Progress(1, 0), Progress(2, 0), Progress(4, 0)});
    TaskPanel* panel = Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Ids(*panel), (std::vector<int>{1}));
    int lines = 0;
    for (const auto& e : log().entries())
        lines += e.message.find("TaskPanel:") != std::string::npos ? 1 : 0;
    // Two tasks are left out but a single line is logged, so the message is not repeated for each
    // of them.
    EXPECT_EQ(lines, 1);
}

}  // namespace
