/*
 * Runs coroutines and delayed calls on behalf of components. Start runs a routine to its first
 * wait and keeps it only if it is unfinished and its object still active. Update then resumes the
 * routines whose wait is over, and after them runs the delayed calls that are due. Stopping only
 * marks an entry; Sweep destroys the marked ones, at once or, during the resuming loop, after it.
 * Each entry owns its root coroutine's handle.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"

namespace engine {

Scheduler::~Scheduler() {
    // Only roots are destroyed here; an awaited child belongs to a Routine object inside its
    // parent's frame and goes with it.
    for (Entry& entry : entries_) {
        entry.handle.destroy();
    }
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    if (!owner.GetGameObject().IsActiveInHierarchy()) {
        EngineLog::Warning("Routine not started: {} on \"{}\" is inactive", SimpleTypeNameOf(owner),
                           owner.GetGameObject().GetName());
        handle.destroy();
        return {};
    }
    // Must be set before the first resume, since waits read the frame and the game time through
    // it.
    handle.promise().scheduler = this;
    handle.resume();
    // The routine may have finished, or deactivated its own object, before its first wait.
    if (handle.done() || !owner.GetGameObject().IsActiveInHierarchy()) {
        handle.destroy();
        return {};
    }
    const RoutineId id{nextId_++};
    entries_.push_back(Entry{id, &owner, owner.GetId(), handle});
    // Counts the owner's entries until Sweep removes them, which lets StopAll return early for a
    // component that has none.
    ++owner.routineCount_;
    return id;
}

void Scheduler::Stop(RoutineId id) {
    for (Entry& entry : entries_) {
        if (entry.id == id && !entry.stopped) {
            entry.stopped = true;
            hasStopped_ = true;
        }
    }
    // While Update is resuming, the entry may be the very routine that called Stop, and a running
    // coroutine must not be destroyed. Update sweeps after its loop.
    if (!resuming_) {
        Sweep();
    }
}

void Scheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == &owner && !entry.stopped) {
            entry.stopped = true;
            hasStopped_ = true;
        }
    }
    if (!resuming_) {
        Sweep();
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& entry) { return entry.id == id && !entry.stopped; });
}

void Scheduler::Invoke(Component& owner, std::function<void()> call, float seconds) {
    // A negative delay counts as 0. The recorded frame keeps even a delay of 0 from running before
    // a later frame.
    invokes_.push_back(DelayedCall{&owner, Ref<Component>(&owner), time_.GameTime() + std::max(0.0f, seconds),
                                   time_.FrameCount(), std::move(call)});
}

void Scheduler::CancelInvokes(const Component& owner) {
    for (DelayedCall& call : invokes_) {
        if (call.owner == &owner) {
            // Marked and not erased, because a delayed call may cancel others while Update is
            // walking this list; Update erases them afterwards.
            call.cancelled = true;
        }
    }
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelInvokes(owner);
}

size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.stopped; }));
}

// Expects the promise of the innermost routine, the one that is really waiting. May throw whatever
// the caller's condition throws.
bool Scheduler::IsDue(const RoutinePromise& leaf) const {
    const uint64_t frame = time_.FrameCount();
    if (leaf.waitFrame >= frame) {
        return false; // a wait never ends in the frame it began
    }
    switch (leaf.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::Seconds:
        // A wait of 1.5 s begun at 10.0 is due at 11.5: a frame at 11.48 leaves it waiting and one
        // at 11.52 resumes it.
        return time_.GameTime() >= leaf.resumeAt;
    case WaitKind::Until:
        // An empty condition counts as satisfied, so it cannot hold the routine forever.
        return !leaf.condition || leaf.condition();
    case WaitKind::While:
        return !leaf.condition || !leaf.condition();
    case WaitKind::Operation:
        return !leaf.operation || leaf.operation->IsDone();
    case WaitKind::Child:
        // A parent is resumed by its child's end, not from here.
        return false;
    }
    return false;
}

void Scheduler::Update() {
    resuming_ = true;
    // Routines started while this runs are appended and wait for a later frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) {
            continue;
        }
        // Copied out of the entry, because resuming may start another routine and make the vector
        // move its entries.
        const Routine::Handle root = entries_[i].handle;
        Routine::Handle leaf = root;
        while (leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        bool due = false;
        try {
            due = IsDue(leaf.promise());
        } catch (const std::exception& error) {
            EngineLog::Exception("Routine wait condition failed: {}", error.what());
            // A condition that throws ends the whole routine, the parents of the waiting child
            // included.
            entries_[i].stopped = true;
            hasStopped_ = true;
            continue;
        }
        if (!due) {
            continue;
        }
        // Cleared first, as the resumed code may begin a new wait and store its own condition.
        leaf.promise().condition = nullptr;
        leaf.resume();
        // One resume can finish the child and then its parents in turn, so the root is tested and
        // not the leaf.
        if (root.done()) {
            entries_[i].stopped = true;
            hasStopped_ = true;
        }
    }
    resuming_ = false;
    Sweep();

    // Delayed calls: run those due, in the order they were requested.
    const double now = time_.GameTime();
    const uint64_t frame = time_.FrameCount();
    // Calls requested by the calls run below lie past this count and are left for a later Update.
    const size_t callCount = invokes_.size();
    bool ranAny = false;
    for (size_t i = 0; i < callCount; ++i) {
        DelayedCall& call = invokes_[i];
        if (call.cancelled || call.frame >= frame || now < call.dueTime) {
            continue;
        }
        // Marked before it runs, so it runs once even if it throws, and the erase below removes
        // it.
        call.cancelled = true;
        ranAny = true;
        // The owner was destroyed in the meantime, so its call is dropped without running.
        if (!call.ownerRef) {
            continue;
        }
        std::function<void()> fn = std::move(call.call); // `call` may move when the vector grows
        try {
            fn();
        } catch (const std::exception& error) {
            EngineLog::Exception("Delayed call failed: {}", error.what());
        }
    }
    if (ranAny || !invokes_.empty()) {
        invokes_.erase(
            std::remove_if(invokes_.begin(), invokes_.end(),
                           [](const DelayedCall& call) { return call.cancelled || !call.ownerRef; }),
            invokes_.end());
    }
}

// Closes the gaps in one pass and keeps the order of the rest: with A, B, C and B stopped, C moves
// to slot 1 and the last slot is erased.
void Scheduler::Sweep() {
    if (!hasStopped_) {
        return;
    }
    hasStopped_ = false;
    auto keep = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->stopped) {
            // Looked up by id, since the owner may already be destroyed and its stored pointer no
            // longer valid.
            if (auto* owner = static_cast<Component*>(ObjectRegistry::Resolve(it->ownerId))) {
                --owner->routineCount_;
            }
            it->handle.destroy();
        } else {
            if (keep != it) {
                *keep = std::move(*it);
            }
            ++keep;
        }
    }
    entries_.erase(keep, entries_.end());
}

} // namespace engine
