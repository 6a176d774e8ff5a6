/*
 * Checks which daily tasks are drawn, how progress is counted and when a reward can be claimed.
 * Each test puts its rows into the task table, some also put records into the save, and only then
 * is the TaskManager obtained, which builds its lists from both. Progress goes in through
 * AddTaskData by task type, and ComplateTask claims by id. To see what survives, a test saves,
 * drops the singletons and builds the manager again on the same file, as the same day or as a new
 * one.
 */
#include "data/roster/task_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/save/player_data.h"
#include "engine/time/random.h"
#include "tests/data/tables/table_fixture.h"

namespace {

using game::PlayerData;
using game::TaskData;
using game::TaskManager;
using game::TaskState;
using game::TaskType;

class TaskManagerTest : public testing_support::TableTest {
protected:
    void SetUp() override { PlayerData::Instance().SetKvsSetting("adult.kvs"); }

    static nlohmann::json Task(int id, int type, TaskType counts, std::vector<int> num) {
        // Each threshold needs a reward of its own, so the two lists have the same length.
        std::vector<int> reward(num.size(), 10);
        return Row("TaskConfig", {{"id", id},
                                  {"type", type},
                                  {"tasktype", static_cast<int>(counts)},
                                  {"num", num},
                                  {"reward_num", reward},
                                  {"tips", "{0}"}});
    }
    // Daily rows 1..daily counting kills with threshold 5, then achievements counting shaft levels.
    void Table(int daily, std::vector<std::vector<int>> achievements = {{10, 50}}) {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 1; i <= daily; ++i)
            rows.push_back(Task(i, 1, TaskType::KillEnime, {5}));
        // Achievement ids start at 100 to stay clear of the daily ids, which count from 1.
        int id = 100;
        for (auto& a : achievements)
            rows.push_back(Task(id++, 2, TaskType::UpMine, a));
        Put("TaskConfig", rows);
        // Without this, a table already loaded could be served from the cache instead of the rows
        // just put.
        engine::Resources::Get().ClearCache();
    }
    // A new run of the game over the same save.
    TaskManager& Restart(bool newDay) {
        // The order matters: the save is written before the reset drops the singletons, and the
        // file and the login flag are set before Instance() builds the manager, which decides then
        // whether to draw a new day. References to the earlier manager or its tasks are no longer
        // valid afterwards.
        PlayerData::Instance().SaveAllData();
        game::SingletonRegistry::ResetAllForTests();
        PlayerData::Instance().SetKvsSetting("adult.kvs");
        PlayerData::Instance().IsFirstLogin = newDay;
        return TaskManager::Instance();
    }
    // The ids keep the order of the list, which the tests on drawing and on repeated ids compare.
    static std::vector<int> DailyIds(const TaskManager& tm) {
        std::vector<int> ids;
        for (const auto& d : tm.dailyDatas())
            ids.push_back(d.id);
        return ids;
    }
};

TEST_F(TaskManagerTest, FirstStartDrawsTheFirstDailyRowsInARandomOrder) {
    Table(10);
    PlayerData::Instance().IsFirstLogin = true;
    engine::Random::InitState(5);
    auto& tm = TaskManager::Instance();
    auto ids = DailyIds(tm);
    // Ten rows are on offer, yet the day's four are the first four; chance decides only their
    // order.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{1, 2, 3, 4}));
    auto stored = PlayerData::Instance().GetTasks("DailyTask");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), 4u);
    // An achievement gets no record until something counts toward it, so nothing is stored and
    // Data() below is null.
    EXPECT_FALSE(PlayerData::Instance().GetTasks("AchievementTask").has_value());
    // Achievements first, then today's tasks.
    ASSERT_EQ(tm.Tasks().size(), 5u);
    EXPECT_EQ(tm.Tasks()[0]->State(), TaskState::Achievement);
    EXPECT_EQ(tm.Tasks()[0]->Data(), nullptr);

    // The same seed draws the same order.
    std::vector<int> again;
    for (int run = 0; run < 2; ++run) {
        // Seeded before the restart, because the draw happens while the manager is being built.
        engine::Random::InitState(5);
        again = DailyIds(Restart(true));
    }
    EXPECT_EQ(again, ids);
}

TEST_F(TaskManagerTest, DailySetsAcrossRestarts) {
    struct Case {
        const char* name;
        int dailyRows;
        std::vector<int> stored;  // ids stored as today's tasks before the restart
        bool newDay;
        std::set<int> want;
    };
    // In the second case the table has rows 1 to 10, so the stored 12 is gone. 9, 1 and 2 stay,
    // and the first row not among them is 3, giving 9, 1, 2, 3. In the last case only two rows
    // exist, so the day has two tasks.
    const Case cases[] = {
        {"same-day restart keeps the set", 10, {3, 1, 4, 2}, false, {1, 2, 3, 4}},
        {"a removed row is replaced by the first daily row not in the list",
         10,
         {9, 1, 12, 2},
         false,
         {9, 1, 2, 3}},
        {"a new day draws anew", 10, {9, 8, 7, 6}, true, {1, 2, 3, 4}},
        {"fewer daily rows than the day's count", 2, {}, true, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table(c.dailyRows);
        std::vector<TaskData> stored;
        for (int id : c.stored) {
            TaskData d(id);
            d.task_count = id;  // progress to keep
            stored.push_back(d);
        }
        PlayerData::Instance().SaveTasks("DailyTask", stored);
        auto& tm = Restart(c.newDay);
        auto ids = DailyIds(tm);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), c.want);
        EXPECT_EQ(ids.size(), c.want.size());
        for (const auto& d : tm.dailyDatas()) {
            // The stored progress equals the id, so a kept task shows its own id. A task that was
            // drawn, such as 3 in the second case, must start from 0.
            bool kept = !c.newDay && std::count(c.stored.begin(), c.stored.end(), d.id);
            EXPECT_EQ(d.task_count, kept ? d.id : 0) << "task " << d.id;
        }
    }
}

TEST_F(TaskManagerTest, AchievementsClaimStageByStageOnTheirTotal) {
    Table(4);
    auto& tm = TaskManager::Instance();
    auto* a = tm.Find(100);
    ASSERT_NE(a, nullptr);
    // The thresholds are 10 and 50, so a total of 60 covers both stages at once. Each claim still
    // takes only one: the first moves the index from 0 to 1, the second completes the achievement.
    tm.AddTaskData(TaskType::UpMine, 60);
    ASSERT_NE(a->Data(), nullptr);
    EXPECT_EQ(a->TaskCount(), 60);
    EXPECT_TRUE(a->CanComplate());
    EXPECT_TRUE(tm.HasAchievementComplate());
    tm.ComplateTask(100);
    EXPECT_EQ(a->Index(), 1);
    EXPECT_TRUE(a->CanComplate());  // 60 is past 50 as well
    tm.ComplateTask(100);
    EXPECT_TRUE(a->Complate());
    EXPECT_FALSE(a->CanComplate());
    EXPECT_FALSE(tm.HasAchievementComplate());
    tm.ComplateTask(100);  // nothing more to claim
    // The claim count stays at the number of stages, so a claim too many can't push it past the
    // end.
    EXPECT_EQ(a->Data()->completeNum, 2);
    auto stored = PlayerData::Instance().GetTasks("AchievementTask");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)[0].completeNum, 2);
}

TEST_F(TaskManagerTest, ADailyTaskPaysOnceAlsoAfterARestart) {
    // A daily row with two thresholds (the data set has one): its stage stays 0, so the claim count of 1
    // never matches it again.
    Put("TaskConfig",
        nlohmann::json::array({Task(1, 1, TaskType::KillEnime, {5, 10}), Task(2, 1, TaskType::KillEnime, {5}),
                               Task(3, 1, TaskType::KillEnime, {5}), Task(4, 1, TaskType::KillEnime, {5})}));
    auto& tm = TaskManager::Instance();
    // Eight kills pass the first threshold of 5 but not the second of 10.
    tm.AddTaskData(TaskType::KillEnime, 8);
    auto* t = tm.Find(1);
    EXPECT_EQ(t->TaskCount(), 8);
    EXPECT_TRUE(tm.HasDailyComplate());
    tm.ComplateTask(1);
    EXPECT_TRUE(t->Complate());
    EXPECT_FALSE(t->CanComplate());
    // The total is now 28, past 10 as well, and the task must still not pay a second time.
    tm.AddTaskData(TaskType::KillEnime, 20);
    EXPECT_FALSE(t->CanComplate());
    auto& again = Restart(false);
    EXPECT_EQ(again.Find(1)->Index(), 0);
    // The count of 28 and the stage of 0 would meet the threshold of 5 again, so only the stored
    // claim keeps the reward from being paid twice.
    EXPECT_FALSE(again.Find(1)->CanComplate());
    EXPECT_EQ(again.Find(1)->TaskCount(), 28);
}

TEST_F(TaskManagerTest, ClaimBitsFollowEveryKind) {
    Table(4);
    auto& tm = TaskManager::Instance();
    EXPECT_FALSE(tm.HasDailyComplate());
    EXPECT_FALSE(tm.HasAchievementComplate());
    // Five kills finish all four daily tasks, and ten shaft levels reach the achievement's first
    // stage. After that claim the next stage asks for 50, so its bit goes out although the
    // achievement isn't complete.
    tm.AddTaskData(TaskType::KillEnime, 5);
    tm.AddTaskData(TaskType::UpMine, 10);
    EXPECT_TRUE(tm.HasDailyComplate());
    EXPECT_TRUE(tm.HasAchievementComplate());
    for (int id : {1, 2, 3, 4, 100})
        tm.ComplateTask(id);
    EXPECT_FALSE(tm.HasDailyComplate());
    EXPECT_FALSE(tm.HasAchievementComplate());
    tm.AddTaskData(TaskType::BuyDiamond, 3);  // nobody counts it: nothing changes
    EXPECT_FALSE(tm.HasDailyComplate());
}

TEST_F(TaskManagerTest, RepeatedIdsInASaveAreSkipped) {
    Table(4);
    std::vector<TaskData> stored{TaskData(1), TaskData(1), TaskData(2)};
    // The two records of task 1 differ in progress, so the 3 read back below shows that the first
    // one is kept and the 99 dropped.
    stored[0].task_count = 3;
    stored[1].task_count = 99;
    PlayerData::Instance().SaveTasks("DailyTask", stored);
    std::vector<TaskData> achievements{TaskData(100), TaskData(100)};
    PlayerData::Instance().SaveTasks("AchievementTask", achievements);
    auto& tm = Restart(false);
    auto ids = DailyIds(tm);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], 1);  // the stored ones first, then the two drawn
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(tm.Find(1)->TaskCount(), 3);
    EXPECT_EQ(tm.achievementDatas().size(), 1u);
    // One line for the repeated daily id and one for the repeated achievement.
    EXPECT_EQ(log().Count(engine::LogType::Error, "twice"), 2);
}

TEST_F(TaskManagerTest, TaskRecordsStayPutWhileTheListsGrow) {
    // Sixty achievements of one stage each, enough for the list of records to grow many times
    // while tasks already refer to the earlier ones.
    std::vector<std::vector<int>> many(60, std::vector<int>{1});
    Table(4, many);
    auto& tm = TaskManager::Instance();
    tm.AddTaskData(TaskType::UpMine, 10);  // every achievement gets its record now, one after another
    for (auto* t : tm.Tasks()) {
        ASSERT_NE(t->Data(), nullptr);
        // The daily tasks count kills, so the ten shaft levels don't show in them.
        if (t->State() != TaskState::Achievement) continue;
        // A record that had moved, or been mixed up with a neighbour's, would show here as a wrong
        // id or count.
        EXPECT_EQ(t->Data()->id, t->ID());
        EXPECT_EQ(t->TaskCount(), 10);
    }
    EXPECT_EQ(tm.achievementDatas().size(), 60u);
}

}  // namespace
