/*
 * Runs jobs on a fixed set of threads while the callers block. Run queues a job under the mutex
 * and waits on its future; Work takes jobs in order and runs them with the mutex released. A job
 * must not call Run itself: with a single thread it would wait for itself.
 */
#include "HashQueue.h"

#include <algorithm>

HashQueue::HashQueue(unsigned pThreads, std::size_t pQueueLength) : queueLength(pQueueLength) {
    for (unsigned i = 0; i < std::max(1u, pThreads); ++i) threads.emplace_back([this] { Work(); });
}

HashQueue::~HashQueue() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& thread : threads) thread.join();
}

bool HashQueue::Run(std::function<void()> pJob) {
    std::packaged_task<void()> task(std::move(pJob));
    std::future<void> done = task.get_future();
    {
        // With 2 threads and a queue length of 3, a sixth job is refused while five are queued or
        // running.
        std::lock_guard lock(mutex);
        // A free thread takes the job at once; only the wait is bounded.
        if (jobs.size() + running >= threads.size() + queueLength) return false;
        jobs.push_back(std::move(task));
    }
    wake.notify_one();
    // Also rethrows in the caller what the job threw.
    done.get();
    return true;
}

std::size_t HashQueue::Waiting() {
    std::lock_guard lock(mutex);
    return jobs.size();
}

std::size_t HashQueue::Running() {
    std::lock_guard lock(mutex);
    return running;
}

void HashQueue::Work() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        // Leaves only once the queue is empty, so jobs accepted before the stop still run and
        // their callers are released.
        if (jobs.empty()) return;
        auto task = std::move(jobs.front());
        jobs.pop_front();
        ++running;
        lock.unlock();
        task();
        lock.lock();
        --running;
    }
}
