#include "game/core/ServiceLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

namespace Vantor::Tessark {

namespace {

// The engine's slot for its registry: it takes part in no stage of the frame and goes with
// the engine, after the scenes (the audio service's object) are gone.
class EngineServices final : public engine::EngineSystem {
public:
    std::unique_ptr<ServiceLocator> registry;
};

} // namespace

ServiceLocator* ServiceLocator::Current(engine::Engine& engine) {
    auto* slot = engine.GetSystem<EngineServices>();
    return slot ? slot->registry.get() : nullptr;
}

void ServiceLocator::Initialize(engine::Engine& engine) {
    auto* slot = engine.GetSystem<EngineServices>();
    if (!slot) {
        slot = &engine.AddSystem<EngineServices>();
    }
    slot->registry = std::make_unique<ServiceLocator>();
}

} // namespace Vantor::Tessark
