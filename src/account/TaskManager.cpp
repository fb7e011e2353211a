#include "account/TaskManager.h"

#include "account/AsyncHttpRequest.h"
#include "account/RequestQueue.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

TaskManager* TaskManager::Find() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    if (Object* object = scene->Find(kObjectName, true); object && !object->IsDestroyed()) {
        if (auto* manager = object->GetComponent<TaskManager>()) return manager;
    }
    Object& object = scene->CreateObject(kObjectName);
    auto& manager = object.AddComponent<TaskManager>();
    manager.asyncHttpRequest = &object.AddComponent<AsyncHttpRequest>();
    manager.asyncHttpRequest->taskManager = &manager;
    return &manager;
}

void TaskManager::AddTaskToExecute(const std::shared_ptr<Task>& pTask) {
    RequestQueue::Instance().AddTask(pTask);
    PerformTask();
}

void TaskManager::PerformTask() {
    const auto first = RequestQueue::Instance().GetFirstTask();
    if (!first || first->state != ConstantRequest::STATE_ADD_IN_LIST || !asyncHttpRequest) return;
    first->state = ConstantRequest::STATE_SEND;
    asyncHttpRequest->Send(first);
}

void TaskManager::RemoveTask(const std::shared_ptr<Task>& pTask) {
    RequestQueue& queue = RequestQueue::Instance();
    if (queue.ContainsTask(pTask) && pTask->state == ConstantRequest::STATE_RECEIVE) queue.RemoveTask(pTask);
    PerformTask();
}

// A task queued before this executor existed (or while another scene ran)
// starts here.
void TaskManager::Update() { PerformTask(); }

void TaskManager::OnDestroy() {
    // The request in flight dies with its routine; it is sent again by the next executor.
    const auto first = RequestQueue::Instance().GetFirstTask();
    if (first && first->state == ConstantRequest::STATE_SEND) first->state = ConstantRequest::STATE_ADD_IN_LIST;
}
