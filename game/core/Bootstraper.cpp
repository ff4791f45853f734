#include "game/core/Bootstraper.h"

#include <memory>

#include "engine/core/Engine.h"
#include "game/core/AudioManagerService.h"
#include "game/core/GameModeService.h"
#include "game/core/ServiceLocator.h"

namespace Vantor::Tessark {

void Bootstraper::Initialize(engine::Engine& engine) {
    ServiceLocator::Initialize(engine);
    ServiceLocator& registry = *ServiceLocator::Current(engine);
    // Owned by the registry: it lives as long as the registry that points at it.
    registry.Register<IGameModeService>(std::make_unique<GameModeService>(engine));

    engine::GameObject& soundManager = engine.CreateObject("Sound Manager");
    auto& audio = soundManager.AddComponent<AudioManagerService>();
    soundManager.MarkPersistent();
    registry.Register<IAudioManagerService>(&audio);
}

} // namespace Vantor::Tessark
