#include "engine/platform/PlatformServices.h"

#include "engine/core/Engine.h"
#include "engine/platform/DesktopHost.h"

namespace engine {

PlatformServices::PlatformServices(Engine& engine) : engine_(engine), host_(engine) {
    store_.OpenInMemory();
    host_.SetHost(std::make_unique<DesktopHost>());
}

PlatformServices& PlatformServices::Get(Engine& engine) {
    if (auto* services = engine.GetSystem<PlatformServices>()) {
        return *services;
    }
    return engine.AddSystem<PlatformServices>(engine);
}

bool PlatformServices::OpenStore(const std::filesystem::path& dataDirectory) {
    return store_.Open(dataDirectory / kStoreFileName);
}

// Before the engine delivers queued messages, so an answer due now arrives this frame.
void PlatformServices::OnInput() {
    host_.Update(engine_.GetTime().UnscaledTime());
}

} // namespace engine
