#pragma once

#include "engine/core/Component.h"

namespace Vantor::Tessark {

class CharacterBehaviour;

// On the arms' animated object: passes the clips' events to the player character.
class CharacterAnimationEventHandler : public engine::Component {
protected:
    void OnCreate() override;

private:
    engine::Ref<CharacterBehaviour> playerCharacter;
};

} // namespace Vantor::Tessark
