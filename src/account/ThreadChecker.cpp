/*
 * Empties its job pointer before destroying its object, so that a further update finds no job and
 * does nothing.
 */
#include "account/ThreadChecker.h"

#include "account/ThreadedJob.h"
#include "engine/Object.h"

void ThreadChecker::Update() {
    if (!job || GetObject().IsDestroyed()) return;
    if (job->IsDone()) {
        const std::shared_ptr<ThreadedJob> done = std::move(job);
        done->Finish();
        GetObject().Destroy();
    } else if (job->Aborted()) {
        job.reset();
        GetObject().Destroy();
    }
}
