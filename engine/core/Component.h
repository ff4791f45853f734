#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Time;
class Collider;
struct Collision;
struct ControllerHit;

// Behaviour attached to a scene object, called by the frame loop at fixed points.
//
// Lifecycle, in order (see docs/architecture.md for the whole frame):
//   OnCreate      once, when the object first exists as active (after the builder that made it
//                 has written its settings), or at its first activation
//   OnActivate    each time the component becomes active and enabled (right after OnCreate too)
//   OnFirstFrame  once, before the first OnPhysicsStep or OnFrame it receives
//   OnPhysicsStep every fixed step; OnFrame every frame; OnAfterFrame after every OnFrame and
//                 every timed routine of the frame
//   OnDeactivate  when it stops being active and enabled (object deactivated, disabled, destroyed)
//   OnDestroy     once, before the component is deleted (only if OnCreate ran)
// Inactive objects and disabled components receive no frame, after-frame or physics hooks.
//
// The base OnPhysicsStep, OnFrame and OnAfterFrame mark the component as not using that hook, and
// the engine stops calling it there (a scene has thousands of components and few use each hook).
// An override therefore never calls the base one of these three.
class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Timed routines: run now up to the first wait, then resumed by the frame loop.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // A delayed call after `seconds` of game time; it survives deactivation, not destruction.
    void Invoke(std::function<void()> call, float seconds);
    void CancelInvokes();

    // Makes `operation` reachable by SendMessage(objectName, operation, text) for this object.
    void RegisterMessageHandler(std::string operation, std::function<void(const std::string&)> handler);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() { unusedHooks_ |= kHookFrame; }
    virtual void OnAfterFrame() { unusedHooks_ |= kHookAfterFrame; }
    virtual void OnPhysicsStep() { unusedHooks_ |= kHookPhysicsStep; }
    virtual void OnContactBegin(const Collision&) {}
    virtual void OnVolumeEnter(Collider&) {}
    virtual void OnVolumeExit(Collider&) {}
    virtual void OnControllerHit(const ControllerHit&) {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;
    friend class ComponentEvents;

    // The per-frame hooks, as bits and as indices of the engine's hook lists.
    enum Hook : uint8_t { kHookPhysicsStep = 1, kHookFrame = 2, kHookAfterFrame = 4 };
    static constexpr size_t kHookCount = 3;
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;          // its builder has finished: hooks may run
    bool created_ = false;        // OnCreate ran
    bool registered_ = false;     // in the frame lists (active and enabled)
    bool firstFrameDone_ = false; // OnFirstFrame ran
    bool destroyed_ = false;      // OnDestroy ran or is running
    uint8_t unusedHooks_ = 0;     // hooks found to be the base's (do nothing): never called again
    size_t hookSlot_[kHookCount] = {kNoSlot, kNoSlot, kNoSlot}; // place in each engine hook list
    uint32_t routineCount_ = 0;
};

// Delivers physics reports to every active component of an object. Engine systems only.
class ComponentEvents {
public:
    static void ContactBegin(GameObject& object, const Collision& collision);
    static void VolumeEnter(GameObject& object, Collider& other);
    static void VolumeExit(GameObject& object, Collider& other);
    static void ControllerHit(GameObject& object, const struct ControllerHit& hit);
};

} // namespace engine
