#pragma once

#include <memory>
#include <vector>

#include "account/Task.h"

// The requests waiting to be sent, in order; the first one is the one in
// flight. Main thread only; it lives in memory, so queued requests end with
// the process (kid changes stay flagged and event reports stay stored).
class RequestQueue {
public:
    static RequestQueue& Instance();

    // A task in STATE_NONE becomes STATE_ADD_IN_LIST; appended at the end.
    void AddTask(const std::shared_ptr<Task>& pTask);
    std::shared_ptr<Task> GetFirstTask() const;
    bool HaveTask() const { return !lstTasks.empty(); }
    bool ContainsTask(const std::shared_ptr<Task>& pTask) const;
    void RemoveTask(const std::shared_ptr<Task>& pTask);
    const std::vector<std::shared_ptr<Task>>& GetTaskList() const { return lstTasks; }
    void Clear() { lstTasks.clear(); }

private:
    RequestQueue() = default;
    std::vector<std::shared_ptr<Task>> lstTasks;
};
