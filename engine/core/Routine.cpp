/*
 * Passes control between nested routines and records in each promise what it waits for. Awaiting a
 * child links the two frames and runs the child at once; when the child ends, control goes
 * straight back to the parent. The other awaiters only fill in the promise, which the Scheduler
 * later examines to decide when to resume.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/AsyncOperation.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

// The frame held so far is destroyed before the other one is taken over, as a handle has a single
// owner.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept {
    // Links go both ways: the Scheduler follows `child` down to the innermost routine, and the
    // child's end follows `continuation` back up. Both must be set before the child runs, because
    // it may finish without waiting at all.
    RoutinePromise& childPromise = handle_.promise();
    childPromise.scheduler = parent.promise().scheduler;
    childPromise.continuation = parent;
    parent.promise().BeginWait(WaitKind::Child);
    parent.promise().child = handle_;
    return handle_; // run the child now, up to its first wait
}

std::coroutine_handle<>
RoutinePromise::FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> self) noexcept {
    if (auto parent = self.promise().continuation) {
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        return parent; // the parent goes on in the same frame
    }
    // A root has no parent, so control returns to whoever resumed it. Its frame stays suspended at
    // the end, where done() is true and it can still be destroyed.
    return std::noop_coroutine();
}

// Once this returns, the routine ends as if it had finished normally, so a waiting parent goes on.
void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        EngineLog::Exception("Routine stopped by an exception: {}", error.what());
    } catch (...) {
        EngineLog::Exception("Routine stopped by an unknown exception");
    }
}

void RoutinePromise::BeginWait(WaitKind kind) {
    wait = kind;
    waitFrame = scheduler ? scheduler->GetTime().FrameCount() : 0;
}

void WaitSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutinePromise& p = h.promise();
    p.BeginWait(WaitKind::Seconds);
    // The deadline is fixed here in game time, so without a scheduler it counts from 0.
    p.resumeAt = (p.scheduler ? p.scheduler->GetTime().GameTime() : 0.0) + seconds;
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    h.promise().BeginWait(WaitKind::Until);
    h.promise().condition = std::move(condition);
}

void WaitWhile::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    h.promise().BeginWait(WaitKind::While);
    h.promise().condition = std::move(condition);
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    h.promise().BeginWait(WaitKind::NextFrame);
}

// A null or finished operation does not suspend, so the routine goes on in the same frame.
bool WaitForOperation::await_ready() const noexcept {
    return !operation || operation->IsDone();
}

void WaitForOperation::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    h.promise().BeginWait(WaitKind::Operation);
    h.promise().operation = operation;
}

} // namespace engine
