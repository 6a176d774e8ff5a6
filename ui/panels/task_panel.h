// The task panel (layer 4, mask, opened by the display's task button): daily tasks and achievements on two
// tabs, each row its goal, progress and diamond reward, and a claim for a finished stage.
//
// The panel always opens on the Daily tab. A tab shows, in the store's order and then stably sorted by key
// (claimable -1, in progress 0, finished 1): every daily task (finished ones included) or every achievement
// not yet finished. A task whose table row is missing, or whose row has no goal, is left out with one
// warning line per list build.
//
// While enabled the panel listens to `TaskEvent` at priority 1, after the world's relay to the store (0), so
// the rows read the store's new counts; and to `TaskComplete` at 0, which rebuilds the list. A press on the
// tab already shown does nothing.
//
// A row keeps its task's id, not the store's record, and asks the store again at every use. Its claim pays
// only while the task is claimable at the click (a stale row pays nothing), then claims in the store and
// sends `TaskComplete` and `DiamondChange`. `can_get_img` covers the claim button whenever the task is not
// claimable; `complete_img` marks a finished daily task.
#pragma once

#include <any>
#include <vector>

#include "data/roster/task_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/component_pool.h"

namespace game {

class TaskPanel;

class TaskDailyItem : public engine::Component {
public:
    engine::Handle<engine::Image> task_img;
    engine::Handle<engine::Text> des;
    engine::Handle<engine::Text> all;
    engine::Handle<engine::Text> diamond;
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::GameObject> complete_img;
    engine::Handle<engine::GameObject> can_get_img;

    // The task this row shows (null when the store no longer has it).
    TaskManager::RuntimeTaskData* data() const;
    int taskId() const { return taskId_; }

    void Init(TaskPanel* panel, const TaskManager::RuntimeTaskData* task);
    void Refresh();
    // The claim button.
    void OnTaskComplete();

    // The goal and the reward of the task's current stage (0 without a row or a stage).
    static int Goal(const TaskManager::RuntimeTaskData& task);
    static int Reward(const TaskManager::RuntimeTaskData& task);

private:
    engine::Handle<TaskPanel> task_panel;
    int taskId_ = 0;
};

class TaskPanel : public Vessmark::BaseUI {
public:
    TaskState tasktag = TaskState::Daily;
    // The row template (inactive, under the scroll view's content).
    engine::Handle<TaskDailyItem> daily;
    engine::Handle<engine::Button> daily_btn;
    engine::Handle<engine::Button> achievement_btn;
    engine::Handle<engine::GameObject> daily_red_point;
    engine::Handle<engine::GameObject> achievement_red_point;

    // The rows shown, in display order.
    const std::vector<engine::Handle<TaskDailyItem>>& items() const { return items_; }
    const ComponentPool<TaskDailyItem>& pool() const { return pool_; }

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    // As the show without the base show (no caller).
    void Init();
    void Refresh();
    void OnDaily();
    void OnAchievenment();
    void Clear();
    void RefreshList();
    void RefreshRedPoint();
    void RefreshButton();
    // The close button.
    void Close();

    // The sort key of a task: -1 claimable, 1 finished, 0 otherwise.
    static int SortKey(const TaskManager::RuntimeTaskData& task);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTaskEvent(MsgType type, const MsgArgs& args);
    void OnTaskComplete(MsgType type, const MsgArgs& args);
    void FitContent();
    // Every shown row back to the pool, still on (parked until the list is built).
    void Recycle();

    ComponentPool<TaskDailyItem> pool_;
    std::vector<engine::Handle<TaskDailyItem>> items_;
    std::vector<engine::Handle<TaskDailyItem>> parked_;
    std::vector<TaskManager::RuntimeTaskData*> scratch_;
};

}  // namespace game
