#include "account/ThreadedJob.h"

#include <exception>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

ThreadedJob::ThreadedJob(std::function<void()> pExecute, std::function<void()> pJobFinished)
    : execute(std::move(pExecute)), jobFinished(std::move(pJobFinished)) {}

ThreadedJob::~ThreadedJob() {
    if (worker.joinable()) worker.join();
}

void ThreadedJob::Start() {
    try {
        worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had (the browser build has none): the work runs
        // here, and still finishes in Check() like any other job.
        Run();
    }
}

void ThreadedJob::Run() {
    try {
        execute();
        std::lock_guard lock(jobMutex);
        isDone = true;
    } catch (const std::exception& error) {
        Log::Error(std::string("ThreadedJob :: Exception on Run : ") + error.what());
        std::ostringstream id;
        id << std::this_thread::get_id();
        Log::Error("Aborting thread, thread id " + id.str());
        std::lock_guard lock(jobMutex);
        aborted = true;
    }
}

bool ThreadedJob::IsDone() {
    std::lock_guard lock(jobMutex);
    return isDone;
}

bool ThreadedJob::Aborted() {
    std::lock_guard lock(jobMutex);
    return aborted;
}

bool ThreadedJob::Check() {
    // An aborted job is finished too, so that its caller hears of the failure.
    if (!IsDone() && !Aborted()) return false;
    if (worker.joinable()) worker.join();
    try {
        jobFinished();
    } catch (const std::exception& error) {
        Log::Error(std::string("ThreadedJob :: Exception on Finished : ") + error.what());
    }
    return true;
}
