#pragma once

#include <memory>

#include "engine/Component.h"

struct Task;
class AsyncHttpRequest;
class Object;

// The per-frame executor: starts the first queued task when nothing is in
// flight, so that one request at a time goes out. Lives on the object
// "TaskManager" at the root of the running scene.
class TaskManager : public Component {
public:
    static constexpr const char* kObjectName = "TaskManager";

    AsyncHttpRequest* asyncHttpRequest = nullptr;

    // The executor of the running scene, created with its transport on first use;
    // none when no scene runs.
    static TaskManager* Find();

    void AddTaskToExecute(const std::shared_ptr<Task>& pTask);
    void PerformTask();
    // Removes an answered task and starts the next one.
    void RemoveTask(const std::shared_ptr<Task>& pTask);

    void Update() override;
    void OnDestroy() override;
};
