#include "content/maps/MapSceneDecorator.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"

namespace content {

namespace {

// The engine's decorator: it takes part in no stage of the frame.
class MapSceneHooks final : public engine::EngineSystem {
public:
    MapSceneDecorator decorator;
};

MapSceneHooks& HooksOf(engine::Engine& engine) {
    if (auto* hooks = engine.GetSystem<MapSceneHooks>()) {
        return *hooks;
    }
    return engine.AddSystem<MapSceneHooks>();
}

} // namespace

void SetMapSceneDecorator(engine::Engine& engine, MapSceneDecorator decorator) {
    HooksOf(engine).decorator = std::move(decorator);
}

const MapSceneDecorator& GetMapSceneDecorator(engine::Engine& engine) {
    return HooksOf(engine).decorator;
}

} // namespace content
