#include "account/TaskManager.h"

#include "account/AccountManager.h"
#include "account/RequestQueue.h"
#include "account/Task.h"
#include "engine/FrameServices.h"
#include "engine/Time.h"

TaskManager& TaskManager::Instance() {
    static TaskManager instance;
    return instance;
}

TaskManager::TaskManager() {
    asyncHttpRequest.taskManager = this;
    FrameServices::Add(kServiceName, [this] { Update(Time::deltaTime); });
}

void TaskManager::AddTaskToExecute(const std::shared_ptr<Task>& pTask) {
    RequestQueue::Instance().AddTask(pTask);
    PerformTask();
}

void TaskManager::PerformTask() {
    const auto first = RequestQueue::Instance().GetFirstTask();
    if (!first || first->state != ConstantRequest::STATE_ADD_IN_LIST || asyncHttpRequest.Busy()) return;
    // A chain carries drawings that the account file must hold before the
    // server has them: it waits (a frame at a time) for the saves on their way.
    if (first->typeTask == ::TypeTask::TASK_CHAIN && AccountManager::Instance().SavesOnTheirWay()) return;
    first->state = ConstantRequest::STATE_SEND;
    asyncHttpRequest.Send(first);
}

void TaskManager::RemoveTask(const std::shared_ptr<Task>& pTask) {
    RequestQueue& queue = RequestQueue::Instance();
    if (queue.ContainsTask(pTask) && pTask->state == ConstantRequest::STATE_RECEIVE) queue.RemoveTask(pTask);
    PerformTask();
}

void TaskManager::StartJob(std::function<void()> pExecute, std::function<void()> pJobFinished) {
    auto job = std::make_unique<ThreadedJob>(std::move(pExecute), std::move(pJobFinished));
    job->Start();
    lstJobs.push_back(std::move(job));
}

void TaskManager::Update(float pDeltaTime) {
    asyncHttpRequest.Step(pDeltaTime);
    PerformTask();
    // A finishing step may start jobs of its own: check the ones there are now.
    std::vector<std::unique_ptr<ThreadedJob>> jobs = std::move(lstJobs);
    lstJobs.clear();
    for (auto& job : jobs) {
        if (!job->Check()) lstJobs.push_back(std::move(job));
    }
}

bool TaskManager::JobsRunning() const {
    for (const auto& job : lstJobs) {
        if (!job->IsDone() && !job->Aborted()) return true;
    }
    return false;
}

bool TaskManager::Idle() const {
    return !RequestQueue::Instance().HaveTask() && !asyncHttpRequest.Busy() && lstJobs.empty();
}

void TaskManager::Reset() {
    asyncHttpRequest.Drop();
    // Destroying a job joins its thread, so this waits for running work, but the finishing steps
    // are not called.
    lstJobs.clear();
    RequestQueue::Instance().Clear();
}
