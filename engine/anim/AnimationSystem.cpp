#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <exception>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimatorStateBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/TypeName.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    callbacks_.reserve(64);
}

AnimationSystem& AnimationSystem::Get(Engine& engine) {
    if (auto* system = engine.GetSystem<AnimationSystem>()) {
        return *system;
    }
    return engine.AddSystem<AnimationSystem>(engine);
}

void AnimationSystem::Register(AnimatedComponent& component) {
    if (component.inSystem_) {
        return;
    }
    component.inSystem_ = true;
    component.systemSlot_ = components_.size();
    components_.push_back(&component);
    ++activeCount_;
}

void AnimationSystem::Unregister(AnimatedComponent& component) {
    if (!component.inSystem_) {
        return;
    }
    component.inSystem_ = false;
    components_[component.systemSlot_] = nullptr;
    hasHoles_ = true;
    --activeCount_;
}

void AnimationSystem::OnAnimate(float deltaSeconds) {
    const Time& time = engine_.GetTime();
    const float unscaled = std::min(time.UnscaledDeltaTime(), time.MaximumDeltaTime());
    // Components activated by a callback start next frame; removed ones leave null slots.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        AnimatedComponent* component = components_[i];
        if (!component) {
            continue;
        }
        const float step = component->useUnscaledTime ? unscaled : deltaSeconds;
        if (!(step > 0.0f)) {
            continue;
        }
        callbacks_.clear();
        component->Animate(step, callbacks_);
        if (!callbacks_.empty()) {
            Dispatch(Ref<AnimatedComponent>(component), callbacks_);
        }
    }
    callbacks_.clear();
}

void AnimationSystem::Dispatch(const Ref<AnimatedComponent>& source,
                               std::vector<AnimationCallback>& callbacks) {
    for (const AnimationCallback& callback : callbacks) {
        AnimatedComponent* component = source.Get();
        if (!component || !component->IsActiveAndEnabled()) {
            return; // a callback destroyed or stopped it: the rest of its frame is void
        }
        if (callback.kind == AnimationCallback::Kind::Event) {
            if (auto* receiver = component->GetGameObject().GetComponent<AnimationEventReceiver>()) {
                receiver->Deliver(*callback.event);
            }
            continue;
        }
        try {
            component->DeliverStateEnter(callback);
        } catch (const std::exception& error) {
            EngineLog::Exception("{} (in {}.OnStateEnter of \"{}\")", error.what(),
                                 SimpleTypeNameOf(*callback.behaviour),
                                 source ? source->GetGameObject().GetName() : "");
        } catch (...) {
            EngineLog::Exception("unknown exception (in {}.OnStateEnter of \"{}\")",
                                 SimpleTypeNameOf(*callback.behaviour),
                                 source ? source->GetGameObject().GetName() : "");
        }
    }
}

void AnimationSystem::OnEndOfFrame() {
    if (!hasHoles_) {
        return;
    }
    hasHoles_ = false;
    size_t write = 0;
    for (size_t read = 0; read < components_.size(); ++read) {
        if (AnimatedComponent* component = components_[read]) {
            component->systemSlot_ = write;
            components_[write++] = component;
        }
    }
    components_.resize(write);
}

} // namespace engine
