/*
 * Looks up the first active character on demand and keeps it; the search is repeated only while
 * the cached reference is empty.
 */
#include "game/core/GameModeService.h"

#include "engine/core/Engine.h"
#include "game/roles/CharacterBehaviour.h"

namespace Vantor::Tessark {

engine::Ref<CharacterBehaviour> GameModeService::GetPlayerCharacter() {
    if (playerCharacter) {
        return playerCharacter;
    }
    ++searchCount_;
    playerCharacter = engine_.FindFirstActive<CharacterBehaviour>();
    return playerCharacter;
}

} // namespace Vantor::Tessark
