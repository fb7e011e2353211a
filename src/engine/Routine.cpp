/*
 * Drives coroutines step by step. Awaiting a wait object stores its condition in the promise, and
 * StepHandle() resumes the coroutine once that condition holds. An awaited Routine becomes its
 * parent's child and is stepped in its place until it ends.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

// Swallows the exception after logging it, so the routine counts as finished and a waiting parent
// carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        Log::Error(std::string("Routine: stopped by an exception: ") + error.what());
    } catch (...) {
        Log::Error("Routine: stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& pOther) noexcept {
    if (this != &pOther) {
        if (handle) handle.destroy();
        handle = std::exchange(pOther.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// Emptying the handle keeps this Routine's destructor from destroying the frame the parent now
// owns.
void Routine::await_suspend(std::coroutine_handle<promise_type> pParent) noexcept {
    // The parent takes the child over and runs it from the next step on.
    pParent.promise().child = std::exchange(handle, {});
}

// Returns true while work remains. When a child ends, its parent resumes within the same step.
bool Routine::StepHandle(Handle pHandle) {
    if (pHandle.done()) return false;
    auto& promise = pHandle.promise();
    if (promise.child) {
        if (StepHandle(promise.child)) return true;
        promise.child.destroy();
        promise.child = {};
    } else if (promise.started) {
        // A wait of 2 seconds begun at time 10 holds until 12; NextFrame in frame 7 holds until
        // frame 8.
        if (promise.resumeAt >= 0.0 && Time::time < promise.resumeAt) return true;
        if (promise.resumeAfterFrame >= 0 && Time::frameCount <= promise.resumeAfterFrame) return true;
        if (promise.until && !promise.until()) return true;
    }
    promise.started = true;
    // Cleared before resuming, since the resumed body may set its next wait.
    promise.resumeAt = -1.0;
    promise.resumeAfterFrame = -1;
    promise.until = nullptr;
    pHandle.resume();
    // A routine awaited just now runs up to its first wait at once; one that
    // ends at once hands straight back to its parent.
    while (!pHandle.done() && promise.child && !promise.child.promise().started) {
        if (StepHandle(promise.child)) return true;
        promise.child.destroy();
        promise.child = {};
        pHandle.resume();
    }
    return !pHandle.done();
}

bool Routine::Step() { return handle && StepHandle(handle); }

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept {
    pHandle.promise().resumeAt = Time::time + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept {
    pHandle.promise().resumeAfterFrame = Time::frameCount;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept {
    pHandle.promise().until = predicate;
}
