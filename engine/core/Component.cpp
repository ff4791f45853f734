/*
 * Connects components to the engine that runs them and delivers physics reports to their hooks. A
 * component keeps no pointer to the engine: it goes through its GameObject, so these calls need
 * gameObject_ to be set. Routines and delayed calls are handed to the scheduler with the component
 * as their owner, which is how they can be stopped per component.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

Engine& Component::GetEngine() const {
    return gameObject_->GetEngine();
}

const Time& Component::GetTime() const {
    return gameObject_->GetEngine().GetTime();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not repeat OnActivate or OnDeactivate.
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the engine is told, because OnEnabledChanged reads the new value to choose
    // between activating and deactivating.
    enabled_ = enabled;
    GetEngine().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->IsActiveInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return GetEngine().GetScheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    GetEngine().GetScheduler().Stop(id);
}

void Component::StopAllRoutines() {
    GetEngine().GetScheduler().StopAll(*this);
}

void Component::Invoke(std::function<void()> call, float seconds) {
    GetEngine().GetScheduler().Invoke(*this, std::move(call), seconds);
}

void Component::CancelInvokes() {
    GetEngine().GetScheduler().CancelInvokes(*this);
}

void Component::RegisterMessageHandler(std::string operation,
                                       std::function<void(const std::string&)> handler) {
    gameObject_->messageHandlers_.push_back(
        GameObject::MessageHandler{std::move(operation), Ref<Component>(this), std::move(handler)});
}

namespace {
// Activity is tested just before each call, so a component that an earlier hook disabled gets no
// report. A std::exception from one hook is logged and the remaining components are still served.
template <class F> void ForEachActive(GameObject& object, const char* hook, F&& call) {
    const auto& components = object.GetComponentList();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (!component->IsActiveAndEnabled()) {
            continue;
        }
        try {
            call(*component);
        } catch (const std::exception& error) {
            EngineLog::Exception("{} (in {}.{} of \"{}\")", error.what(), SimpleTypeNameOf(*component), hook,
                                 object.GetName());
        }
    }
}
} // namespace

void ComponentEvents::ContactBegin(GameObject& object, const Collision& collision) {
    // The hooks are protected and ComponentEvents is the friend, so the call sits in a lambda here
    // and not in ForEachActive.
    ForEachActive(object, "OnContactBegin", [&](Component& c) { c.OnContactBegin(collision); });
}

void ComponentEvents::VolumeEnter(GameObject& object, Collider& other) {
    ForEachActive(object, "OnVolumeEnter", [&](Component& c) { c.OnVolumeEnter(other); });
}

void ComponentEvents::VolumeExit(GameObject& object, Collider& other) {
    ForEachActive(object, "OnVolumeExit", [&](Component& c) { c.OnVolumeExit(other); });
}

void ComponentEvents::ControllerHit(GameObject& object, const struct ControllerHit& hit) {
    ForEachActive(object, "OnControllerHit", [&](Component& c) { c.OnControllerHit(hit); });
}

} // namespace engine
