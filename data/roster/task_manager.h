// Daily tasks and achievements: what each counts, its progress and its claims.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/roster/task_data.h"
#include "data/tables/config_records.h"
#include "foundation/messaging/task_type.h"
#include "foundation/utility/singleton.h"

namespace game {

enum class TaskState { None = 0, Daily = 1, Achievement = 2 };

class TaskManager : public Singleton<TaskManager> {
public:
    // One task as the game sees it.
    class RuntimeTaskData {
    public:
        RuntimeTaskData(int id, const TaskConfig* cfg) : id_(id), cfg_(cfg) {}

        int ID() const { return id_; }
        const TaskConfig* Cfg() const { return cfg_; }
        int Index() const { return index_; }
        TaskData* Data() const { return data_; }
        // Daily tasks stay on their one stage; an achievement resumes at its next unclaimed stage.
        void SetData(TaskData* data);
        int TaskCount() const { return data_ ? data_->task_count : 0; }
        TaskState State() const { return static_cast<TaskState>(cfg_->type); }
        TaskType GetTaskType() const { return static_cast<TaskType>(cfg_->tasktype); }
        int Thresholds() const { return static_cast<int>(cfg_->num.size()); }
        bool CanComplate() const;
        bool Complate() const;
        // Claims one stage.
        void CompalteTask();

    private:
        int id_;
        const TaskConfig* cfg_;
        TaskData* data_ = nullptr;
        int index_ = 0;
    };

    TaskManager();

    void AddTaskData(TaskType type, int count);
    void ComplateTask(int id);

    // Every task of today's set and every achievement: achievements in table order, then the daily tasks.
    const std::vector<RuntimeTaskData*>& Tasks() const { return order_; }
    RuntimeTaskData* Find(int id) const;
    bool HasDailyComplate() const { return (hasComplate & 2) != 0; }
    bool HasAchievementComplate() const { return (hasComplate & 4) != 0; }

    const std::deque<TaskData>& dailyDatas() const { return dailyDatas_; }
    const std::deque<TaskData>& achievementDatas() const { return achievementDatas_; }

private:
    RuntimeTaskData* Add(int id, const TaskConfig* cfg, TaskData* data);
    void SavaData();
    void CheckComplate();

    std::vector<std::unique_ptr<RuntimeTaskData>> tasks_;
    std::vector<RuntimeTaskData*> order_;
    std::unordered_map<int, RuntimeTaskData*> byId_;
    std::map<TaskType, std::vector<RuntimeTaskData*>> taskGroup;
    // Deques: a runtime task points at its record while the lists grow.
    std::deque<TaskData> dailyDatas_;
    std::deque<TaskData> achievementDatas_;
    int hasComplate = 0;
    int modify = 0;
};

}  // namespace game
