#include "game/core/ServiceLocator.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "game/core/TransitionalEngine.h"

namespace Vantor::Tessark {

namespace {

engine::Engine* g_latestEngine = nullptr; // TRANSITIONAL, see TransitionalEngine.h

// The engine's slot for its registry: it takes part in no stage of the frame and goes with
// the engine, after the scenes (the audio service's object) are gone.
class EngineServices final : public engine::EngineSystem {
public:
    explicit EngineServices(engine::Engine& engine) : engine_(engine) {}
    ~EngineServices() override {
        if (g_latestEngine == &engine_) {
            g_latestEngine = nullptr;
        }
    }

    engine::Engine& engine_;
    std::unique_ptr<ServiceLocator> registry;
};

} // namespace

engine::Engine* LatestInitialisedEngine() {
    return g_latestEngine;
}

ServiceLocator* ServiceLocator::Current(engine::Engine& engine) {
    auto* slot = engine.GetSystem<EngineServices>();
    return slot ? slot->registry.get() : nullptr;
}

void ServiceLocator::Initialize(engine::Engine& engine) {
    auto* slot = engine.GetSystem<EngineServices>();
    if (!slot) {
        slot = &engine.AddSystem<EngineServices>(engine);
    }
    slot->registry = std::make_unique<ServiceLocator>();
    g_latestEngine = &engine;
}

ServiceLocator* ServiceLocator::Current() {
    return g_latestEngine ? Current(*g_latestEngine) : nullptr;
}

} // namespace Vantor::Tessark
