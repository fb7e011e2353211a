#include "account/ThreadedJob.h"

#include <exception>
#include <sstream>

#include "account/ThreadChecker.h"
#include "engine/Log.h"
#include "engine/Object.h"

ThreadedJob::ThreadedJob(std::function<void()> pExecute, std::function<void()> pJobFinished)
    : execute(std::move(pExecute)), jobFinished(std::move(pJobFinished)) {}

ThreadedJob::~ThreadedJob() {
    if (worker.joinable()) worker.join();
}

void ThreadedJob::Start(Object& pHost) {
    worker = std::thread([this] { Run(); });
    Object& hidden = pHost.AddChild("ThreadChecker");
    hidden.AddComponent<ThreadChecker>().job = shared_from_this();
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

void ThreadedJob::Finish() {
    if (worker.joinable()) worker.join();
    try {
        jobFinished();
    } catch (const std::exception& error) {
        Log::Error(std::string("ThreadedJob :: Exception on Finished : ") + error.what());
    }
}
