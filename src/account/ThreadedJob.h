#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Work run on a background thread (Execute), then finished on the main
// thread (JobFinished) by the executor's per-frame check. Where no thread can
// be started, Execute runs at Start() on the caller's thread.
class ThreadedJob {
public:
    ThreadedJob(std::function<void()> pExecute, std::function<void()> pJobFinished);
    ~ThreadedJob();
    ThreadedJob(const ThreadedJob&) = delete;
    ThreadedJob& operator=(const ThreadedJob&) = delete;

    void Start();
    bool IsDone();
    bool Aborted();

    // The per-frame check on the main thread: once the job is done or aborted,
    // joins the thread and runs JobFinished (an exception there is logged), so
    // that a caller always hears back. True when the job can be dropped.
    bool Check();

private:
    void Run();

    std::function<void()> execute;
    std::function<void()> jobFinished;
    std::mutex jobMutex;
    bool isDone = false;
    bool aborted = false;
    std::thread worker;
};
