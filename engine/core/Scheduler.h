#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

// Runs the timed routines and delayed calls of every component, once per frame.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine up to its first wait; returns a null id when it finished right away.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    // Every routine of this component; called when its object is deactivated or destroyed.
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;

    // A call after `seconds` of game time. It survives the owner's deactivation.
    void Invoke(Component& owner, std::function<void()> call, float seconds);
    void CancelInvokes(const Component& owner);
    // Drops routines and delayed calls of a component that is being destroyed.
    void Forget(const Component& owner);

    // Frame loop: resume due routines, then run due delayed calls.
    void Update();

    size_t RoutineCount() const;
    size_t InvokeCount() const { return invokes_.size(); }
    const Time& GetTime() const { return time_; }

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        ObjectId ownerId; // the owner may already be gone when a stopped entry is swept
        Routine::Handle handle;
        bool stopped = false;
    };
    struct DelayedCall {
        const Component* owner;
        Ref<Component> ownerRef;
        double dueTime;
        uint64_t frame;
        std::function<void()> call;
        bool cancelled = false;
    };

    bool IsDue(const RoutinePromise& leaf) const;
    void Sweep();

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<DelayedCall> invokes_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
    bool hasStopped_ = false;
};

} // namespace engine
