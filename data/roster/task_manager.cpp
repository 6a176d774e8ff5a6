/*
 * Joins the task table with the saved progress records, counts events into every task of a type
 * and moves a task on when one of its stages is claimed. The constructor loads and trims the two
 * record deques before runtime tasks take pointers into them; afterwards records are only
 * appended. AddTaskData and ComplateTask change records, mark the touched list in modify, save
 * through SavaData and then let CheckComplate refresh the claim flags.
 */
#include "data/roster/task_manager.h"

#include <algorithm>
#include <climits>
#include <set>

#include <fmt/format.h>

#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "data/tables/game_other_config.h"
#include "engine/core/log.h"
#include "engine/time/random.h"

namespace game {

namespace {
constexpr const char* kDaily = "DailyTask";
constexpr const char* kAchievement = "AchievementTask";

std::vector<TaskData> ToVector(const std::deque<TaskData>& d) {
    return {d.begin(), d.end()};
}

// Keeps the first record of each id; a repeated id in a save would count and pay twice.
std::deque<TaskData> WithoutDuplicates(const std::vector<TaskData>& list, const char* key) {
    std::deque<TaskData> out;
    std::set<int> seen;
    for (const auto& t : list) {
        if (!seen.insert(t.id).second) {
            engine::Debug::LogError(fmt::format("{} holds task {} twice; the second is skipped", key, t.id));
            continue;
        }
        out.push_back(t);
    }
    return out;
}
}  // namespace

void TaskManager::RuntimeTaskData::SetData(TaskData* data) {
    data_ = data;
    if (!data_) return;
    // With three thresholds, completeNum 1 resumes at index 1, while completeNum 3 is held at
    // index 2, the last stage. The outer max turns the -1 of an empty threshold list into 0.
    index_ = State() == TaskState::Daily ? 0 : std::max(0, std::min(data_->completeNum, Thresholds() - 1));
}

bool TaskManager::RuntimeTaskData::CanComplate() const {
    // A stage is open only while the index equals the number of claims. A daily task stays at
    // index 0, so its first claim makes completeNum 1 and closes it; a finished achievement of
    // three stages has index 2 against 3 claims. The empty-list check keeps the lookup below in
    // range.
    if (!data_ || index_ != data_->completeNum || Thresholds() == 0) return false;
    int at = State() == TaskState::Daily ? 0 : index_;
    // The count is a running total that claims do not reduce: with thresholds 10 and 50, a count
    // of 60 opens the second stage as soon as the first is claimed.
    return data_->task_count >= cfg_->num[static_cast<size_t>(at)];
}

bool TaskManager::RuntimeTaskData::Complate() const {
    if (!data_) return false;
    if (State() == TaskState::Daily) return data_->completeNum > 0;
    return data_->completeNum >= Thresholds();
}

void TaskManager::RuntimeTaskData::CompalteTask() {
    if (State() == TaskState::Achievement && index_ + 1 < Thresholds()) ++index_;
    if (data_ && data_->completeNum < INT_MAX) ++data_->completeNum;
}

TaskManager::TaskManager() {
    auto& pd = PlayerData::Instance();
    auto rows = Vessmark::ConfigMgr::Instance().GetAllConfig<TaskConfig>();
    std::unordered_map<int, const TaskConfig*> byRow;
    for (const TaskConfig* r : rows)
        byRow[r->id] = r;

    // The day roll-over sets IsFirstLogin, so it has to run before this constructor; the null list
    // makes GetTasks below return nothing, and a whole new set is drawn.
    if (pd.IsFirstLogin) pd.SaveTasks(kDaily, std::nullopt);

    // Achievements, in table order, with their progress when they have any.
    achievementDatas_ =
        WithoutDuplicates(pd.GetTasks(kAchievement).value_or(std::vector<TaskData>{}), kAchievement);
    for (const TaskConfig* r : rows) {
        if (r->type != static_cast<int>(TaskState::Achievement)) continue;
        TaskData* data = nullptr;
        for (auto& d : achievementDatas_) {
            if (d.id == r->id) data = &d;
        }
        Add(r->id, r, data);
    }

    // Today's daily tasks: keep the stored ones whose rows still exist, draw the missing ones.
    const int showDaily = GameOtherConfig::Instance()->show_daily;
    int missing = showDaily;
    if (auto stored = pd.GetTasks(kDaily)) {
        dailyDatas_ = WithoutDuplicates(*stored, kDaily);
        // Dropping records of vanished rows keeps byRow.at below from throwing. It happens before
        // any pointer into the deque is taken, because erasing moves records.
        std::erase_if(dailyDatas_, [&](const TaskData& d) { return !byRow.count(d.id); });
        missing = showDaily - static_cast<int>(dailyDatas_.size());
    }
    // With show_daily at 5 and 3 records left, 2 are drawn; when more are stored than shown,
    // missing is negative and the stored ones all stay.
    if (missing > 0) {
        std::vector<const TaskConfig*> candidates;
        for (const TaskConfig* r : rows) {
            if (r->type != static_cast<int>(TaskState::Daily)) continue;
            bool taken = std::any_of(dailyDatas_.begin(), dailyDatas_.end(),
                                     [&](const TaskData& d) { return d.id == r->id; });
            if (!taken) candidates.push_back(r);
        }
        int k = std::min(missing, static_cast<int>(candidates.size()));
        // The draw stays within the first k candidates: the new tasks are those, in a random order.
        for (int i = 0; i < k; ++i) {
            int j = engine::Random::Range(i, k);
            std::swap(candidates[static_cast<size_t>(i)], candidates[static_cast<size_t>(j)]);
            dailyDatas_.emplace_back(candidates[static_cast<size_t>(i)]->id);
        }
        pd.SaveTasks(kDaily, ToVector(dailyDatas_));
    }
    for (auto& d : dailyDatas_)
        Add(d.id, byRow.at(d.id), &d);

    for (RuntimeTaskData* t : order_)
        taskGroup[t->GetTaskType()].push_back(t);
    CheckComplate();
}

TaskManager::RuntimeTaskData* TaskManager::Add(int id, const TaskConfig* cfg, TaskData* data) {
    tasks_.push_back(std::make_unique<RuntimeTaskData>(id, cfg));
    RuntimeTaskData* t = tasks_.back().get();
    t->SetData(data);
    order_.push_back(t);
    byId_[id] = t;
    return t;
}

TaskManager::RuntimeTaskData* TaskManager::Find(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void TaskManager::AddTaskData(TaskType type, int count) {
    if (auto it = taskGroup.find(type); it != taskGroup.end()) {
        for (RuntimeTaskData* t : it->second) {
            if (t->State() == TaskState::Daily) {
                modify |= 2;
            } else if (!t->Data()) {
                // An achievement gets its record on the first count. Appending to the deque leaves
                // the records that other tasks point at in place.
                achievementDatas_.emplace_back(t->ID());
                t->SetData(&achievementDatas_.back());
                modify |= 4;
            }
            if (TaskData* d = t->Data()) {
                d->task_count = static_cast<int>(
                    std::clamp<int64_t>(static_cast<int64_t>(d->task_count) + count, INT_MIN, INT_MAX));
            }
        }
    }
    SavaData();
    CheckComplate();
}

void TaskManager::ComplateTask(int id) {
    RuntimeTaskData* t = Find(id);
    if (!t || !t->CanComplate()) return;
    t->CompalteTask();
    modify |= t->State() == TaskState::Daily ? 2 : 4;
    SavaData();
    CheckComplate();
}

void TaskManager::SavaData() {
    auto& pd = PlayerData::Instance();
    if (modify & 2) pd.SaveTasks(kDaily, ToVector(dailyDatas_));
    if (modify & 4) pd.SaveTasks(kAchievement, ToVector(achievementDatas_));
}

void TaskManager::CheckComplate() {
    hasComplate = 0;
    for (RuntimeTaskData* t : order_) {
        // Daily gives bit 2 and Achievement bit 4, as in modify; once both are set (6) the
        // remaining tasks cannot change the answer.
        if (t->CanComplate()) hasComplate |= 1 << static_cast<int>(t->State());
        if ((hasComplate & 6) == 6) break;
    }
}

}  // namespace game
