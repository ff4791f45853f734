#pragma once

// A state behaviour of the arms' graph. Like every state behaviour here it runs when its state is
// entered, looks up what it needs on first use and keeps it (a behaviour instance belongs to one
// animator, so the cache holds that animator's player).

#include "engine/anim/AnimatorStateBehaviour.h"
#include "engine/core/Ref.h"

namespace Vantor::Tessark {

class CharacterBehaviour;
class InventoryBehaviour;

// Plays "Bolt Action" on the equipped weapon's own animator.
class BoltBehaviour : public engine::AnimatorStateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<CharacterBehaviour> playerCharacter;
    engine::Ref<InventoryBehaviour> playerInventoryBehaviour;
};

} // namespace Vantor::Tessark
