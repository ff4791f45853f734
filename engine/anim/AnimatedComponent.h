#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;
class AnimatorStateBehaviour;

// A call into other code that an animation update produced. Updates only queue them; the
// AnimationSystem runs them right after the update of the component that produced them, so
// that handlers may play states, swap graphs or destroy objects without pulling data out from
// under the update. The shared pointers keep the clip and the behaviour alive until then.
struct AnimationCallback {
    enum class Kind : uint8_t { Event, StateEnter };
    Kind kind = Kind::Event;
    std::shared_ptr<const AnimationClip> clip; // Event: the clip that owns `event`
    const AnimationEvent* event = nullptr;
    std::shared_ptr<AnimatorStateBehaviour> behaviour; // StateEnter
    AnimatorStateInfo state;
    int layer = 0;
};

// Base of the components that the AnimationSystem updates once per frame while they are active
// and enabled (Animator, ClipPlayer).
class AnimatedComponent : public Component {
public:
    // Unscaled frame time (still capped): keeps running while the game's time scale is 0, for
    // menus and fades over a paused game.
    bool useUnscaledTime = false;

protected:
    friend class AnimationSystem;

    // Advances by `deltaSeconds` (> 0), writes the pose and queues callbacks.
    virtual void Animate(float deltaSeconds, std::vector<AnimationCallback>& callbacks) = 0;
    virtual void DeliverStateEnter(const AnimationCallback&) {}
    // Derived classes use these instead of OnActivate / OnDeactivate.
    virtual void OnAnimatedActivate() {}
    virtual void OnAnimatedDeactivate() {}

    void OnActivate() final;
    void OnDeactivate() final;

private:
    size_t systemSlot_ = 0;
    bool inSystem_ = false;
};

} // namespace engine
