#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/ScriptRouter.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TraceRegistry.h"
#include "engine/core/WindowEvents.h"

namespace engine {

// The engine instance: objects and scenes, the frame loop, time, timed routines, messages and
// the systems that take part in the frame. One per process in the game; tests make their own.
//
// One frame (RunFrame), in this order:
//   1. systems' OnInput; queued messages delivered
//   2. OnFirstFrame of components that have not had it; fixed steps (0.02 s of game time each,
//      zero or more): every OnPhysicsStep, then systems' OnFixedStep (the physics world steps
//      and reports contacts and volumes)
//   3. OnFirstFrame of components activated since; every OnFrame; systems' OnFrame
//   4. timed routines resumed; due delayed calls run
//   5. systems' OnAnimate
//   6. every OnAfterFrame; systems' OnAfterFrame
//   7. requested destructions; scene switch; systems' OnEndOfFrame
//   8. systems' OnRender
// Every hook call is guarded: an exception aborts that hook only and is logged.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RunFrame(float unscaledDeltaSeconds);

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    // The catch-up bound: a frame runs at most this many fixed steps (16 at start, at least 1).
    // Game time beyond them is dropped, so a device too slow for its frame slows the game down
    // instead of taking ever more steps; the first drop is logged once, the total is kept.
    int GetMaxFixedStepsPerFrame() const { return maxFixedStepsPerFrame_; }
    void SetMaxFixedStepsPerFrame(int steps);
    double GetDroppedFixedSeconds() const { return droppedFixedSeconds_; }
    Scheduler& GetScheduler() { return scheduler_; }
    SceneManager& GetScenes() { return scenes_; }
    MessageBus& GetMessages() { return messages_; }
    ScriptRouter& GetScriptRouter() { return scriptRouter_; }
    TraceRegistry& GetTrace() { return trace_; }
    WindowEvents& GetWindowEvents() { return windowEvents_; }

    // Objects. Without a parent a new object goes to the scene being built, else the active one.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& prefab, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame, children included.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Lookups over the loaded scenes (the active scene first, then the persistent one).
    GameObject* FindObject(std::string_view name) const; // active objects only
    template <class T> T* FindFirstActive() const {
        T* found = nullptr;
        ForEachLoadedObject([&](GameObject& object) {
            if (found || !object.IsActiveInHierarchy()) {
                return;
            }
            for (const auto& component : object.GetComponentList()) {
                if (auto* typed = dynamic_cast<T*>(component.get());
                    typed && component->IsActiveAndEnabled()) {
                    found = typed;
                    return;
                }
            }
        });
        return found;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachLoadedObject([&](GameObject& object) {
            if (!includeInactive && !object.IsActiveInHierarchy()) {
                return;
            }
            for (const auto& component : object.GetComponentList()) {
                if (auto* typed = dynamic_cast<T*>(component.get());
                    typed && (includeInactive || component->IsActiveAndEnabled())) {
                    out.push_back(typed);
                }
            }
        });
        return out;
    }
    // Moves whenever what FindAll and FindFirstActive could return changes: objects made,
    // destroyed or moved between scenes, components added, enabled, disabled or destroyed,
    // objects activated or deactivated, the active scene replaced. A caller that searches
    // often can keep what it found until this moves.
    uint64_t GetLookupVersion() const { return lookupVersion_; }
    template <class F> void ForEachLoadedObject(F&& visit) const {
        if (Scene* active = scenes_.GetActiveScene()) {
            active->ForEachObject(visit);
        }
        scenes_.GetPersistentScene().ForEachObject(visit);
    }

    // Queues a message for the named object (see MessageBus).
    void SendMessage(std::string objectName, std::string operation, std::string text = {}) {
        messages_.Send(std::move(objectName), std::move(operation), std::move(text));
    }

    // While a batch is open, hooks of created objects wait; they run when the outermost closes.
    class BuildBatch {
    public:
        explicit BuildBatch(Engine& engine);
        ~BuildBatch();
        BuildBatch(const BuildBatch&) = delete;
        BuildBatch& operator=(const BuildBatch&) = delete;

    private:
        Engine& engine_;
    };

    template <class S, class... Args> S& AddSystem(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    // By index: a hook may add a system (its area's Get) while the systems are being called.
    template <class Fn> void ForEachSystem(Fn&& fn) {
        for (size_t i = 0; i < systems_.size(); ++i) {
            fn(*systems_[i]);
        }
    }
    // Areas look their system up many times a frame: once found, it is kept in the slot of its
    // type (systems are only ever added, so the first one of a type stays the first). Not found
    // is not kept: the area's first Get adds it. Frame thread only, like the systems themselves.
    template <class S> S* GetSystem() const {
        const size_t slot = SystemSlot<S>();
        if (slot < systemBySlot_.size() && systemBySlot_[slot]) {
            return static_cast<S*>(systemBySlot_[slot]);
        }
        for (const auto& system : systems_) {
            if (auto* typed = dynamic_cast<S*>(system.get())) {
                if (slot >= systemBySlot_.size()) {
                    systemBySlot_.resize(slot + 1, nullptr);
                }
                systemBySlot_[slot] = typed;
                return typed;
            }
        }
        return nullptr;
    }

    // Carries out a requested scene switch now instead of at the end of the frame (the first
    // scene of a run loads this way, before the first frame).
    void FlushSceneRequests() { ProcessSceneRequests(); }

    void Quit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }
    size_t ActiveComponentCount() const { return activeCount_; }

private:
    friend class GameObject;
    friend class Component;

    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& component);
    void OnLayerChanged(GameObject& object);
    void Awaken(std::vector<Ref<Component>>& pending);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void DestroyTree(GameObject& object);
    void MarkDestroying(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Register(Component& component);
    void Unregister(Component& component);
    void RunFirstFrames();
    void ProcessDestroyQueue();
    size_t PushChildren(const GameObject& object);
    void ProcessSceneRequests();
    void UnloadScene(Scene& scene);
    void BuildInto(Scene& scene);
    void MoveToScene(GameObject& object, Scene& scene);
    void CompactFrameList();
    Scene& TargetSceneFor(Transform* parent);

    template <class F> void Guarded(Component& component, const char* hook, F&& call);

    Time time_;
    Scheduler scheduler_{time_};
    SceneManager scenes_;
    MessageBus messages_;
    ScriptRouter scriptRouter_;
    TraceRegistry trace_;
    WindowEvents windowEvents_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<void*> systemBySlot_; // GetSystem's finds, by SystemSlot
    // A number per system type, the same for every engine in the process.
    static inline std::atomic<size_t> nextSystemSlot_{0};
    template <class S> static size_t SystemSlot() {
        static const size_t slot = nextSystemSlot_++;
        return slot;
    }

    // Active and enabled components that use each per-frame hook (physics step, frame, after
    // frame), in the order they were registered; slots of removed ones are null until the end of
    // the frame.
    template <class F> void RunHook(size_t list, uint8_t bit, const char* hook, F&& call);
    std::vector<Component*> hookLists_[Component::kHookCount];
    bool frameListHasHoles_ = false;
    size_t activeCount_ = 0;
    uint64_t lookupVersion_ = 0;
    std::vector<Ref<Component>> firstFrameQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<GameObject>> objectsDestroying_;   // the queue being carried out
    std::vector<Ref<Component>> componentsDestroying_; // the same for components
    std::vector<Ref<GameObject>> treeStack_;           // children of trees being walked
    std::vector<Ref<Component>> pendingAwake_;
    int batchDepth_ = 0;
    Scene* buildTarget_ = nullptr;
    double fixedAccumulator_ = 0.0;
    int maxFixedStepsPerFrame_ = 16;
    double droppedFixedSeconds_ = 0.0;
    bool quitRequested_ = false;
};

} // namespace engine
