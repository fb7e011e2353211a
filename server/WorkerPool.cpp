/*
 * Threads take jobs from one bounded queue, oldest first, with a single mutex guarding the queue,
 * the busy count and the stop flag.
 */
#include "WorkerPool.h"

WorkerPool::WorkerPool(unsigned pThreads, std::size_t pMaxQueued) : maxQueued(pMaxQueued) {
    for (unsigned i = 0; i < pThreads; ++i) threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::TryPost(std::function<void()> pJob) {
    {
        std::lock_guard lock(mutex);
        if (stopping || jobs.size() >= maxQueued) return false;
        jobs.push_back(std::move(pJob));
    }
    wake.notify_one();
    return true;
}

std::size_t WorkerPool::Queued() const {
    std::lock_guard lock(mutex);
    return jobs.size();
}

std::size_t WorkerPool::Busy() const {
    std::lock_guard lock(mutex);
    return busy;
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Stopping alone does not end a thread: it leaves only once the queue is empty.
        if (jobs.empty()) return;
        auto job = std::move(jobs.front());
        jobs.pop_front();
        ++busy;
        // The job runs unlocked, so other threads can post and take jobs meanwhile. It must not
        // throw: the exception would end the process.
        lock.unlock();
        job();
        lock.lock();
        --busy;
    }
}
