#pragma once

#include "engine/anim/AnimatorStateInfo.h"

namespace engine {

class Animator;

// Code attached to a state of a graph. The graph holds only a factory: every Animator that
// installs the graph makes its own instances, one per state that lists the behaviour, and keeps
// them until it installs another graph. A behaviour may therefore cache what it looks up on
// first use (the player, a service): the cache belongs to that one animator.
class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;

    // Once per entry into the state (Play, CrossFade, a transition, the layer's entry state after
    // a graph is installed), inside the animation update of the frame of the entry, before the
    // state's first clip events. `animator` may be changed or destroyed by the call.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
};

} // namespace engine
