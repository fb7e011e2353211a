#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed number of threads for the work that may wait (the store, files),
// behind a queue of bounded length: when it is full, a job is refused at once
// instead of making everyone wait longer.
class WorkerPool {
public:
    WorkerPool(unsigned pThreads, std::size_t pMaxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when the queue is full (the job is not run).
    bool TryPost(std::function<void()> pJob);
    std::size_t Queued() const;
    std::size_t Busy() const;
    unsigned Threads() const { return static_cast<unsigned>(threads.size()); }
    // Runs what is queued, then ends the threads.
    void Stop();

private:
    void Work();

    std::size_t maxQueued;
    std::deque<std::function<void()>> jobs;
    std::size_t busy = 0;
    bool stopping = false;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::thread> threads;
};
