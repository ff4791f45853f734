#pragma once

#include <cstddef>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;

// Updates every active Animator and ClipPlayer once per frame, at the engine's animation point:
// after the timed routines and delayed calls, before OnAfterFrame (so after-frame code sees this
// frame's pose). The step is the frame's scaled time: at time scale 0 nothing advances, fires
// or enters, except components that use unscaled time. Each component's events and state
// entries run right after its own update, in the order the update met them.
class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    // The engine's animation system, added on first use.
    static AnimationSystem& Get(Engine& engine);

    void OnAnimate(float deltaSeconds) override;
    void OnEndOfFrame() override;

    size_t ActiveCount() const { return activeCount_; }

private:
    friend class AnimatedComponent;
    void Register(AnimatedComponent& component);
    void Unregister(AnimatedComponent& component);
    static void Dispatch(const Ref<AnimatedComponent>& source, std::vector<AnimationCallback>& callbacks);

    Engine& engine_;
    std::vector<AnimatedComponent*> components_; // slots of removed ones are null until the end of the frame
    bool hasHoles_ = false;
    size_t activeCount_ = 0;
    std::vector<AnimationCallback> callbacks_; // reused every frame
};

} // namespace engine
