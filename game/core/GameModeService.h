#pragma once

#include "engine/core/Ref.h"
#include "game/core/IGameModeService.h"

namespace engine {
class Engine;
}

namespace Vantor::Tessark {

// Finds the player character and caches it while it lives.
class GameModeService : public IGameModeService {
public:
    explicit GameModeService(engine::Engine& engine) : engine_(engine) {}

    engine::Ref<CharacterBehaviour> GetPlayerCharacter() override;
    int SearchCount() const { return searchCount_; }

private:
    engine::Engine& engine_;
    engine::Ref<CharacterBehaviour> playerCharacter;
    int searchCount_ = 0;
};

} // namespace Vantor::Tessark
