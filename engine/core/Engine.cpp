/*
 * Runs the frame loop and drives the lifecycle of objects, components and scenes. RunFrame calls
 * systems and component hooks in a fixed order, then carries out queued destruction and scene
 * changes once no hook list is being walked. New components pass from OnComponentAttached through
 * Awaken and ActivateComponent to Register, which enters them in hookLists_; DeactivateComponent
 * and Unregister lead back out. Hooks may create, disable or destroy other objects, so queues hold
 * weak references, flags are set before the hook they guard, and list slots are emptied first and
 * closed up later by CompactFrameList.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/EngineLog.h"
#include "engine/core/TypeName.h"

namespace engine {

// An exception from a hook ends that hook alone: it is logged with the component's type and object
// name, and the caller carries on.
template <class F> void Engine::Guarded(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        EngineLog::Exception("{} (in {}.{} of \"{}\")", error.what(), SimpleTypeNameOf(component), hook,
                             component.GetGameObject().GetName());
    } catch (...) {
        EngineLog::Exception("unknown exception (in {}.{} of \"{}\")", SimpleTypeNameOf(component), hook,
                             component.GetGameObject().GetName());
    }
}

Engine::Engine() {
    // Scripted host messages reach objects exactly as the host's own would.
    // The host's text is the rest of the line as written, blanks and all.
    scriptRouter_.Register(
        "host", [this](const ScriptEvent& event) { SendMessage(event.args[0], event.args[1], event.text); });
    // A frame whose log lines were cut says how many it lost, next to the lines it kept (the
    // trace writer takes the lines before the fields run).
    trace_.Add([](nlohmann::json& frame) {
        if (const size_t dropped = EngineLog::DroppedAtLastTake(); dropped > 0) {
            frame["logDropped"] = dropped;
        }
    });
}

Engine::~Engine() {
    // Tear down as a scene unload would, so that components release what systems lent them.
    scenes_.async_.reset();
    if (scenes_.active_) {
        UnloadScene(*scenes_.active_);
        scenes_.active_.reset();
    }
    UnloadScene(*scenes_.persistent_);
    // The systems go last, since OnDeactivate and OnDestroy may still use them and UnloadScene
    // itself calls OnSceneUnloaded on them.
    systemBySlot_.clear();
    systems_.clear();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::SetMaxFixedStepsPerFrame(int steps) {
    // With a limit of 0 the first step owed would already count as backlog, and physics would
    // never advance.
    maxFixedStepsPerFrame_ = std::max(steps, 1);
}

void Engine::RunFrame(float unscaledDeltaSeconds) {
    time_.BeginFrame(unscaledDeltaSeconds);

    ForEachSystem([&](EngineSystem& system) { system.OnInput(); });
    messages_.Deliver(*this);

    // RunHook skips components whose OnFirstFrame has not run, so this pass has to come before the
    // physics steps. The second pass below serves components that those steps activated.
    RunFirstFrames();
    fixedAccumulator_ += time_.DeltaTime();
    const double step = time_.FixedDeltaTime();
    int steps = 0;
    // The small tolerance lets a step count as due when rounding leaves the sum a hair short. With
    // a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        if (++steps > maxFixedStepsPerFrame_) {
            // Too far behind: drop the backlog rather than spiral.
            const double dropped = fixedAccumulator_ + step;
            // The running total doubles as the flag that the warning was given.
            if (droppedFixedSeconds_ == 0.0) {
                EngineLog::Warning(
                    "Frame of {:.3f} s needs more than {} fixed steps: {:.3f} s of physics dropped "
                    "(logged once; the game runs slower than real time from here)",
                    time_.DeltaTime(), maxFixedStepsPerFrame_, dropped);
            }
            droppedFixedSeconds_ += dropped;
            fixedAccumulator_ = 0.0;
            break;
        }
        time_.SetInFixedStep(true);
        RunHook(0, Component::kHookPhysicsStep, "OnPhysicsStep",
                [](Component& component) { component.OnPhysicsStep(); });
        ForEachSystem([&](EngineSystem& system) { system.OnFixedStep(static_cast<float>(step)); });
        time_.SetInFixedStep(false);
    }

    RunFirstFrames();
    RunHook(1, Component::kHookFrame, "OnFrame", [](Component& component) { component.OnFrame(); });
    const float dt = time_.DeltaTime();
    ForEachSystem([&](EngineSystem& system) { system.OnFrame(dt); });

    scheduler_.Update();

    ForEachSystem([&](EngineSystem& system) { system.OnAnimate(dt); });

    RunHook(2, Component::kHookAfterFrame, "OnAfterFrame",
            [](Component& component) { component.OnAfterFrame(); });
    ForEachSystem([&](EngineSystem& system) { system.OnAfterFrame(dt); });

    // Requested destruction comes before the scene change, so those objects are gone before a new
    // scene is built. Compaction follows both, because each can empty more slots.
    ProcessDestroyQueue();
    ProcessSceneRequests();
    CompactFrameList();
    ForEachSystem([&](EngineSystem& system) { system.OnEndOfFrame(); });

    ForEachSystem([&](EngineSystem& system) { system.OnRender(); });
}

void Engine::RunFirstFrames() {
    // OnFirstFrame may activate more components: they join the queue and run in this pass.
    for (size_t i = 0; i < firstFrameQueue_.size(); ++i) {
        Component* component = firstFrameQueue_[i].Get();
        // A component switched off and on before this pass is queued twice; the flag makes the
        // second entry a no-op. One that is switched off now is dropped, and Register queues it
        // again at its next activation.
        if (!component || !component->registered_ || component->firstFrameDone_) {
            continue;
        }
        component->firstFrameDone_ = true;
        Guarded(*component, "OnFirstFrame", [component] { component->OnFirstFrame(); });
    }
    firstFrameQueue_.clear();
}

void Engine::CompactFrameList() {
    if (!frameListHasHoles_) {
        return;
    }
    frameListHasHoles_ = false;
    for (size_t list = 0; list < Component::kHookCount; ++list) {
        std::vector<Component*>& components = hookLists_[list];
        size_t write = 0;
        for (size_t read = 0; read < components.size(); ++read) {
            if (Component* component = components[read]) {
                // The component must learn its new place, or Unregister would later empty someone
                // else's slot. From [A, null, C], C moves from slot 2 to slot 1.
                component->hookSlot_[list] = write;
                components[write++] = component;
            }
        }
        components.resize(write);
    }
}

// `bit` must be 1 << list, the pairing Register uses: lists 0, 1 and 2 go with bits 1, 2 and 4.
// The walk is by index because a hook may register components and make the vector reallocate.
template <class F> void Engine::RunHook(size_t list, uint8_t bit, const char* hook, F&& call) {
    // Components registered by a hook join the end of the list and wait for the next frame.
    std::vector<Component*>& components = hookLists_[list];
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components[i];
        if (!component || !component->firstFrameDone_) {
            continue;
        }
        Guarded(*component, hook, [&call, component] { call(*component); });
        // The base hook ran: this component does nothing there, so it leaves the list for good.
        // A hook that unregistered (or destroyed) its component emptied the slot already.
        if (components[i] == component && (component->unusedHooks_ & bit) != 0) {
            components[i] = nullptr;
            component->hookSlot_[list] = Component::kNoSlot;
            frameListHasHoles_ = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Objects and their lifecycle

Scene& Engine::TargetSceneFor(Transform* parent) {
    // The parent's scene wins even while another scene is being built, so a child starts out in
    // the same scene as its parent, as MoveToScene expects.
    if (parent && parent->GetGameObject().GetScene()) {
        return *parent->GetGameObject().GetScene();
    }
    if (buildTarget_) {
        return *buildTarget_;
    }
    if (!scenes_.active_) {
        // Objects made before any scene loads (the launch sequence) live in an empty scene
        // that the first load replaces; persistent ones move out of it first.
        scenes_.active_ = std::make_unique<Scene>(-1, "Startup");
        ++lookupVersion_;
        scenes_.active_->loaded_ = true;
    }
    return *scenes_.active_;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    Scene& scene = TargetSceneFor(parent);
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    scene.Adopt(std::move(object));
    ++lookupVersion_;
    if (parent) {
        ref.transform_.SetParent(parent, false);
    }
    return ref;
}

GameObject& Engine::Instantiate(const Template& prefab, Transform* parent) {
    // Holds the hooks back until the builder is done. The batch closes as this function returns,
    // so outside any other batch the caller receives an object that is already awake.
    BuildBatch batch(*this);
    GameObject& root = CreateObject(prefab.name, parent);
    if (prefab.build) {
        prefab.build(root);
    }
    return root;
}

GameObject& Engine::Instantiate(const Template& prefab, Vec3 position, Quat rotation, Transform* parent) {
    BuildBatch batch(*this);
    GameObject& root = CreateObject(prefab.name, parent);
    // Placed before the builder runs, so the builder already finds the root at its final pose.
    root.transform_.SetPositionAndRotation(position, rotation);
    if (prefab.build) {
        prefab.build(root);
    }
    return root;
}

Engine::BuildBatch::BuildBatch(Engine& engine) : engine_(engine) {
    ++engine_.batchDepth_;
}

Engine::BuildBatch::~BuildBatch() {
    // Only the outermost batch awakens. A template instantiated inside a builder raises the depth
    // to 2 and drops it back to 1, so its components wait until the outer builder has finished as
    // well.
    if (--engine_.batchDepth_ == 0) {
        engine_.Awaken(engine_.pendingAwake_);
    }
}

void Engine::OnComponentAttached(Component& component) {
    ++lookupVersion_;
    Scene* scene = component.gameObject_->GetScene();
    // Tested before the batch depth: Instantiate inside a staged scene's builder opens a batch
    // too, and the end of that batch would run hooks of a scene that is not yet active.
    if (scenes_.async_ && scene && scene == scenes_.async_->staged.get()) {
        scenes_.async_->pendingAwake.emplace_back(&component);
    } else if (batchDepth_ > 0) {
        pendingAwake_.emplace_back(&component);
    } else {
        std::vector<Ref<Component>> one{Ref<Component>(&component)};
        Awaken(one);
    }
}

void Engine::Awaken(std::vector<Ref<Component>>& pending) {
    // Hooks may create more objects (and batches): take the list first.
    std::vector<Ref<Component>> batch;
    batch.swap(pending);
    for (const Ref<Component>& ref : batch) {
        Component* component = ref.Get();
        if (!component || component->awake_) {
            continue;
        }
        // Set on inactive objects as well. Their OnCreate is merely postponed: ActivateTree runs
        // it at the first activation, but only for components marked awake.
        component->awake_ = true;
        if (component->gameObject_->IsActiveInHierarchy() && !component->gameObject_->destroying_) {
            ActivateComponent(*component);
        }
    }
}

void Engine::ActivateComponent(Component& component) {
    if (!component.created_) {
        // Set before the call, so a hook that throws or toggles its own component does not get a
        // second OnCreate. A disabled component on an active object gets OnCreate too; only
        // OnActivate waits for it to be enabled.
        component.created_ = true;
        Guarded(component, "OnCreate", [&component] { component.OnCreate(); });
    }
    // OnCreate may have deactivated, disabled or destroyed it.
    if (component.enabled_ && !component.registered_ && !component.destroyed_ &&
        component.gameObject_->IsActiveInHierarchy()) {
        // Registered before OnActivate, so a component that disables itself in that hook is found
        // registered and gets its OnDeactivate.
        Register(component);
        Guarded(component, "OnActivate", [&component] { component.OnActivate(); });
    }
}

void Engine::DeactivateComponent(Component& component) {
    // registered_ pairs the two hooks: no OnDeactivate without an earlier registration, and no
    // second one, since Unregister clears the flag before the hook runs.
    if (!component.registered_) {
        return;
    }
    Unregister(component);
    Guarded(component, "OnDeactivate", [&component] { component.OnDeactivate(); });
}

void Engine::Register(Component& component) {
    component.registered_ = true;
    for (size_t list = 0; list < Component::kHookCount; ++list) {
        // A hook once found to be the base's stays out of the lists at later activations too.
        if ((component.unusedHooks_ & (1u << list)) == 0) {
            component.hookSlot_[list] = hookLists_[list].size();
            hookLists_[list].push_back(&component);
        }
    }
    ++activeCount_;
    if (!component.firstFrameDone_) {
        firstFrameQueue_.emplace_back(&component);
    }
}

void Engine::Unregister(Component& component) {
    component.registered_ = false;
    for (size_t list = 0; list < Component::kHookCount; ++list) {
        if (component.hookSlot_[list] != Component::kNoSlot) {
            // Emptied, not erased: RunHook may be walking this list, and erasing would shift the
            // slots that other components remember.
            hookLists_[list][component.hookSlot_[list]] = nullptr;
            component.hookSlot_[list] = Component::kNoSlot;
            frameListHasHoles_ = true;
        }
    }
    --activeCount_;
}

void Engine::OnEnabledChanged(Component& component) {
    ++lookupVersion_; // enabled or not, whether or not it was ever awake
    // In these cases the stored flag is enough. Awaken or ActivateTree reads it when the
    // component's turn comes.
    if (!component.awake_ || component.destroyed_ || !component.gameObject_->IsActiveInHierarchy()) {
        return;
    }
    if (component.enabled_) {
        ActivateComponent(component);
    } else {
        DeactivateComponent(component);
    }
}

void Engine::OnLayerChanged(GameObject& object) {
    ForEachSystem([&](EngineSystem& system) { system.OnLayerChanged(object); });
}

void Engine::OnActiveChanged(GameObject& object) {
    const Transform* parent = object.transform_.GetParent();
    // An object is active only if it and its parent are. Switching on a child under an inactive
    // parent changes nothing yet; ActivateTree reaches it when the parent becomes active.
    const bool nowActive = object.activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (nowActive == object.activeInHierarchy_) {
        return;
    }
    if (nowActive) {
        ActivateTree(object);
    } else {
        DeactivateTree(object);
    }
}

size_t Engine::PushChildren(const GameObject& object) {
    // Children as weak references: a hook may destroy any of them while the tree is walked. They
    // go on one stack shared by the whole walk, so taking a tree down allocates nothing.
    const size_t start = treeStack_.size();
    for (Transform* child : object.GetTransform().GetChildren()) {
        treeStack_.emplace_back(&child->GetGameObject());
    }
    return start;
}

void Engine::ActivateTree(GameObject& object) {
    // Set before the hooks, because ActivateComponent registers only components whose object is
    // active in the hierarchy. Parents are activated before their children.
    object.activeInHierarchy_ = true;
    ++lookupVersion_;
    const auto& components = object.components_;
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.awake_ && !component.destroyed_) {
            ActivateComponent(component);
        }
        if (!object.activeInHierarchy_) {
            return; // a hook deactivated it again
        }
    }
    const size_t start = PushChildren(object);
    // The range stays valid through the recursion: nested walks push above `end` and shrink the
    // stack back to where they began.
    const size_t end = treeStack_.size();
    for (size_t i = start; i < end; ++i) {
        GameObject* childObject = treeStack_[i].Get();
        // Hooks may since have destroyed the child, switched it on or off, or moved it to another
        // parent, so all of this is checked again now.
        if (childObject && childObject->activeSelf_ && !childObject->activeInHierarchy_ &&
            childObject->transform_.GetParent() == &object.transform_) {
            ActivateTree(*childObject);
        }
    }
    treeStack_.resize(start);
}

void Engine::DeactivateTree(GameObject& object) {
    // Cleared on the way down while the hooks run on the way up: children get OnDeactivate before
    // their parent, and by then their ancestors already read as inactive.
    object.activeInHierarchy_ = false;
    ++lookupVersion_;
    const size_t start = PushChildren(object);
    const size_t end = treeStack_.size();
    for (size_t i = start; i < end; ++i) {
        GameObject* childObject = treeStack_[i].Get();
        if (childObject && childObject->activeInHierarchy_) {
            DeactivateTree(*childObject);
        }
    }
    treeStack_.resize(start);
    const auto& components = object.components_;
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        // Routines end here and not in DeactivateComponent, so deactivating the object stops them
        // while merely disabling the component does not.
        scheduler_.StopAll(component);
        DeactivateComponent(component);
    }
}

void Engine::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    for (Transform* child : object.transform_.GetChildren()) {
        MarkDestroying(child->GetGameObject());
    }
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_) {
        return;
    }
    // This flag keeps the object from being queued twice. It stays alive and usable until
    // ProcessDestroyQueue runs at the end of the frame.
    object->destroyRequested_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (component && !component->destroyed_) {
        // A component can be queued twice, since destroyed_ is set only at teardown. The second
        // entry then finds an empty reference, which DestroyImmediate ignores.
        componentDestroyQueue_.emplace_back(component);
    }
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object || object->destroying_) {
        return;
    }
    // Marked first, so that a hook destroying any part of the tree while it is taken down is a
    // request already being carried out, not a second teardown.
    MarkDestroying(*object);
    if (object->activeInHierarchy_) {
        DeactivateTree(*object);
    }
    DestroyTree(*object);
}

void Engine::DestroyImmediate(Component* component) {
    if (!component || component->destroyed_) {
        return;
    }
    DestroyComponentNow(*component);
    GameObject& object = *component->gameObject_;
    auto& list = object.components_;
    // Looked up by pointer after the hooks have run, because they may have changed the list. The
    // erase is what deletes the component.
    list.erase(
        std::remove_if(list.begin(), list.end(), [component](const auto& c) { return c.get() == component; }),
        list.end());
}

void Engine::DestroyComponentNow(Component& component) {
    // Forgotten first, so that the scheduler holds nothing for a component that is about to go.
    // OnDeactivate then comes before OnDestroy.
    scheduler_.Forget(component);
    DeactivateComponent(component);
    if (component.created_ && !component.destroyed_) {
        component.destroyed_ = true;
        Guarded(component, "OnDestroy", [&component] { component.OnDestroy(); });
    }
    // Covers components that never had OnCreate: they count as destroyed without receiving
    // OnDestroy.
    component.destroyed_ = true;
    ++lookupVersion_;
}

void Engine::DestroyTree(GameObject& object) {
    object.destroying_ = true;
    // Children first, so that a parent's OnDestroy still finds itself whole but childless.
    while (!object.transform_.GetChildren().empty()) {
        // The loop ends because each call removes the child from this object's children_ in the
        // unlinking step below. Without that step it would never finish.
        DestroyTree(object.transform_.GetChildren().back()->GetGameObject());
    }
    for (size_t i = 0; i < object.components_.size(); ++i) {
        DestroyComponentNow(*object.components_[i]);
    }
    if (object.transform_.GetParent()) {
        auto& siblings = object.transform_.GetParent()->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform_), siblings.end());
        object.transform_.parent_ = nullptr;
    }
    if (Scene* scene = object.GetScene()) {
        // Release hands over ownership, so the object has left the scene by the time it is
        // deleted. `object` must not be touched after the reset.
        std::unique_ptr<GameObject> owned = scene->Release(object);
        ++lookupVersion_;
        owned.reset();
    }
}

void Engine::ProcessDestroyQueue() {
    // Destroying may queue more (OnDestroy of one object destroying another): loop until empty.
    // The queues trade places with kept buffers, so their room stays allocated frame to frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // After the swap, requests made by hooks land in the other buffer and wait for the next
        // pass, so the list being walked does not change. Components go before objects, while
        // their own object is still whole.
        componentDestroyQueue_.swap(componentsDestroying_);
        for (const Ref<Component>& ref : componentsDestroying_) {
            DestroyImmediate(ref.Get());
        }
        componentsDestroying_.clear();
        destroyQueue_.swap(objectsDestroying_);
        for (const Ref<GameObject>& ref : objectsDestroying_) {
            DestroyImmediate(ref.Get());
        }
        objectsDestroying_.clear();
    }
}

GameObject* Engine::FindObject(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachLoadedObject([&](GameObject& object) {
        // Names need not be unique: the first active match is kept, and inactive objects are not
        // found.
        if (!found && object.IsActiveInHierarchy() && object.GetName() == name) {
            found = &object;
        }
    });
    return found;
}

void Engine::MoveToScene(GameObject& object, Scene& scene) {
    // Returning here skips the children as well, which relies on them being in the same scene as
    // their parent.
    if (object.scene_ == &scene) {
        return;
    }
    if (object.scene_) {
        scene.Adopt(object.scene_->Release(object));
        ++lookupVersion_;
    } else {
        return;
    }
    // The scene owns children individually, not through their parent, so each has to be handed
    // over too.
    for (Transform* child : object.transform_.GetChildren()) {
        MoveToScene(child->GetGameObject(), scene);
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::UnloadScene(Scene& scene) {
    // Deactivate everything first, then destroy, so that no OnDestroy sees a half-active scene.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : scene.GetRootObjects()) {
        // Marked before any hook runs, so a hook that calls DestroyImmediate on part of this scene
        // does not start a second teardown.
        MarkDestroying(*root);
        roots.emplace_back(root);
    }
    for (const Ref<GameObject>& ref : roots) {
        if (GameObject* root = ref.Get(); root && root->activeInHierarchy_) {
            DeactivateTree(*root);
        }
    }
    // Going through the last object's root takes whole trees down. If that root belongs to another
    // scene, only the object's own subtree goes. Objects that hooks add to this scene meanwhile
    // are caught by the same loop.
    while (!scene.objects_.empty()) {
        GameObject& root = scene.objects_.back()->transform_.GetRoot().GetGameObject();
        DestroyTree(root.GetScene() == &scene ? root : *scene.objects_.back());
    }
    scene.loaded_ = false;
    ForEachSystem([&](EngineSystem& system) { system.OnSceneUnloaded(scene); });
}

void Engine::BuildInto(Scene& scene) {
    const SceneDefinition* definition = scenes_.GetDefinition(scene.GetBuildIndex());
    // Saved and restored so that a nested build returns to the outer scene. If the builder throws
    // a std::exception, the scene keeps what was made so far and the load goes on.
    Scene* previousTarget = buildTarget_;
    buildTarget_ = &scene;
    try {
        if (definition && definition->build) {
            definition->build(*this, scene);
        }
    } catch (const std::exception& error) {
        EngineLog::Exception("Building scene \"{}\" failed: {}", scene.GetName(), error.what());
    }
    buildTarget_ = previousTarget;
}

void Engine::ProcessSceneRequests() {
    if (scenes_.pendingIndex_ >= 0) {
        // Cleared before any hook runs, so a load requested during this one is kept for the next
        // frame. A direct load also discards a background load in progress.
        const int index = std::exchange(scenes_.pendingIndex_, -1);
        scenes_.async_.reset();
        if (scenes_.active_) {
            UnloadScene(*scenes_.active_);
        }
        const SceneDefinition* definition = scenes_.GetDefinition(index);
        scenes_.active_ = std::make_unique<Scene>(index, definition->name);
        ++lookupVersion_;
        scenes_.active_->loaded_ = true;
        {
            // The batch closes before OnSceneLoaded, so systems hear of the scene after its active
            // components had OnCreate and, if enabled, OnActivate.
            BuildBatch batch(*this);
            BuildInto(*scenes_.active_);
        }
        EngineLog::Info("Scene \"{}\" (build index {}) loaded", definition->name, index);
        ForEachSystem([&](EngineSystem& system) { system.OnSceneLoaded(*scenes_.active_); });
        return;
    }
    if (!scenes_.async_) {
        return;
    }
    SceneManager::AsyncLoad& load = *scenes_.async_;
    // Built once; later frames only check the permission below. If activation is already allowed,
    // building and activating happen in the same call.
    if (!load.staged) {
        // Build now, hooks held: the scene exists but is not loaded until activation.
        const SceneDefinition* definition = scenes_.GetDefinition(load.index);
        load.staged = std::make_unique<Scene>(load.index, definition->name);
        BuildInto(*load.staged);
        load.operation->SetProgress(0.9f);
    }
    if (!load.operation->GetAllowSceneActivation()) {
        return;
    }
    // Moved out first: `load` is invalid after the reset, and with async_ empty a hook can start
    // another background load without touching this one.
    SceneManager::AsyncLoad finished = std::move(*scenes_.async_);
    scenes_.async_.reset();
    if (scenes_.active_) {
        UnloadScene(*scenes_.active_);
    }
    scenes_.active_ = std::move(finished.staged);
    ++lookupVersion_;
    scenes_.active_->loaded_ = true;
    // Runs the hooks held since the build, now that the new scene is the active one. The operation
    // is marked done only afterwards, so whoever waits for it finds the scene awake.
    Awaken(finished.pendingAwake);
    finished.operation->MarkDone();
    EngineLog::Info("Scene \"{}\" (build index {}) loaded in the background", scenes_.active_->GetName(),
                    scenes_.active_->GetBuildIndex());
    ForEachSystem([&](EngineSystem& system) { system.OnSceneLoaded(*scenes_.active_); });
}

} // namespace engine
