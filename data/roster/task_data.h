// Persisted progress of one task; stored with the properties "id", "task_count" and "completeNum".
#pragma once

namespace game {

struct TaskData {
    int id = 0;
    int task_count = 0;   // the sum of every count received, never capped
    int completeNum = 0;  // claims made

    TaskData() = default;
    explicit TaskData(int taskId) : id(taskId) {}
};

}  // namespace game
