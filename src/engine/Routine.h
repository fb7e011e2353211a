#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Coroutine.h"

// Routines are C++20 coroutines that resume in the frame loop:
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.2f};
//       co_await NextFrame{};
//       co_await WaitUntil{[this] { return ready; }};
//       co_await OtherRoutine();   // runs it to its end first
//   }
//
// A routine runs up to its first wait when it is started (Component::StartRoutine);
// from then on the scene resumes it after the components' Update, once its wait is over.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // What the routine waits for; checked by Step().
        double resumeAt = -1.0;
        long resumeAfterFrame = -1;
        bool started = false;
        std::function<bool()> until;
        Handle child;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle pHandle) : handle(pHandle) {}
    Routine(Routine&& pOther) noexcept : handle(std::exchange(pOther.handle, {})) {}
    Routine& operator=(Routine&& pOther) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Done() const { return !handle || handle.done(); }
    // Resumes the routine when what it waits for has come; false once it has ended.
    bool Step();

    // Awaiting a routine runs it as a child; the parent goes on when it ends.
    bool await_ready() const noexcept { return Done(); }
    void await_suspend(std::coroutine_handle<promise_type> pParent) noexcept;
    void await_resume() const noexcept {}

private:
    static bool StepHandle(Handle pHandle);
    Handle handle;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> pHandle) const noexcept;
    void await_resume() const noexcept {}
};
