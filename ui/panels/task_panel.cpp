/*
 * Builds the list of the chosen tab from the records in `TaskManager`, using pooled rows, and pays
 * a row's diamonds when it is claimed. A build recycles the old rows, filters and sorts the tasks,
 * binds a row to each and switches off the rows left over. A claim sends `TaskComplete`, which the
 * enabled panel answers with a new build, while `TaskEvent` only refreshes the rows in place.
 * Record pointers are kept for no longer than one build or call; what lasts in a row is the task
 * id.
 */
#include "ui/panels/task_panel.h"

#include <algorithm>
#include <string>

#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/scroll_column.h"

namespace game {

namespace {

template <void (TaskPanel::*M)()>
void Call(TaskPanel& p, const std::vector<std::string>&) {
    (p.*M)();
}

// Entry i of a stage list, the last one past its end, 0 when empty.
int Entry(const std::vector<int>& list, int i) {
    // The empty case has to leave first: `std::clamp` with an upper bound of -1 below its lower
    // bound of 0 is undefined. For {10, 20, 50}, index 1 gives 20 and index 5 gives 50.
    if (list.empty()) return 0;
    return list[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(list.size()) - 1))];
}

void SetShown(const engine::Handle<engine::GameObject>& h, bool on) {
    if (engine::GameObject* go = h.get()) go->SetActive(on);
}

}  // namespace

ENGINE_REGISTRATION(TaskPanel) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<TaskDailyItem>("TaskDailyItem")
        .Field("task_img", &TaskDailyItem::task_img)
        .Field("des", &TaskDailyItem::des)
        .Field("all", &TaskDailyItem::all)
        .Field("diamond", &TaskDailyItem::diamond)
        .Field("btn", &TaskDailyItem::btn)
        .Field("complete_img", &TaskDailyItem::complete_img)
        .Field("can_get_img", &TaskDailyItem::can_get_img)
        .Method("OnTaskComplete", 0,
                [](TaskDailyItem& row, const std::vector<std::string>&) { row.OnTaskComplete(); });
    r.Component<TaskPanel>("TaskPanel")
        .Base<Vessmark::BaseUI>()
        .Field("daily", &TaskPanel::daily)
        .Field("daily_btn", &TaskPanel::daily_btn)
        .Field("achievement_btn", &TaskPanel::achievement_btn)
        .Field("daily_red_point", &TaskPanel::daily_red_point)
        .Field("achievement_red_point", &TaskPanel::achievement_red_point)
        .Method("OnDaily", 0, &Call<&TaskPanel::OnDaily>)
        .Method("OnAchievenment", 0, &Call<&TaskPanel::OnAchievenment>)
        .Method("Close", 0, &Call<&TaskPanel::Close>);
}

// ---- one row -------------------------------------------------------------------------------------------

int TaskDailyItem::Goal(const TaskManager::RuntimeTaskData& task) {
    // Goal and reward are picked with the same stage index, so the text and the payment belong to
    // the same stage. If one list is shorter, its last entry serves the later stages.
    return task.Cfg() ? Entry(task.Cfg()->num, task.Index()) : 0;
}

int TaskDailyItem::Reward(const TaskManager::RuntimeTaskData& task) {
    return task.Cfg() ? Entry(task.Cfg()->reward_num, task.Index()) : 0;
}

TaskManager::RuntimeTaskData* TaskDailyItem::data() const {
    // Id 0 marks a row bound to no task, and the store is not asked for it.
    return taskId_ ? TaskManager::Instance().Find(taskId_) : nullptr;
}

void TaskDailyItem::Init(TaskPanel* panel, const TaskManager::RuntimeTaskData* task) {
    task_panel = engine::Handle<TaskPanel>(panel);
    taskId_ = task ? task->ID() : 0;
    // A pooled row may last have shown a finished daily task. `Refresh` only ever switches this
    // mark on, so it has to be switched off here.
    SetShown(complete_img, false);
    const TaskConfig* cfg = task ? task->Cfg() : nullptr;
    if (!cfg) return;
    if (engine::Image* img = task_img.get()) img->sprite = engine::Resources::Load<engine::Sprite>(cfg->icon);
    if (engine::Text* t = diamond.get()) t->text = std::to_string(Reward(*task));
    if (engine::Text* t = des.get()) t->text = FormatText(cfg->tips, Goal(*task));
    Refresh();
}

void TaskDailyItem::Refresh() {
    const TaskManager::RuntimeTaskData* task = data();
    if (!task || !task->Cfg()) return;
    const int goal = Goal(*task);
    // Progress is capped at the goal: a count of 12 against a goal of 10 reads "10 / 10".
    if (engine::Text* t = all.get())
        t->text = std::to_string(std::min(task->TaskCount(), goal)) + " / " + std::to_string(goal);
    const bool claimable = task->CanComplate();
    if (engine::Button* b = btn.get()) b->SetInteractable(claimable);
    if (task->Complate() && task->State() == TaskState::Daily) SetShown(complete_img, true);
    SetShown(can_get_img, !claimable);
}

void TaskDailyItem::OnTaskComplete() {
    // The button goes off before the checks, so a refused claim leaves it off until the next
    // `Refresh` sets it from the task's state.
    if (engine::Button* b = btn.get()) b->SetInteractable(false);
    // Pay only what the store will claim: a row left over from an earlier state pays nothing.
    TaskManager::RuntimeTaskData* task = data();
    if (!task || !task->CanComplate()) return;
    // The reward is read before the store claims the task, so the amount is that of the stage
    // being claimed even if the claim changes the record's index.
    PlayerData::Instance().AddDiamond(Reward(*task));
    TaskManager::Instance().ComplateTask(task->ID());
    auto& msg = MsgCenter::Instance();
    // Sent after the store's claim, because the panel's handler rebuilds the list from the store.
    // That rebuild can bind this very row to another task, so nothing after this line should read
    // the row or `task`.
    msg.SendMsg(MsgType::TaskComplete);
    msg.SendMsg(MsgType::DiamondChange);
}

// ---- the panel -----------------------------------------------------------------------------------------

int TaskPanel::SortKey(const TaskManager::RuntimeTaskData& task) {
    // Tested first, so a finished task sorts last whatever `CanComplate` says.
    if (task.Complate()) return 1;
    if (task.CanComplate()) return -1;
    return 0;
}

void TaskPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    // The row from the template is switched off before it becomes the pool's source, so it does
    // not appear as an extra, unbound row in the list.
    if (TaskDailyItem* row = daily.get()) {
        row->gameObject()->SetActive(false);
        pool_.CreatePool(row);
    }
}

void TaskPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    Init();
}

void TaskPanel::Init() {
    // The tag must be set before `Refresh`, since both the list filter and the look of the tab
    // buttons depend on it.
    tasktag = TaskState::Daily;
    Refresh();
}

void TaskPanel::Refresh() {
    RefreshList();
    RefreshRedPoint();
    RefreshButton();
}

void TaskPanel::OnDaily() {
    if (tasktag == TaskState::Daily) return;
    tasktag = TaskState::Daily;
    Refresh();
}

void TaskPanel::OnAchievenment() {
    if (tasktag == TaskState::Achievement) return;
    tasktag = TaskState::Achievement;
    Refresh();
}

void TaskPanel::Close() {
    Hide();
}

void TaskPanel::OnEnable() {
    auto& msg = MsgCenter::Instance();
    // After the world hands the event to the store, so the rows see the new counts.
    msg.RegisterObserver(MsgType::TaskEvent, EventListenerDelegate(this, &TaskPanel::OnTaskEvent), 1);
    msg.RegisterObserver(MsgType::TaskComplete, EventListenerDelegate(this, &TaskPanel::OnTaskComplete), 0);
}

void TaskPanel::OnDisable() {
    auto& msg = MsgCenter::Instance();
    // Each removal builds a new delegate, so object and method must match those registered in
    // `OnEnable`; change the two together.
    msg.RemoveObserver(MsgType::TaskEvent, EventListenerDelegate(this, &TaskPanel::OnTaskEvent));
    msg.RemoveObserver(MsgType::TaskComplete, EventListenerDelegate(this, &TaskPanel::OnTaskComplete));
}

void TaskPanel::OnTaskEvent(MsgType, const MsgArgs&) {
    RefreshRedPoint();
    // Rows keep their task and their place here: one that becomes claimable moves to the top only
    // at the next list build.
    for (const auto& h : items_) {
        if (TaskDailyItem* row = h.get()) row->Refresh();
    }
}

void TaskPanel::OnTaskComplete(MsgType, const MsgArgs&) {
    // Unlike a tab change, this switches every row off and empties `parked_` first, so the build
    // that follows starts with nothing to recycle. The tab buttons are left alone, as the tab
    // stays the same.
    Clear();
    RefreshList();
    RefreshRedPoint();
}

void TaskPanel::Clear() {
    Recycle();
    for (const auto& h : parked_) {
        if (TaskDailyItem* row = h.get()) row->gameObject()->SetActive(false);
    }
    parked_.clear();
}

void TaskPanel::Recycle() {
    for (const auto& h : items_) {
        TaskDailyItem* row = h.get();
        // Only rows the pool takes back are parked; the others merely drop out of `items_`.
        if (row && pool_.Recycle(row)) parked_.push_back(h);
    }
    items_.clear();
}

void TaskPanel::RefreshList() {
    // Rows back to the pool stay on while the list is built: most are handed out again at once, and only
    // those left over are switched off.
    Recycle();
    scratch_.clear();
    int skipped = 0;
    for (TaskManager::RuntimeTaskData* t : TaskManager::Instance().Tasks()) {
        // This test comes before the tab filter, so the warning counts such tasks of both tabs,
        // whichever is shown.
        if (!t->Cfg() || t->Thresholds() == 0) {
            ++skipped;
            continue;
        }
        if (t->State() != tasktag) continue;
        if (tasktag == TaskState::Achievement && t->Complate()) continue;
        scratch_.push_back(t);
    }
    if (skipped > 0)
        engine::Debug::LogWarning("TaskPanel: " + std::to_string(skipped) +
                                  " task(s) without a table row left out");
    // Tasks A, B, C, D with keys 0, 1, -1, 0 come out as C, A, D, B; the stable sort keeps A
    // before D as in the store.
    std::stable_sort(scratch_.begin(), scratch_.end(),
                     [](const auto* a, const auto* b) { return SortKey(*a) < SortKey(*b); });
    int index = 0;
    for (const TaskManager::RuntimeTaskData* t : scratch_) {
        TaskDailyItem* row = pool_.Spawn();
        // If the pool gives no row, the build ends with the rows made so far, and the clean-up
        // below still runs.
        if (!row) break;
        row->Init(this, t);
        // A reused row still sits where its last use put it, so each one is placed again to follow
        // the sorted order.
        row->transform()->SetSiblingIndex(index++);
        row->gameObject()->SetActive(true);
        items_.emplace_back(row);
    }
    scratch_.clear();
    for (const auto& h : parked_) {
        TaskDailyItem* row = h.get();
        // If 8 rows were parked and 5 of them were spawned again, the other 3 are switched off
        // here. The check is needed because `parked_` still lists the reused ones.
        if (row && !pool_.IsHandedOut(row)) row->gameObject()->SetActive(false);
    }
    parked_.clear();
    FitContent();
}

// The scroll view's content holds the rows one under the other; it grows to hold them all.
void TaskPanel::FitContent() {
    // Counts the rows actually spawned, so it must run after `items_` is filled.
    if (TaskDailyItem* row = daily.get()) FitColumnOf(row->transform(), static_cast<int>(items_.size()));
}

void TaskPanel::RefreshRedPoint() {
    const TaskManager& tasks = TaskManager::Instance();
    // Both points come from the store, not from the rows, so the hidden tab's point is kept up to
    // date too.
    SetShown(daily_red_point, tasks.HasDailyComplate());
    SetShown(achievement_red_point, tasks.HasAchievementComplate());
}

void TaskPanel::RefreshButton() {
    const bool onDaily = tasktag == TaskState::Daily;
    auto look = [](const engine::Handle<engine::Button>& h, bool selected) {
        engine::Button* b = h.get();
        if (!b) return;
        engine::Transform* t = b->transform();
        // The first child is the selected look and the second the unselected one; a button with
        // fewer children just lacks that look.
        if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(selected);
        if (t->childCount() > 1) t->GetChild(1)->gameObject()->SetActive(!selected);
    };
    look(daily_btn, onDaily);
    look(achievement_btn, !onDaily);
}

}  // namespace game
