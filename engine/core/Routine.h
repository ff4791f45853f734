#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Scheduler;
class AsyncOperation;
struct RoutinePromise;

// A timed routine: a C++20 coroutine owned by a component. It runs synchronously from its start
// to its first wait, then the frame loop resumes it once per frame while its wait is satisfied.
//
//     engine::Routine Reload() {
//         co_await engine::WaitSeconds{1.5f};
//         ...
//     }
//     StartRoutine(Reload());
//
// `co_await` on another Routine runs it as a child: the parent resumes in the frame the child
// ends. A routine stops for good when its component's object is deactivated or destroyed.
class [[nodiscard]] Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from a routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind : uint8_t { None, Seconds, Until, While, NextFrame, Operation, Child };

struct RoutinePromise {
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> self) noexcept;
        void await_resume() const noexcept {}
    };

    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0; // the frame in which the current wait began; never resumed in it
    double resumeAt = 0.0;  // game time, for Seconds
    std::function<bool()> condition;
    const AsyncOperation* operation = nullptr;
    std::coroutine_handle<RoutinePromise> child;
    std::coroutine_handle<RoutinePromise> continuation;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    void BeginWait(WaitKind kind);
};

// Resumes once `seconds` of game time have passed (so never while the time scale is 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame whose once-per-frame check finds the condition true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

// Resumes in the first later frame whose check finds the condition false.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes when an asynchronous operation (a background scene load) is done. The routine keeps
// the operation alive (a local shared_ptr) while it waits. The awaiter itself owns nothing: an
// awaiter with a destructor can be destroyed twice by the compilers we build with.
struct WaitForOperation {
    explicit WaitForOperation(const std::shared_ptr<AsyncOperation>& op) : operation(op.get()) {}
    const AsyncOperation* operation;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine
