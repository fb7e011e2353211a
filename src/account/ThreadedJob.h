#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Object;

// Work run on a background thread (Execute), then finished on the main
// thread (JobFinished) by a hidden checker that polls the job every frame.
class ThreadedJob : public std::enable_shared_from_this<ThreadedJob> {
public:
    ThreadedJob(std::function<void()> pExecute, std::function<void()> pJobFinished);
    ~ThreadedJob();
    ThreadedJob(const ThreadedJob&) = delete;
    ThreadedJob& operator=(const ThreadedJob&) = delete;

    // Starts the thread and puts the checker on a hidden child of pHost.
    void Start(Object& pHost);

    bool IsDone();
    bool Aborted();

    // Called by the checker once the job is done: joins the thread and runs
    // JobFinished (an exception there is logged).
    void Finish();

private:
    void Run();

    std::function<void()> execute;
    std::function<void()> jobFinished;
    std::mutex jobMutex;
    bool isDone = false;
    bool aborted = false;
    std::thread worker;
};
