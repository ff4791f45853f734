#pragma once

#include "engine/core/Ref.h"
#include "game/core/IGameService.h"

namespace Vantor::Tessark {

class CharacterBehaviour;

class IGameModeService : public IGameService {
public:
    // The player character, or none while no scene has one.
    virtual engine::Ref<CharacterBehaviour> GetPlayerCharacter() = 0;
};

} // namespace Vantor::Tessark
