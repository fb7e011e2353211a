/*
 * Holds the waiting requests in a vector of shared pointers, so a task is found and removed by
 * identity, not by content.
 */
#include "account/RequestQueue.h"

#include <algorithm>

RequestQueue& RequestQueue::Instance() {
    static RequestQueue instance;
    return instance;
}

void RequestQueue::AddTask(const std::shared_ptr<Task>& pTask) {
    // A task that already has another state keeps it when it is added.
    if (pTask->state == ConstantRequest::STATE_NONE) pTask->state = ConstantRequest::STATE_ADD_IN_LIST;
    lstTasks.push_back(pTask);
}

std::shared_ptr<Task> RequestQueue::GetFirstTask() const { return lstTasks.empty() ? nullptr : lstTasks.front(); }

bool RequestQueue::ContainsTask(const std::shared_ptr<Task>& pTask) const {
    return std::find(lstTasks.begin(), lstTasks.end(), pTask) != lstTasks.end();
}

void RequestQueue::RemoveTask(const std::shared_ptr<Task>& pTask) {
    lstTasks.erase(std::remove(lstTasks.begin(), lstTasks.end(), pTask), lstTasks.end());
}
