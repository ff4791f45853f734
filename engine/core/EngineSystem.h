#pragma once

namespace engine {

class GameObject;
class Scene;

// An engine service that takes part in the frame (physics, navigation, animation, rendering,
// audio, input). Systems are called in the order they were added, at these points:
//   OnInput        start of the frame, before host messages are delivered
//   OnFixedStep    each fixed step, after every component's OnPhysicsStep
//   OnFrame        after every component's OnFrame (navigation moves agents here)
//   OnAnimate      after the timed routines and delayed calls
//   OnAfterFrame   after every component's OnAfterFrame
//   OnEndOfFrame   after destructions and scene switches
//   OnRender       last; headless runs have no system that draws
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*fixedDeltaSeconds*/) {}
    virtual void OnFrame(float /*deltaSeconds*/) {}
    virtual void OnAnimate(float /*deltaSeconds*/) {}
    virtual void OnAfterFrame(float /*deltaSeconds*/) {}
    virtual void OnEndOfFrame() {}
    virtual void OnRender() {}
    // A scene was unloaded: every object of it is already destroyed.
    virtual void OnSceneUnloaded(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
    // An object's layer changed (what collides or renders with it may change).
    virtual void OnLayerChanged(GameObject&) {}
};

} // namespace engine
