#pragma once

#include <memory>
#include <vector>

#include "account/AsyncHttpRequest.h"
#include "account/ThreadedJob.h"

struct Task;

// The per-frame executor: starts the first queued task when nothing is in
// flight, so that one request at a time goes out, and finishes the decoding
// jobs on the main thread. It steps in every scene's frame (FrameServices),
// so a request outlives the scene that sent it.
class TaskManager {
public:
    static constexpr const char* kServiceName = "TaskManager";

    // Created on first use, with its transport; registers its frame step.
    static TaskManager& Instance();

    AsyncHttpRequest asyncHttpRequest;

    void AddTaskToExecute(const std::shared_ptr<Task>& pTask);
    void PerformTask();
    // Removes an answered task and starts the next one.
    void RemoveTask(const std::shared_ptr<Task>& pTask);
    // Starts a decoding job; its finishing step runs in a later frame.
    void StartJob(std::function<void()> pExecute, std::function<void()> pJobFinished);
    // Whether a decoding job has yet to finish (tests wait for the answers).
    bool HasJobs() const { return !lstJobs.empty(); }
    // Whether a decoding job is still working on its thread (tests on a
    // virtual clock wait for it, as decoding takes no time there).
    bool JobsRunning() const;

    void Update(float pDeltaTime);
    // Nothing queued, in flight or being decoded.
    bool Idle() const;
    // Forgets everything in flight and queued (tests end a process).
    void Reset();

private:
    TaskManager();
    std::vector<std::unique_ptr<ThreadedJob>> lstJobs;
};
