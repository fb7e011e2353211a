#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// The password hashes of the process (Argon2id: 64 MiB and tens of
// milliseconds each) run on a fixed number of threads fed by one short queue.
// A request that finds the queue full is told so at once and answers "busy"
// instead of waiting behind a flood of logins or resets.
class HashQueue {
public:
    HashQueue(unsigned pThreads, std::size_t pQueueLength);
    ~HashQueue();
    HashQueue(const HashQueue&) = delete;
    HashQueue& operator=(const HashQueue&) = delete;

    // Runs pJob on a hashing thread and waits for its end; false at once,
    // without running it, when the queue is full.
    bool Run(std::function<void()> pJob);
    // Jobs waiting for a thread, and jobs running.
    std::size_t Waiting();
    std::size_t Running();

private:
    void Work();

    std::size_t queueLength;
    std::deque<std::packaged_task<void()>> jobs;
    std::size_t running = 0;
    bool stopping = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::thread> threads;
};
