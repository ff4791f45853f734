/*
 * Registers a component with the AnimationSystem on activation, unregisters it on deactivation,
 * then calls the derived hook.
 */
#include "engine/anim/AnimatedComponent.h"

#include "engine/anim/AnimationSystem.h"

namespace engine {

void AnimatedComponent::OnActivate() {
    AnimationSystem::Get(GetEngine()).Register(*this);
    OnAnimatedActivate();
}

void AnimatedComponent::OnDeactivate() {
    AnimationSystem::Get(GetEngine()).Unregister(*this);
    OnAnimatedDeactivate();
}

} // namespace engine
