#include "game/core/Bootstraper.h"

#include <memory>

#include "engine/core/Engine.h"
#include "game/core/AudioManagerService.h"
#include "game/core/GameModeService.h"
#include "game/core/ServiceLocator.h"

namespace Vantor::Tessark {

namespace {
// Lives as long as the registry that points at it: replaced only by the next launch sequence.
std::unique_ptr<GameModeService> g_gameModeService;
} // namespace

void Bootstraper::Initialize(engine::Engine& engine) {
    ServiceLocator::Initialize();
    g_gameModeService = std::make_unique<GameModeService>(engine);
    ServiceLocator::Current()->Register<IGameModeService>(g_gameModeService.get());

    engine::GameObject& soundManager = engine.CreateObject("Sound Manager");
    auto& audio = soundManager.AddComponent<AudioManagerService>();
    soundManager.MarkPersistent();
    ServiceLocator::Current()->Register<IAudioManagerService>(&audio);
}

} // namespace Vantor::Tessark
